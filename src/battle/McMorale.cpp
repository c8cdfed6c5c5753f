/*
 * Draws one side's morale and animates its changes. add and reduce only pass the amount to the
 * duel through player_.apply; the drawing starts when showChange is given a MoraleChanged event. A
 * marker then flies at once, while the number waits, shrinks, is rewritten and springs back.
 * morale and moraleMax refer into the shared side, so the text may lag behind the value until
 * writeNumber runs. The animations need main, which reset supplies.
 */
#include "battle/McMorale.hpp"

#include "battle/DuelPlayer.hpp"
#include "battle/McGame.hpp"
#include "core/Main.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <cstdint>

namespace {

rt::TextFormat centredBold(double size, uint32_t colour) {
    return rt::TextFormat{}.withSize(size).withBold().withColor(colour).withAlign(rt::TextAlign::Center);
}

std::shared_ptr<rt::TextField> markerText(uint32_t colour) {
    auto t = rt::TextField::make("", centredBold(30, colour), 90, 38);
    // Half of the 90 x 38 box, which centres the text on the marker's origin.
    t->setPosition(-45, -19);
    return t;
}

}  // namespace

McMorale::McMorale(Duel& duel, Duel::Side side, DuelPlayer& player)
    : side_(duel.sidePtr(side)), duel_(duel), sideOf_(side), player_(player) {
    badge_ = std::make_shared<rt::Shape>();
    {
        rt::Graphics& g = badge_->graphics();
        g.beginFill(0x000000, 0.35);
        g.drawCircle(3, 5, 44);
        g.endFill();
        g.lineStyle(3, 0xE8A33C, 1.0);
        g.beginRadialGradient(-10, -14, 60, {{0.0, 0xB8322A, 1.0}, {1.0, 0x5A1010, 1.0}});
        g.drawCircle(0, 0, 44);
        g.endFill();
        g.lineStyle(1.5, 0xFFD58A, 0.6);
        g.drawCircle(0, 0, 37);
        // a small flag above the number: morale is the crew's fighting spirit
        g.lineStyle(0);
        g.beginFill(0xFFD58A, 1.0);
        g.drawRect(-2, -58, 3, 22);
        g.drawPolygon({{1, -58}, {22, -52}, {1, -45}});
        g.endFill();
    }
    addChild(badge_);
    number_ = std::make_shared<rt::Clip>();
    addChild(number_);
    morale_txt = rt::TextField::make("morale_txt", centredBold(36, 0xFFF6D8), 84, 44);
    morale_txt->setPosition(-42, -23);
    number_->addChild(morale_txt);

    mcAdd = std::make_shared<rt::Clip>();
    mcAdd->setName("mcAdd");
    add_txt = markerText(0x7CFF4A);
    mcAdd->addChild(add_txt);
    mcSub = std::make_shared<rt::Clip>();
    mcSub->setName("mcSub");
    sub_txt = markerText(0xFF4A3A);
    mcSub->addChild(sub_txt);
    for (const auto& m : {mcAdd, mcSub}) {
        m->setVisible(false);
        m->setMouseChildren(false);
        addChild(m);
    }
    setMouseChildren(false);
    writeNumber();
}

McMorale::~McMorale() {
    // Before the first reset there is no scheduler, so nothing can be running. Afterwards the
    // callbacks hold this or a marker and must go before the members do.
    if (!main) return;
    rt::Scheduler& s = main->sched();
    s.unscheduleTarget(this);
    s.killTweensOf(static_cast<rt::DisplayObject*>(number_.get()));
    s.killTweensOf(static_cast<rt::DisplayObject*>(mcAdd.get()));
    s.killTweensOf(static_cast<rt::DisplayObject*>(mcSub.get()));
}

void McMorale::writeNumber() { morale_txt->setText(std::to_string(morale)); }

void McMorale::cancelTimers() {
    if (main) {
        rt::Scheduler& s = main->sched();
        s.unscheduleTarget(this);
        s.killTweensOf(static_cast<rt::DisplayObject*>(number_.get()));
        s.killTweensOf(static_cast<rt::DisplayObject*>(mcAdd.get()));
        s.killTweensOf(static_cast<rt::DisplayObject*>(mcSub.get()));
    }
    // A stopped animation may leave the number small and its text out of date, so both are set to
    // what the full run would have ended on.
    number_->setScale(1.0);
    writeNumber();
    mcAdd->setVisible(false);
    mcSub->setVisible(false);
}

void McMorale::reset(Main& m, unsigned moraleStart, bool isEM) {
    // Timers live in the scheduler of the old main, so they have to be cancelled before the
    // pointer is replaced.
    if (main && main != &m) cancelTimers();
    main = &m;
    moraleMax = moraleStart;
    // The value is signed while the start is not: 3000000000 is stored as 2147483647, but
    // moraleMax keeps the full number. Both writes go straight into the shared side, without
    // passing through the duel.
    morale = static_cast<int>(std::min<unsigned>(moraleStart, INT32_MAX));
    isEnemyM = isEM;
    // Also writes the new number and hides the markers, so the counter starts at rest.
    cancelTimers();
}

std::optional<unsigned> McMorale::parseAmount(std::string_view text) {
    // Three characters at most keep v from overflowing. "007" gives 7, while "1000", "-5" and "+5"
    // are refused.
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > kMaxAmount) return std::nullopt;
    return v;
}

void McMorale::add(unsigned amount) { player_.apply([&] { duel_.addMorale(sideOf_, amount); }); }

void McMorale::reduce(unsigned amount) {
    const bool lost = player_.apply([&] { return duel_.reduceMorale(sideOf_, amount); });
    // gameOver is called only after apply has returned, so the duel has finished its own change by
    // then.
    if (lost && main && main->game_mc) main->game_mc->gameOver();
}

void McMorale::showChange(const DuelEvents::MoraleChanged& change) {
    showChange();
    // std::to_string writes a minus sign but no plus: a delta of 5 becomes "+5" at x 30, and -3
    // becomes "-3" at x 0.
    if (change.delta > 0) showMarker(*mcAdd, *add_txt, "+" + std::to_string(change.delta), 30);
    else showMarker(*mcSub, *sub_txt, std::to_string(change.delta), 0);
}

void McMorale::showChange() {
    if (!main) {
        writeNumber();
        return;
    }
    rt::Scheduler& s = main->sched();
    // A newer change takes over: the number ends on the value after every change.
    s.unschedule(this, kShowChange);
    // If the earlier run was in mid-shrink, the new one goes on from the scale it had reached.
    s.killTweensOf(static_cast<rt::DisplayObject*>(number_.get()));
    s.schedule(this, kShowChange, 0.2, [this] {
        rt::Scheduler& sc = main->sched();
        // The shrink runs from 0.2 s to 0.8 s, the text is exchanged while the number is at its
        // smallest, and the spring back ends at 1.8 s.
        rt::tweenOf(sc, *number_, 0.6).scale(0.1).ease(rt::Ease::QuadIn).onComplete([this] {
            writeNumber();
            rt::tweenOf(main->sched(), *number_, 1.0).scale(1.0).ease(rt::Ease::ElasticOut);
        });
    });
}

void McMorale::showMarker(rt::Clip& marker, rt::TextField& text, const std::string& label, double x) {
    text.setText(label);
    marker.setPosition(x, -32);
    marker.setVisible(true);
    marker.bringToFront();
    if (!main) return;
    rt::Scheduler& s = main->sched();
    // The previous flight of this marker would otherwise hide it too early when it ended. Gain and
    // loss have separate markers, so one does not cut off the other.
    s.killTweensOf(static_cast<rt::DisplayObject*>(&marker));
    rt::tweenOf(s, marker, 0.5).y(-76).ease(rt::Ease::QuadOut);
    // The marker rises by 44 in the first 0.5 s, waits until 1.5 s, slides left and disappears at
    // 1.8 s, as the number comes to rest.
    rt::tweenOf(s, marker, 0.3).x(-60).delay(1.5).ease(rt::Ease::QuadIn).onComplete([&marker] {
        marker.setVisible(false);
    });
}
