#pragma once
#include <cstdint>
#include <vector>

namespace rt {

class Scheduler;

// One time source for the scheduler, the game's time base and wall-clock milliseconds.
// Schedulers register themselves so that a virtual clock can run several of them in time order.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds since the clock was made.
    virtual double now() const = 0;
    // Wall-clock milliseconds since 1970.
    virtual int64_t wallMillis() const = 0;

    void attach(Scheduler* s);
    void detach(Scheduler* s);
    const std::vector<Scheduler*>& schedulers() const { return schedulers_; }
    // Sequence numbers for scheduled work, shared by every scheduler on this clock so that work due
    // at equal times runs in scheduling order across schedulers.
    uint64_t nextSequence() { return ++sequence_; }

private:
    std::vector<Scheduler*> schedulers_;
    uint64_t sequence_ = 0;
};

// The real clock of the app: steady_clock for `now`, system_clock for wall time.
class RealClock final : public Clock {
public:
    RealClock();
    double now() const override;
    int64_t wallMillis() const override;

private:
    int64_t startNs_;
};

// The test clock. `advance` moves time forward and runs everything due on every attached scheduler,
// in time order across schedulers (equal times in scheduling order), so two clients on one clock
// interleave exactly as they would in real time.
class VirtualClock final : public Clock {
public:
    VirtualClock();  // wall time starts from the real wall clock
    explicit VirtualClock(int64_t wallStartMillis);  // wall time starts where a test fixes it
    double now() const override { return now_; }
    int64_t wallMillis() const override;
    void advance(double seconds);
    // Advances in frame-sized steps (as the app loop would), running due work at each step.
    // Calling either from inside a scheduled callback throws std::logic_error.
    void advanceFrames(double seconds, double frameSeconds = 1.0 / 40.0);

private:
    void runUntil(double target);
    double now_ = 0.0;
    int64_t wallStart_;
    bool advancing_ = false;
};

} // namespace rt
