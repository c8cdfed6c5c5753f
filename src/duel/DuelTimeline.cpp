/*
 * Runs steps out of a map sorted by due time and then by id, so the map's front is the next one
 * due.
 */
#include "duel/DuelTimeline.hpp"

#include <algorithm>

DuelTimeline::StepId DuelTimeline::add(double offset, Step step) {
    const StepId id = ++sequence_;
    steps_.emplace(Key{now_ + offset, id}, std::move(step));
    if (listener_) listener_(id, offset);
    return id;
}

bool DuelTimeline::isPending(StepId id) const {
    return std::any_of(steps_.begin(), steps_.end(), [id](const auto& s) { return s.first.seq == id; });
}

bool DuelTimeline::runNext() {
    if (steps_.empty()) return false;
    auto first = steps_.begin();
    const double due = first->first.due;
    Step step = std::move(first->second);
    // Erased before it is called, so the step may add steps or clear the timeline without touching
    // its own entry.
    steps_.erase(first);
    if (due > now_) now_ = due;
    if (step) step();
    return true;
}

void DuelTimeline::runDue() {
    const double due = nextDue();
    while (!steps_.empty() && steps_.begin()->first.due == due) runNext();
}

void DuelTimeline::runThrough(StepId id) {
    if (!isPending(id)) return;
    while (!steps_.empty()) {
        const bool last = steps_.begin()->first.seq == id;
        runNext();
        // The step just run may have cleared the timeline, so `id` is looked up again each time.
        if (last || !isPending(id)) return;
    }
}

void DuelTimeline::settle() {
    while (runNext()) {
    }
}
