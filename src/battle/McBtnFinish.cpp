/*
 * Draws and drives the round button that ends the player's turn, along with the trash can shown
 * over it while a card is played. status names one of three looks; setActive() and setOff() switch
 * it through changeTo(), while setInactive(), called for a press or by other code, shrinks the
 * active look and then has McGame end the turn. Ending a turn also starts a block that holds back
 * such switches until endBlock(). Animations and waits run on the main scheduler and call back
 * into this object, so show(), hide() and the destructor cancel them.
 */
#include "battle/McBtnFinish.hpp"

#include "battle/McGame.hpp"
#include "battle/McTime.hpp"
#include "core/Main.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>

namespace {

constexpr double kR = 50;

// A round button face with a ring, in the given colours.
void face(rt::Graphics& g, uint32_t light, uint32_t dark, uint32_t ring) {
    g.beginFill(0x000000, 0.35);
    g.drawCircle(3, 5, kR);
    g.endFill();
    g.lineStyle(4, ring, 1.0);
    // The light centre is shifted up and left. The radius of 80 (50 * 1.6) reaches past the far
    // rim, about 73 away from that centre, so the blend covers the whole disc.
    g.beginRadialGradient(-14, -18, kR * 1.6, {{0.0, light, 1.0}, {1.0, dark, 1.0}});
    g.drawCircle(0, 0, kR);
    g.endFill();
    g.lineStyle(1.5, 0xFFFFFF, 0.25);
    g.drawCircle(0, 0, kR - 7);
    g.lineStyle(0);
}

// Two chevrons pointing right: "go on, the turn passes".
void chevrons(rt::Graphics& g, uint32_t colour, double alpha) {
    g.beginFill(colour, alpha);
    // The first chevron runs from x -24 to 2 and the second from -2 to 24, so the pair is centred.
    // The last point is the notch: at x 12 in the second, it leaves room for the first one's tip
    // at x 2.
    for (double dx : {-16.0, 6.0}) g.drawPolygon({{dx - 8, -20}, {dx + 4, -20}, {dx + 18, 0}, {dx + 4, 20}, {dx - 8, 20}, {dx + 6, 0}});
    g.endFill();
}

std::shared_ptr<rt::Clip> look(const char* name, uint32_t light, uint32_t dark, uint32_t ring, uint32_t icon,
                               double iconAlpha, bool hourglass) {
    auto c = std::make_shared<rt::Clip>();
    c->setName(name);
    auto s = std::make_shared<rt::Shape>();
    rt::Graphics& g = s->graphics();
    face(g, light, dark, ring);
    if (hourglass) {
        g.beginFill(icon, iconAlpha);
        g.drawPolygon({{-16, -24}, {16, -24}, {3, 0}, {16, 24}, {-16, 24}, {-3, 0}});
        g.endFill();
        // The sand is painted over the hourglass in the face's dark colour, so it reads as cut out
        // of it.
        g.beginFill(dark, 1.0);
        g.drawPolygon({{-9, -19}, {9, -19}, {0, -6}});
        g.drawPolygon({{0, 8}, {11, 20}, {-11, 20}});
        g.endFill();
        g.beginFill(icon, iconAlpha);
        g.drawRect(-20, -28, 40, 5);
        g.drawRect(-20, 23, 40, 5);
        g.endFill();
    } else {
        chevrons(g, icon, iconAlpha);
    }
    c->addChild(s);
    c->setMouseChildren(false);
    c->setMouseEnabled(false);
    return c;
}

std::shared_ptr<rt::Clip> can(const char* name, bool open) {
    auto c = std::make_shared<rt::Clip>();
    c->setName(name);
    auto s = std::make_shared<rt::Shape>();
    rt::Graphics& g = s->graphics();
    // a soft disc that marks the drop zone
    g.beginFill(open ? 0xB8322A : 0x2A2420, 1.0);
    g.lineStyle(3, open ? 0xFFD58A : 0x8C96A3, 1.0);
    g.drawCircle(0, 0, 45);
    g.endFill();
    g.lineStyle(0);
    const uint32_t body = open ? 0xFFE6B0 : 0xC8CED6, shade = open ? 0xC89A5A : 0x7C8590;
    g.beginFill(body);
    g.drawPolygon({{-17, -12}, {17, -12}, {13, 26}, {-13, 26}});
    g.endFill();
    g.beginFill(shade);
    for (double x : {-8.0, 0.0, 8.0}) g.drawRect(x - 1.5, -6, 3, 27);
    g.endFill();
    g.beginFill(body);
    if (open) {
        // the lid tilted up and away
        g.drawPolygon({{-20, -20}, {14, -36}, {16, -31}, {-18, -15}});
        g.drawRect(-6, -34, 10, 4);
    } else {
        g.drawRect(-21, -19, 42, 6);
        g.drawRect(-6, -24, 12, 5);
    }
    g.endFill();
    c->addChild(s);
    c->setMouseChildren(false);
    c->setMouseEnabled(false);
    return c;
}

}  // namespace

McBtnFinish::McBtnFinish(McGame& parent) : HasMain(parent.main), parent_mc(&parent) {
    setName("finish_mc");
    setPosition(kX, kY);
    mcInactive = look("mcInactive", 0x5A5048, 0x2A2420, 0x6E655C, 0xA89C8C, 1.0, true);
    mcOff = look("mcOff", 0x8A96A0, 0x4A525A, 0x9AA4AE, 0xD8DDE2, 0.7, false);
    mcActive = look("mcActive", 0x8CE060, 0x2E7A22, 0xFFD58A, 0xFFFFFF, 1.0, false);
    addChild(mcInactive);
    addChild(mcOff);
    addChild(mcActive);
    mcTrash = std::make_shared<rt::Clip>();
    mcTrash->setName("mcTrash");
    trashOff_ = can("mcOff", false);
    trashOn_ = can("mcOn", true);
    mcTrash->addChild(trashOff_);
    mcTrash->addChild(trashOn_);
    mcTrash->setMouseEnabled(false);
    mcTrash->setMouseChildren(false);
    mcTrash->setVisible(false);
    addChild(mcTrash);
    // Added last, so it lies over the looks and the can. It has the radius of the face and is not
    // animated with the looks, so the area that takes the press keeps its size while they shrink
    // and grow.
    mcHit = std::make_shared<rt::Shape>();
    mcHit->setName("mcHit");
    mcHit->graphics().beginFill(0x000000, 1.0);
    mcHit->graphics().drawCircle(0, 0, kR);
    mcHit->graphics().endFill();
    mcHit->setAlpha(0.0);  // invisible, still takes the press
    addChild(mcHit);
    mcHit->on(rt::EventType::MouseDown, [this](rt::Event& e) { setInactive(&e); });
    showOnly(mcInactive.get());
    setVisible(false);
}

McBtnFinish::~McBtnFinish() {
    main->sched().unscheduleTarget(this);
    stopLooks();
}

rt::Clip* McBtnFinish::lookOf(const std::string& s) const {
    if (s == "active") return mcActive.get();
    if (s == "off") return mcOff.get();
    return mcInactive.get();
}

// A look stopped halfway keeps its scale and visibility, so a caller that goes on must set them
// again, with showOnly() or a new animation.
void McBtnFinish::stopLooks() {
    rt::Scheduler& s = main->sched();
    for (auto* l : {mcActive.get(), mcOff.get(), mcInactive.get()}) s.killTweensOf(static_cast<rt::DisplayObject*>(l));
    s.unschedule(this, kGrowInactive);
}

void McBtnFinish::showOnly(rt::Clip* shown) {
    for (auto* l : {mcActive.get(), mcOff.get(), mcInactive.get()}) {
        l->setVisible(l == shown);
        l->setScale(1.0);
    }
}

void McBtnFinish::cancelTimers() {
    rt::Scheduler& s = main->sched();
    s.unscheduleTarget(this);
    s.killTweensOf(static_cast<rt::DisplayObject*>(this));
    stopLooks();
    // The wake and the tween that would have cleared these flags were dropped above; left set,
    // they would keep the button blocked.
    blockAfterInactive = false;
    activeAfterBlock_ = false;
    turnEnding_ = false;
}

void McBtnFinish::show() {
    cancelTimers();  // ends a running block
    status = "inactive";
    showOnly(mcInactive.get());
    setAlpha(0.0);
    setVisible(true);
    rt::tweenOf(main->sched(), *this, 0.3).alpha(1.0);
}

void McBtnFinish::hide() {
    cancelTimers();
    setTrash(0);  // a can belongs to a card being played; none is, once the button goes
    setVisible(false);
}

// Out of "inactive" the change is animated: the inactive look shrinks, then the new one grows in.
void McBtnFinish::changeTo(const std::string& next) {
    const std::string from = status;
    status = next;
    stopLooks();
    rt::Clip* target = lookOf(next);
    // status changes at once, ahead of the animation. A change to "active" followed by "off"
    // within the 0.3 s shrink therefore lands here, and showOnly() puts the half-shrunk look
    // right.
    if (from != "inactive") {
        showOnly(target);
        return;
    }
    rt::Scheduler& s = main->sched();
    rt::tweenOf(s, *mcInactive, 0.3).scale(0.1).ease(rt::Ease::QuadOut).onComplete([this, target] {
        mcInactive->setVisible(false);
        mcInactive->setScale(1.0);
        target->setScale(0.0);
        target->setVisible(true);
        rt::tweenOf(main->sched(), *target, 1.0).scale(1.0).ease(rt::Ease::ElasticOut);
    });
}

void McBtnFinish::setActive() {
    if (parent_mc->isGameOver || !visible()) return;
    if (!main->gameConnect || !main->gameConnect->myTurn) return;
    // The request is remembered for endBlock() to take up; setOff() during a block is simply
    // dropped.
    if (blockAfterInactive) {
        activeAfterBlock_ = true;
        return;
    }
    if (status == "active") return;
    changeTo("active");
}

void McBtnFinish::setOff() {
    if (parent_mc->isGameOver || !visible() || blockAfterInactive) return;
    if (status == "off") return;
    changeTo("off");
}

void McBtnFinish::endBlock() {
    // Cleared first, or the setActive() below would only note the request again.
    blockAfterInactive = false;
    if (activeAfterBlock_) {
        activeAfterBlock_ = false;
        // the request was made while blocked; it still applies only while the bar runs
        McTime* t = parent_mc->time_mc.get();
        if (t && t->visible() && t->tweenTime.active() && !t->tweenTime.paused()) setActive();
    }
}

// With a press this acts only on a visible, active button outside a block. With null the turn is
// ended by code, and only a finished game or a turn end already under way stops it.
void McBtnFinish::setInactive(const rt::Event* press) {
    if (parent_mc->isGameOver) return;
    if (press) {
        if (!visible() || blockAfterInactive || status == "off" || status == "inactive") return;
    } else if (turnEnding_) {
        return;  // a press already ends this turn
    }
    McTime* timer = parent_mc->time_mc.get();
    if (press) {
        if (timer) timer->setIsAnyAction(true);
        const double used = timer ? timer->used() : 0.0;
        if (main->ga) main->ga->endTurn("by press", std::floor(60.0 * used));
        main->playSound("select");
    } else if (main->ga) {
        main->ga->endTurn();
    }
    stopLooks();
    // Whichever look was up, the closing animation starts from the active one at full size.
    showOnly(mcActive.get());
    if (main->bzzz) main->bzzz->vib();
    parent_mc->showDisable(0.8);

    rt::Scheduler& s = main->sched();
    blockAfterInactive = true;
    activeAfterBlock_ = false;
    // A wake left over from an earlier block must not end this one early.
    s.unschedule(this, kEndBlock);
    s.schedule(this, kEndBlock, kBlockTime, [this] { endBlock(); });
    status = "inactive";
    // Until the tween below completes, a further call without a press is refused, so one turn does
    // not ask for endTurn() twice.
    turnEnding_ = true;
    rt::tweenOf(s, *mcActive, kEndTurnAfter).scale(0.1).ease(rt::Ease::QuadOut).onComplete([this] {
        mcActive->setVisible(false);
        mcActive->setScale(1.0);
        mcInactive->setScale(0.0);
        mcInactive->setVisible(true);
        turnEnding_ = false;
        // a battle that ended meanwhile (a give-up at the time-out) takes no turn end
        if (!parent_mc->isGameOver) parent_mc->endTurn();
        // The inactive look stays at scale 0 for 0.3 s before it grows. The wait has its own name
        // so that stopLooks() can cancel it without touching the block's timer.
        main->sched().schedule(this, kGrowInactive, 0.3, [this] {
            rt::tweenOf(main->sched(), *mcInactive, 1.0).scale(1.0).ease(rt::Ease::ElasticOut);
        });
    });
}

// 0 hides the can, 1 shows it closed and 2 open; larger values count as 2.
void McBtnFinish::setTrash(unsigned trashMode) {
    const unsigned before = trash_;
    trash_ = trashMode > 2 ? 2 : trashMode;
    mcTrash->setVisible(trash_ != 0);
    trashOff_->setVisible(trash_ == 1);
    trashOn_->setVisible(trash_ == 2);
    // Only the step into 2 vibrates; repeated calls with 2 stay quiet.
    if (trash_ == 2 && before != 2 && main->bzzz) main->bzzz->vib(0.3);
}
