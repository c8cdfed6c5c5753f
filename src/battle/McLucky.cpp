/*
 * Plays a short picture scene over a piece, made of layers that are built once and reused. show
 * stops what an earlier scene left running on the layers, resets the ones it needs and starts one
 * of two animations. The lucky scene ends by a timer on this clip, the unlucky one by a chain of
 * tweens, and both end in hide. The callbacks capture this, so the destructor has to cancel them.
 */
#include "battle/McLucky.hpp"

#include "core/Main.hpp"
#include "pieces/McMini.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

namespace {

constexpr const char* kHide = "hide";

// Draws a star as a closed outline of rays * 2 points that alternate between r and 0.55 r,
// starting straight up at (0, -r). With 9 rays that is 18 points 20 degrees apart; r 70 gives an
// inner radius of 38.5.
std::shared_ptr<rt::Shape> burst(uint32_t fill, uint32_t line, double r, int rays) {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(3, line, 1);
    g.beginFill(fill, 1);
    for (int k = 0; k < rays * 2; ++k) {
        const double a = k * 3.14159265358979 / rays;
        const double rr = (k % 2) ? r * 0.55 : r;
        const double px = rr * std::sin(a), py = -rr * std::cos(a);
        if (k == 0)
            g.moveTo(px, py);
        else
            g.lineTo(px, py);
    }
    g.endFill();
    return s;
}

std::shared_ptr<rt::Shape> clover() {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(3, 0x0F4D1A, 1);
    g.beginFill(0x2FB34A, 1);
    for (auto [cx, cy] : {std::pair{0.0, -22.0}, {22.0, 0.0}, {0.0, 22.0}, {-22.0, 0.0}}) g.drawCircle(cx, cy, 20);
    g.endFill();
    return s;
}

std::shared_ptr<rt::Shape> cloud(uint32_t fill, double w, double h) {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(3, 0x2A2A33, 1);
    g.beginFill(fill, 1);
    g.drawEllipse(-w / 2, -h / 2, w, h);
    g.endFill();
    return s;
}

// A layer in two language frames (the same picture: it carries no words).
std::shared_ptr<rt::Clip> langLayer(const char* name, std::shared_ptr<rt::Shape> pl, std::shared_ptr<rt::Shape> en) {
    auto c = std::make_shared<rt::Clip>(2);
    c->setName(name);
    c->addToFrame(1, std::move(pl));
    c->addToFrame(2, std::move(en));
    c->setMouseEnabled(false);
    return c;
}

}  // namespace

McLucky::McLucky(Main& m) : HasMain(&m) {
    setName("lucky_mc");
    sched_ = &m.sched();
    setMouseEnabled(false);
    setMouseChildren(false);
    mcLuckyT1 = langLayer("mcLuckyT1", burst(0xFFD23A, 0x8A5A00, 70, 9), burst(0xFFD23A, 0x8A5A00, 70, 9));
    mcLuckyT2 = clover();
    mcLuckyT2->setName("mcLuckyT2");
    mcLuckyF3 = cloud(0x9A9AA6, 60, 40);
    mcLuckyF3->setName("mcLuckyF3");
    mcLuckyF2 = cloud(0x5A5A66, 90, 56);
    mcLuckyF2->setName("mcLuckyF2");
    mcLuckyF1 = langLayer("mcLuckyF1", burst(0x6B6B78, 0x202028, 60, 6), burst(0x6B6B78, 0x202028, 60, 6));
    mcMask = std::make_shared<rt::Shape>();
    mcMask->setName("mcMask");
    mcMask->graphics().beginFill(0, 1);
    mcMask->graphics().drawRect(-100, -100, 200, 200);
    mcMask->graphics().endFill();
    mcMask->setAlpha(0);
    addChild(mcMask);
    addChild(mcLuckyF3);
    addChild(mcLuckyF2);
    addChild(mcLuckyF1);
    addChild(mcLuckyT1);
    addChild(mcLuckyT2);
    setVisible(false);
}

McLucky::~McLucky() {
    if (!sched_) return;
    rt::Scheduler& s = *sched_;
    s.unscheduleTarget(this);
    // The layers are shared pointers and can outlive this clip, while the tweens on the cloud
    // layers hold callbacks into it. Clearing only the timers of this clip would leave those
    // callbacks behind.
    for (rt::DisplayObject* d : std::initializer_list<rt::DisplayObject*>{
             mcLuckyT1.get(), mcLuckyT2.get(), mcLuckyF1.get(), mcLuckyF2.get(), mcLuckyF3.get()}) {
        s.killTweensOf(d);
        s.unscheduleTarget(d);
    }
}

void McLucky::show(bool isLucky, const McMini& piece) {
    rt::Scheduler& s = main->sched();
    // Copies the piece's coordinates unchanged, so this clip has to lie in the same coordinate
    // space as the piece.
    setPosition(piece.x(), piece.y());
    setVisible(true);
    if (parent()) bringToFront();
    for (rt::DisplayObject* d : std::initializer_list<rt::DisplayObject*>{
             mcLuckyT1.get(), mcLuckyT2.get(), mcLuckyF1.get(), mcLuckyF2.get(), mcLuckyF3.get()}) {
        // Otherwise a miss still playing could show mcLuckyF3 or call hide in the middle of the
        // new scene.
        s.killTweensOf(d);
        s.unscheduleTarget(d);
    }
    // Any language other than 1 uses frame 2.
    const int lang = main->playerLng() == 1 ? 1 : 2;
    if (isLucky) {
        mcLuckyF1->setVisible(false);
        mcLuckyF2->setVisible(false);
        mcLuckyF3->setVisible(false);
        mcLuckyT1->gotoAndStop(lang);
        mcLuckyT1->setVisible(true);
        mcLuckyT2->setVisible(true);
        mcLuckyT1->bringToFront();
        mcLuckyT2->bringToFront();
        mcLuckyT1->setAlpha(0);
        rt::tweenOf(s, *mcLuckyT1, 0.3).alpha(1);
        mcLuckyT2->setScale(0);
        // Starts at 0.2 s and ends at 0.7 s, so the clover rests at full size for about 0.3 s
        // before the hide at 1 s.
        rt::tweenOf(s, *mcLuckyT2, 0.5).scale(1).delay(0.2).ease(rt::Ease::BackOut);
        main->playSound("luck");
        // an earlier pending hide stays: it still comes 1 s after its own show
        s.schedule(this, kHide, kLuckyHideAfter, [this] { hide(); });
        return;
    }
    mcLuckyT1->setVisible(false);
    mcLuckyT2->setVisible(false);
    mcLuckyF1->gotoAndStop(lang);
    mcLuckyF1->setVisible(true);
    mcLuckyF2->setVisible(true);
    mcLuckyF3->setVisible(false);
    // Each call puts its layer above the one before, which leaves mcLuckyF1 on top and mcLuckyF3
    // at the back.
    mcLuckyF3->bringToFront();
    mcLuckyF2->bringToFront();
    mcLuckyF1->bringToFront();
    mcLuckyF1->setAlpha(0);
    mcLuckyF2->setAlpha(0);
    // An earlier miss left this layer at x -70 and mcLuckyF3 moved and faded to 0, so the start
    // values are set again for each run.
    mcLuckyF2->setX(-50);
    mcLuckyF3->setAlpha(1);
    mcLuckyF3->setPosition(-51, -95);
    rt::tweenOf(s, *mcLuckyF1, 0.3).alpha(1).delay(0.2);
    // The second cloud appears only when the first has arrived, at 0.2 + 0.3 = 0.5 s. It then
    // drifts down and fades for 1 s, and its end hides the scene at about 1.5 s, without the timer
    // that the lucky scene uses.
    rt::tweenOf(s, *mcLuckyF2, 0.3).alpha(1).x(-70).delay(0.2).ease(rt::Ease::SineOut).onComplete([this] {
        mcLuckyF3->setVisible(true);
        rt::tweenOf(main->sched(), *mcLuckyF3, 1.0).x(-65).y(-17).alpha(0).onComplete([this] { hide(); });
    });
    main->playSound("fail");
}

void McLucky::hide() { setVisible(false); }
