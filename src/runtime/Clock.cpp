#include "runtime/Clock.hpp"

#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace rt {

void Clock::attach(Scheduler* s) {
    if (std::find(schedulers_.begin(), schedulers_.end(), s) == schedulers_.end()) schedulers_.push_back(s);
}

void Clock::detach(Scheduler* s) {
    schedulers_.erase(std::remove(schedulers_.begin(), schedulers_.end(), s), schedulers_.end());
}

namespace {
int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

RealClock::RealClock() : startNs_(steadyNanos()) {}

double RealClock::now() const { return static_cast<double>(steadyNanos() - startNs_) * 1e-9; }

int64_t RealClock::wallMillis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

VirtualClock::VirtualClock() : wallStart_(RealClock().wallMillis()) {}

VirtualClock::VirtualClock(int64_t wallStartMillis) : wallStart_(wallStartMillis) {}

int64_t VirtualClock::wallMillis() const { return wallStart_ + static_cast<int64_t>(std::llround(now_ * 1000.0)); }

namespace {
// Clears a flag when the advance ends, also when a callback throws.
struct FlagGuard {
    bool& f;
    explicit FlagGuard(bool& flag) : f(flag) { f = true; }
    ~FlagGuard() { f = false; }
};
} // namespace

void VirtualClock::advance(double seconds) {
    if (advancing_) throw std::logic_error("VirtualClock::advance called from inside a scheduled callback");
    FlagGuard guard(advancing_);
    runUntil(now_ + (seconds > 0.0 ? seconds : 0.0));
}

void VirtualClock::advanceFrames(double seconds, double frameSeconds) {
    if (advancing_) throw std::logic_error("VirtualClock::advanceFrames called from inside a scheduled callback");
    FlagGuard guard(advancing_);
    if (!(seconds > 0.0)) {
        runUntil(now_);
        return;
    }
    const double start = now_;
    const double end = start + seconds;
    if (!(frameSeconds > 0.0) || frameSeconds >= seconds) {
        runUntil(end);
        return;
    }
    // Frame targets are computed from the start so that rounding does not add a sliver of a frame.
    const auto frames = static_cast<int64_t>(std::ceil(seconds / frameSeconds - 1e-9));
    for (int64_t k = 1; k < frames; ++k) runUntil(std::min(end, start + static_cast<double>(k) * frameSeconds));
    runUntil(end);
}

void VirtualClock::runUntil(double target) {
    if (target < now_) target = now_;
    const auto attached = [this](Scheduler* s) {
        return std::find(schedulers().begin(), schedulers().end(), s) != schedulers().end();
    };
    for (;;) {
        // Run due work one piece at a time, always the earliest across schedulers (ties: the one
        // scheduled first, by the clock-wide sequence); callbacks may add work on any scheduler.
        for (;;) {
            Scheduler* best = nullptr;
            double bestDue = std::numeric_limits<double>::infinity();
            uint64_t bestSeq = 0;
            for (Scheduler* s : schedulers()) {
                double d = 0.0;
                uint64_t q = 0;
                if (!s->nextEvent(d, q) || d > target) continue;
                if (!best || d < bestDue || (d == bestDue && q < bestSeq)) {
                    best = s;
                    bestDue = d;
                    bestSeq = q;
                }
            }
            if (!best) break;
            if (bestDue > now_) now_ = bestDue;
            for (Scheduler* s : schedulers()) s->syncTime(now_);
            best->runNextDue();
        }
        now_ = target;
        // Every scheduler reaches the target before any tween update runs, so work one scheduler's
        // update hands to another counts from the target. A scheduler may be destroyed by another's
        // callback meanwhile, so each is looked up again before it is touched.
        for (Scheduler* s : schedulers()) s->syncTime(target);
        const std::vector<Scheduler*> snapshot = schedulers();
        for (Scheduler* s : snapshot)
            if (attached(s)) s->advanceTo(target);
        bool more = false;
        for (Scheduler* s : schedulers()) more = more || s->nextDue() <= target;
        if (!more) break;
    }
}

} // namespace rt
