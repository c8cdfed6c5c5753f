#include "battle/McDisable.hpp"

#include "runtime/Scheduler.hpp"

#include <algorithm>

McDisable::McDisable(rt::Scheduler& sched) : sched_(sched) {
    setName("mcDisable");
    cover_ = std::make_shared<rt::Shape>();
    // Reaches well past the design area, so that the bands of a taller or wider screen are covered.
    cover_->graphics().beginFill(0x000000, 1.0);
    cover_->graphics().drawRect(-1000, -1000, 768 + 2000, 1024 + 2000);
    cover_->graphics().endFill();
    addChild(cover_);
    setAlpha(0.0);  // invisible, still takes touches
    setMouseChildren(false);
    setVisible(false);
}

McDisable::~McDisable() { sched_.unscheduleTarget(this); }

double McDisable::remaining() const { return visible() ? std::max(0.0, endsAt_ - sched_.now()) : 0.0; }

void McDisable::showDisable(double t) {
    if (visible() && remaining() > t) return;
    setVisible(true);
    bringToFront();
    // What the screen gets after this (a piece, a card) would stand above the cover: while the block
    // runs, the screen's own children take no touches at all, whatever their stacking.
    if (!held_ && parent()) {
        held_ = parent();
        heldHadChildren_ = held_->mouseChildren();
        held_->setMouseChildren(false);
    }
    sched_.unschedule(this, kHide);
    endsAt_ = sched_.now() + t;
    sched_.schedule(this, kHide, t, [this] { release(); });
}

void McDisable::hideDisable() {
    sched_.unschedule(this, kHide);
    release();
}

void McDisable::release() {
    setVisible(false);
    if (held_ && held_ == parent()) held_->setMouseChildren(heldHadChildren_);
    held_ = nullptr;
}
