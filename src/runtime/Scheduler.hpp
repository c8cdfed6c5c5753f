#pragma once
#include "runtime/Ease.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Clock;

using Callback = std::function<void()>;

// One numeric property a tween drives: a name (for replacement on the same target), a getter read
// when the tween starts, and a setter called on every update (and with the exact end value last).
struct TweenProperty {
    std::string name;
    std::function<double()> get;
    std::function<void(double)> set;
    double to = 0.0;
};

class Tween;

// A handle to a running or finished tween; safe to keep after the tween ended (then it does nothing).
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> t) : t_(std::move(t)) {}
    bool active() const;           // not finished, not killed
    void kill();                   // stops without completing
    void pause();
    void resume();
    bool paused() const;
    void setTimeScale(double s);   // live: applies from now on
    double timeScale() const;

private:
    std::weak_ptr<Tween> t_;
};

class Scheduler;

// Fluent description of a tween. The tween is registered when the builder is made and its options
// may be set until control returns to the scheduler (nothing runs in between on the one thread).
class TweenBuilder {
public:
    TweenBuilder(Scheduler& s, std::shared_ptr<Tween> t) : s_(&s), t_(std::move(t)) {}
    TweenBuilder& prop(TweenProperty p);
    TweenBuilder& delay(double seconds);
    TweenBuilder& ease(Ease e);
    TweenBuilder& onUpdate(Callback f);
    TweenBuilder& onComplete(Callback f);
    // Replace every running tween of the same target, not only those sharing a property.
    TweenBuilder& overwriteAll();
    TweenHandle handle() const { return TweenHandle(t_); }
    operator TweenHandle() const { return handle(); }

private:
    Scheduler* s_;
    std::shared_ptr<Tween> t_;
};

// The one-thread scheduler: delayed calls keyed by (target, operation name) and tweens.
// - schedule() always adds; two pending calls may share a key. unschedule() removes them all,
//   including calls scheduled from inside a running callback.
// - Calls due at equal times run in scheduling order; tween completions take part in the same order.
//   The order is clock-wide: schedulers on one clock draw their sequence numbers from it.
// - A tween, when it starts (at once without a delay, else after its delay), replaces the tweens of
//   its target started by then that drive any of the same properties (or all of the target's
//   started tweens with overwriteAll); a replaced tween never completes. A tween still waiting out
//   its delay is not replaced by one made after it: it takes over when it starts.
// - A delayed call sees every tween brought to its due time; tween starts and ends update only
//   their own target's tweens, and the rest are brought to time once at the end of each advance.
// - End values are set exactly; onComplete runs after the last update.
class Scheduler {
public:
    explicit Scheduler(Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    Clock& clock() const { return *clock_; }
    // Expires when the scheduler is destroyed (for work that may outlive it to check first).
    std::weak_ptr<const void> lifeToken() const { return life_; }
    // The scheduler's current time: the due time of the work running now, else the last advance.
    double now() const { return now_; }

    uint64_t schedule(const void* target, std::string_view op, double delaySeconds, Callback fn);
    void unschedule(const void* target, std::string_view op);
    void unscheduleTarget(const void* target);
    void cancel(uint64_t id);
    bool isScheduled(const void* target, std::string_view op) const;
    size_t pendingCalls() const;

    TweenBuilder tween(const void* target, double durationSeconds);
    void killTweensOf(const void* target);
    void pauseTweensOf(const void* target);
    void resumeTweensOf(const void* target);
    bool isTweening(const void* target) const;
    size_t runningTweens() const;
    // True while a tween moves its values (started, not paused, not at its end, time running):
    // then every frame shows something new. Waiting and paused tweens do not count.
    bool animating() const;

    // Runs everything due up to time t (clock seconds) in order, then brings tweens to t.
    void advanceTo(double t);
    // The time of the next work due (a delayed call, a tween's start after its delay, a tween's end),
    // or +infinity.
    double nextDue() const;
    // Runs the next piece of work if it is still due at the next due time (used by VirtualClock to
    // interleave schedulers). advanceTo/runNextDue called from inside a callback throw std::logic_error.
    void runNextDue();

private:
    friend class TweenBuilder;
    friend class Tween;
    friend class TweenHandle;
    friend class VirtualClock;
    // Moves the idle time forward to t without running anything (another scheduler on the same
    // clock is running work at t, and calls scheduled here from it must count from t).
    void syncTime(double t);
    // The (due time, clock-wide sequence number) of the next work, false when there is none.
    bool nextEvent(double& due, uint64_t& seq) const;
    struct Impl;
    Clock* clock_;
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
    double now_ = 0.0;
    std::unique_ptr<Impl> impl_;
};

} // namespace rt
