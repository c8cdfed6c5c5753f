#include "battle/DuelPlayer.hpp"

#include "runtime/Scheduler.hpp"

namespace {
constexpr const char* kWake = "duelStep";
}

DuelPlayer::DuelPlayer(Duel& duel, rt::Scheduler& sched)
    : duel_(duel), sched_(sched), handlers_(std::variant_size_v<DuelEvents::What>) {
    // The scheduler counts the wake's due from its own time, which is the duel's at this moment, with
    // the same offset: both land on the same instant.
    duel_.timeline().setListener([this](DuelTimeline::StepId step, double offset) {
        sched_.schedule(this, kWake, offset, [this, step] { wake(step); });
    });
    duel_.setViewer([this] { play(duel_.takeEvents()); });
    duel_.setInstantViewer([this](const DuelEvent& e) { playAtOnce(e); });
}

DuelPlayer::~DuelPlayer() {
    duel_.timeline().setListener(nullptr);
    duel_.setViewer(nullptr);
    duel_.setInstantViewer(nullptr);
    sched_.unscheduleTarget(this);
}

void DuelPlayer::syncTime() { duel_.timeline().setNow(sched_.now()); }

void DuelPlayer::wake(DuelTimeline::StepId step) {
    const bool outer = !stepping_;
    stepping_ = true;
    std::vector<DuelEvent> events = duel_.runThrough(step);
    if (outer) stepping_ = false;
    play(std::move(events));
}

void DuelPlayer::play(std::vector<DuelEvent> events) {
    for (auto& e : events) queue_.push_back(std::move(e));
    if (dispatching_) return;
    dispatching_ = true;
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{dispatching_};
    while (!queue_.empty()) {
        const DuelEvent e = std::move(queue_.front());
        queue_.pop_front();
        // a handler registered while this event is handled waits for the next one
        const auto list = handlers_[e.what.index()];
        for (const auto& h : list) h(e);
    }
}

void DuelPlayer::busyUntil(double t) {
    if (t > busyUntil_) busyUntil_ = t;
}

bool DuelPlayer::busy() const { return sched_.now() < busyUntil_; }

void DuelPlayer::stop() {
    sched_.unscheduleTarget(this);
    queue_.clear();
    busyUntil_ = 0;
}

// --- events shown at once

void DuelPlayer::playAtOnce(const DuelEvent& e) {
    const auto list = handlers_[e.what.index()];
    for (const auto& h : list) h(e);
}
