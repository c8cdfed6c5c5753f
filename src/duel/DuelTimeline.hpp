#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <utility>

// The rule steps of a duel still to come, each run at its own due time. Dues are counted like the
// battle screen's scheduler counts its work: a delayed step is due at now + delay, a step at the
// end of a tween at now + (delay + duration), negative and NaN delays count as 0, and steps due at
// equal times run in the order they were made. "Now" is the due time of the step running, else the
// time the caller last set. A device that drives the timeline from its scheduler therefore runs
// every step at the very time and in the very order its scheduler would have run it.
class DuelTimeline {
public:
    using Step = std::function<void()>;
    using StepId = std::uint64_t;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    // Told of each step as it is made: its id and its offset from now (what a scheduler is given to
    // reach the same due).
    using Listener = std::function<void(StepId, double offset)>;

    DuelTimeline() = default;
    // Steps refer to the duel they belong to, and the listener to its device: a copy would run them
    // on the wrong one.
    DuelTimeline(const DuelTimeline&) = delete;
    DuelTimeline& operator=(const DuelTimeline&) = delete;

    double now() const { return now_; }
    // The time outside a step (a device passes its scheduler's time); never backwards, nor NaN.
    void setNow(double t) {
        if (t > now_) now_ = t;
    }

    StepId after(double delay, Step step) { return add(nonNegative(delay), std::move(step)); }
    // A step hung on the end of a tween of that delay and duration.
    StepId afterTween(double delay, double duration, Step step) {
        return add(nonNegative(delay) + nonNegative(duration), std::move(step));
    }

    bool empty() const { return steps_.empty(); }
    std::size_t pending() const { return steps_.size(); }
    bool isPending(StepId id) const;
    // The due time of the next step, or kNever.
    double nextDue() const { return steps_.empty() ? kNever : steps_.begin()->first.due; }

    // Runs the next step at its due time; false when none is left.
    bool runNext();
    // Runs every step due at the next due time, those made meanwhile for that time too.
    void runDue();
    // Runs the steps before `id` and then `id` itself, in order; nothing when `id` is not pending
    // (it ran already or was dropped).
    void runThrough(StepId id);
    // Runs everything, those made meanwhile too, to the end.
    void settle();
    // Drops every pending step (also from inside a step: the rest does not run).
    void clear() { steps_.clear(); }

    void setListener(Listener l) { listener_ = std::move(l); }

private:
    struct Key {
        double due;
        StepId seq;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    static double nonNegative(double v) { return v > 0.0 ? v : 0.0; }
    StepId add(double offset, Step step);

    std::map<Key, Step> steps_;
    double now_ = 0.0;
    StepId sequence_ = 0;  // never reset, so an id is never reused
    Listener listener_;
};
