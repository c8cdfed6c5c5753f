/*
 * Turns pointer events on an unseen zone into raising, playing and lowering the hand card it
 * holds. raise checks refusesRaise, starts listening through follow and tweens the card upward;
 * from then on onMove measures the pull and calls play. On Windows pressWindows calls play
 * instead. play marks the card as used and ends in lower, which drops the listeners and puts the
 * card back in its slot. The current frame is the raised state, and the hit area has to change
 * with it.
 */
#include "pieces/McAlpha.hpp"

#include "battle/McGame.hpp"
#include "battle/McPoints.hpp"
#include "core/Main.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McCard.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kDearPl = "Masz za mało punktów ruchu.";
constexpr const char* kDearEn = "You don't have enough movement points.";
constexpr const char* kTurnPl = "Teraz jest kolej przeciwnika.";
constexpr const char* kTurnEn = "Now it is your opponent's turn.";
}  // namespace

McAlpha::McAlpha(Main& m) : rt::Clip(2), HasMain(&m) {
    setName("mcAlpha");
    setAlpha(0);
    setMouseChildren(false);
    setHitArea(restShape());
    gotoAndStop(1);
    if (m.isWin) {
        on(rt::EventType::MouseDown, [this](rt::Event&) { pressWindows(); });
    } else {
        on(rt::EventType::MouseDown, [this](rt::Event&) { raise(); });
    }
    on(rt::EventType::MouseOver, [this](rt::Event&) { raise(); });
    setVisible(false);
}

McAlpha::~McAlpha() { stopFollowing(); }

rt::Rect McAlpha::restShape() {
    // The card's full size at hand scale: 188.1 by 273.6, centred on the zone's origin.
    const double w = 330 * 0.57, h = 480 * 0.57;
    return {-w / 2, -h / 2, w, h};
}

rt::Rect McAlpha::raisedShape(double slotX, double rotation) {
    // The raised card stands upright and may be shifted sideways, while the zone keeps the slot's
    // turn: take the card's corners into the zone's space and keep the box around them, together
    // with the resting card below (the way up to it).
    const double cx = std::clamp(slotX, kRaiseMinX, kRaiseMaxX) - slotX, cy = -kRaiseLift;
    // For slotX 100 the card is clamped to 158, so cx is 58 and cy is -390; its half size at
    // raised scale is 148.5 by 216.
    const double hw = 330 * kRaiseScale / 2, hh = 480 * kRaiseScale / 2;
    const double a = rotation * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
    const rt::Rect rest = restShape();
    double left = rest.x, right = rest.x + rest.w, top = rest.y, bottom = rest.y + rest.h;
    for (double dx : {-hw, hw})
        for (double dy : {-hh, hh}) {
            const double px = cx + dx, py = cy + dy;
            // This turns the corner by minus the zone's rotation, from upright space into the
            // turned zone's: at 90 degrees (0, -390) becomes (-390, 0).
            const double lx = px * cs + py * sn, ly = -px * sn + py * cs;
            left = std::min(left, lx);
            right = std::max(right, lx);
            top = std::min(top, ly);
            bottom = std::max(bottom, ly);
        }
    return {left, top, right - left, bottom - top};
}

void McAlpha::setCard(std::shared_ptr<McCard> card) {
    card_ = std::move(card);
    setVisible(true);
}

void McAlpha::setOff() {
    stopFollowing();
    gotoAndStop(1);
    setHitArea(restShape());
    card_.reset();
    setVisible(false);
}

bool McAlpha::refusesRaise() const {
    if (!card_) return true;
    if (card_->isAnim || card_->isUse) return true;
    const McGame* g = main->game_mc.get();
    if (!g) return true;
    if (g->arrow_mc && g->arrow_mc->visible()) return true;
    if (g->isGameOver || g->miniDragging_mc) return true;
    return false;
}

double McAlpha::pointerLocalY() const {
    const rt::Stage* st = stage();
    if (!st) return 0;
    return globalToLocal(st->pointer()).y;
}

void McAlpha::raise() {
    // Passing this guard also means card_ and game_mc are set, and the lines below use both
    // untested.
    if (refusesRaise()) return;
    follow();
    gotoAndStop(2);
    setHitArea(raisedShape(card_->startX, rotation()));
    // The pull is measured from here in the zone's own space: with keptY_ at 40, a move to 18
    // makes exactly 22 and is enough to play the card.
    keptY_ = pointerLocalY();
    main->game_mc->setCardsDepths();
    McCard& c = *card_;
    rt::tweenOf(main->sched(), c, kRaiseTime)
        .x(std::clamp(c.startX, kRaiseMinX, kRaiseMaxX))
        .y(c.startY - kRaiseLift)
        .rotation(0)
        .scale(kRaiseScale)
        .alpha(1)
        .ease(rt::Ease::ExpoOut);
}

void McAlpha::follow() {
    // raise can run again while the card is up, on a press after a hover, so the old listeners go
    // first or their ids would be lost.
    stopFollowing();
    stageNode_ = main->env.stage;
    if (stageNode_) {
        moveId_ = stageNode_->on(rt::EventType::MouseMove, [this](rt::Event&) { onMove(); });
        upId_ = stageNode_->on(rt::EventType::MouseUp, [this](rt::Event&) { lower(); });
    }
    outId_ = on(rt::EventType::MouseOut, [this](rt::Event& e) {
        if (e.target == this) lower();
    });
}

void McAlpha::stopFollowing() {
    if (stageNode_) {
        if (moveId_) stageNode_->off(moveId_);
        if (upId_) stageNode_->off(upId_);
    }
    if (outId_) off(outId_);
    // Zero ids mean nothing is registered, so a second call does nothing.
    moveId_ = upId_ = outId_ = 0;
    stageNode_ = nullptr;
}

void McAlpha::onMove() {
    if (main->isWin || !card_ || !isRaised()) return;
    if (keptY_ - pointerLocalY() < kPlayRise) return;
    if (card_->isUse || !main->game_mc || !main->game_mc->isAlignCards) return;
    if (main->gameConnect && main->gameConnect->myTurn) {
        play();
    } else {
        toast(kTurnPl, kTurnEn);  // the card stays raised
    }
}

void McAlpha::play() {
    // An own reference, because the card is read again below even if card_ is cleared while
    // startUse or lower runs.
    auto keep = card_;
    keep->startUse();
    lower();
    const McGame* g = main->game_mc.get();
    const unsigned left = (g && g->points_mc) ? g->points_mc->points : 0;
    if (keep->points > left) toast(kDearPl, kDearEn);  // played all the same: only the trash takes it
}

void McAlpha::pressWindows() {
    if (!card_ || card_->isUse || !main->game_mc || !main->game_mc->isAlignCards) return;
    // The press also honours the raise guards, so a card cannot start after the duel ended,
    // mid-flight, while a piece aims or while something is being dragged.
    const McGame* g = main->game_mc.get();
    if (card_->isAnim || g->isGameOver || g->miniDragging_mc || (g->arrow_mc && g->arrow_mc->visible())) return;
    if (main->gameConnect && main->gameConnect->myTurn)
        play();
    else
        toast(kTurnPl, kTurnEn);
}

void McAlpha::lower() {
    if (card_ && card_->isAnim) return;
    stopFollowing();
    gotoAndStop(1);
    setHitArea(restShape());
    if (!card_) return;
    McCard& c = *card_;
    // A raise tween still running would pull the card out of its slot again, so it ends before the
    // place is restored.
    main->sched().killTweensOf(&c);
    c.setPosition(c.startX, c.startY);
    c.setRotation(c.startR);
    c.setScale(c.startScale);
}

void McAlpha::toast(const char* pl, const char* en) {
    if (!main->toast_mc) return;
    const bool polish = main->so && main->so->lng() == 1;
    main->toast_mc->show(polish ? pl : en);
}
