/*
 * Builds a bubble with a text, an OK button and, for some keys, an arrow, and brings it into a
 * parent after a delay. create() constructs the mark and calls start(), which either drops it at
 * once or schedules its appearance; from then on raise() adds it to the parent again every 0.3
 * seconds until hide() stops the timers. The scheduled callbacks hold a bare this, so hide() and
 * the destructor cancel them. The parent is a raw pointer, used only after parentLife_ shows that
 * it still exists.
 */
#include "tutorial/McTip.hpp"

#include "battle/McBtnFinish.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/SO.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>
#include <numbers>

namespace {

// The bubble, around the mark's origin, and its middle, from which the arrow leaves.
constexpr double kBubbleLeft = -230, kBubbleTop = -120, kBubbleW = 460, kBubbleH = 200;
constexpr rt::Point kBubbleMiddle{kBubbleLeft + kBubbleW / 2, kBubbleTop + kBubbleH / 2};
constexpr double kArrowHalfBase = 22, kArrowOverlap = 4;

}  // namespace

std::string McTip::textFor(const std::string& key, unsigned lng) {
    const bool pl = lng == 1;
    if (key == "przytrzymaj")
        return pl ? "Przytrzymaj palcem na miniaturce,\naby zobaczyć opis karty."
                  : "Hold your finger on a thumbnail\nto see a description of the card.";
    if (key == "zakoncz")
        return pl ? "Naciśnij ten przycisk,\njeśli chcesz zakończyć swoją rundę."
                  : "Press this button if you\nwant to finish your round.";
    return {};
}

std::optional<rt::Point> McTip::arrowTargetFor(const std::string& key) {
    if (key == "zakoncz") return rt::Point{McBtnFinish::kX, McBtnFinish::kY};
    return std::nullopt;
}

// Two steps, because start() may call shared_from_this(), which does not work inside the
// constructor. Until the delay ends the parent does not hold the mark, so the caller must keep the
// returned pointer: dropping it runs the destructor, which cancels the appearance.
std::shared_ptr<McTip> McTip::create(Main& m, rt::DisplayObject& parent, const std::string& key, unsigned x,
                                     unsigned y, double delay) {
    auto tip = std::make_shared<McTip>(m, parent, key);
    tip->start(x, y, delay);
    return tip;
}

McTip::McTip(Main& m, rt::DisplayObject& parent, const std::string& key)
    : HasMain(&m), activeTip(key), parent_(&parent), parentLife_(parent.weak_from_this()) {
    setName("tip_mc");
    auto bubble = std::make_shared<rt::Shape>();
    auto& g = bubble->graphics();
    g.lineStyle(3, 0xd9a441, 1);
    g.beginFill(0x2b2116, 0.96);
    g.drawRoundRect(kBubbleLeft, kBubbleTop, kBubbleW, kBubbleH, 24);
    g.endFill();
    bubble->setMouseEnabled(true);  // presses on the bubble stay on it
    addChild(bubble);
    mcArrow = std::make_shared<rt::Shape>();
    mcArrow->setName("mcArrow");
    // drawn pointing along +x from its base, which overlaps the bubble's border a little
    mcArrow->graphics().beginFill(0xd9a441, 1);
    mcArrow->graphics().drawPolygon({{-kArrowOverlap, -kArrowHalfBase}, {McTip::kArrowLength, 0}, {-kArrowOverlap, kArrowHalfBase}});
    mcArrow->graphics().endFill();
    addChild(mcArrow);
    label_txt = rt::TextField::make(
        "label_txt", rt::TextFormat{}.withSize(21).withColor(0xF3E7D3).withAlign(rt::TextAlign::Center).withLetterSpacing(1),
        440, 70);
    label_txt->setMultiline(true);
    label_txt->setPosition(-220, -100);
    addChild(label_txt);
    mcBtnOk = std::make_shared<McBtn>(m.sched(), "mcBtnOk", "OK", 2);
    mcBtnOk->setPosition(0, 22);
    addChild(mcBtnOk);
    setVisible(false);
}

McTip::~McTip() {
    if (main) main->sched().unscheduleTarget(this);
}

void McTip::start(unsigned x, unsigned y, double delay) {
    // already acknowledged: put in and taken out again at once
    if (!main->so || main->so->isTip(activeTip)) {
        if (!parentLife_.expired()) parent_->addChild(shared_from_this());
        hide();
        return;
    }
    label_txt->setText(textFor(activeTip, main->playerLng()));
    const auto target = arrowTargetFor(activeTip);
    mcArrow->setVisible(target.has_value());
    // The target is in the parent's space; taking off the mark's position is enough, as the mark
    // grows to scale 1.
    if (target) pointArrowAt({target->x - x, target->y - y});
    setPosition(x, y);
    setScale(kStartScale);
    setVisible(false);

    main->sched().schedule(this, kAppear, delay, [this] {
        if (parentLife_.expired()) return;
        setVisible(true);
        parent_->addChild(shared_from_this());
        rt::tweenOf(main->sched(), *this, kGrow).scale(1).ease(rt::Ease::BackOut);
        main->sched().schedule(this, kRaise, kRaiseEvery, [this] { raise(); });
    });
    mcBtnOk->onPress([this] { hide(true); });
}

// The reach is the share of the way to the target at which the nearer edge is met. For a target at
// (0, 280) dx is 0 and dy 300, so the reach is 100 / 300, the arrow sits at (0, 80) on the bottom
// edge and turns 90 degrees.
void McTip::pointArrowAt(rt::Point target) {
    // the arrow leaves the bubble where the line from its middle to the target crosses the edge
    const double dx = target.x - kBubbleMiddle.x, dy = target.y - kBubbleMiddle.y;
    // A target on the middle gives no direction, and 0 times an infinite reach would be NaN.
    if (dx == 0 && dy == 0) return;
    const double reach = std::min(dx != 0 ? kBubbleW / 2 / std::abs(dx) : INFINITY,
                                  dy != 0 ? kBubbleH / 2 / std::abs(dy) : INFINITY);
    mcArrow->setPosition(kBubbleMiddle.x + dx * reach, kBubbleMiddle.y + dy * reach);
    mcArrow->setRotation(std::atan2(dy, dx) * 180 / std::numbers::pi);
}

void McTip::raise() {
    // Returning here books no further run, so the raising ends once the mark has left this parent.
    if (parentLife_.expired() || parent() != parent_) return;
    parent_->addChild(shared_from_this());
    main->sched().schedule(this, kRaise, kRaiseEvery, [this] { raise(); });
}

void McTip::hide(bool saveClose) {
    if (saveClose && main->so) main->so->setTipsOk(activeTip);
    main->sched().unschedule(this, kRaise);
    // Hiding during the delay must cancel the appearance too, or the mark would still come up
    // afterwards.
    main->sched().unschedule(this, kAppear);
    main->sched().killTweensOf(this);
    setVisible(false);
    if (parent()) {
        // The parent may hold the last reference; this one keeps the mark alive until
        // removeFromParent() has returned.
        auto keep = shared_from_this();
        removeFromParent();
    }
}
