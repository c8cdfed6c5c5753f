// Frame cost of the scheduler under load: 10,000 pending delayed calls and 1,000 running tweens,
// advanced one 1/40 s frame per iteration.
#include "runtime/Clock.hpp"
#include "runtime/Scheduler.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 40.0;

struct Load {
    rt::VirtualClock clock;
    rt::Scheduler sched{clock};
    std::vector<double> values;
    std::vector<int> targets;
    uint64_t fired = 0;

    // `churn`: calls fall due all the time (spread over 10 s) and reschedule themselves, so every
    // frame runs ~25 of them; otherwise they all wait far in the future.
    Load(int calls, int tweens, bool churn) : values(static_cast<size_t>(tweens) * 2), targets(calls + tweens) {
        for (int i = 0; i < calls; ++i) {
            const double delay = churn ? 10.0 * (i + 1) / calls : 1e6 + i;
            scheduleCall(&targets[static_cast<size_t>(i)], delay, churn);
        }
        for (int i = 0; i < tweens; ++i) {
            double* x = &values[static_cast<size_t>(i) * 2];
            double* y = x + 1;
            sched.tween(&targets[static_cast<size_t>(calls + i)], 1e6)
                .prop(rt::TweenProperty{"x", [x] { return *x; }, [x](double v) { *x = v; }, 100.0})
                .prop(rt::TweenProperty{"y", [y] { return *y; }, [y](double v) { *y = v; }, -100.0})
                .ease(rt::Ease::QuadInOut);
        }
        clock.advance(kFrame);  // start the tweens
    }

    void scheduleCall(const void* target, double delay, bool again) {
        sched.schedule(target, "tick", delay, [this, target, again] {
            ++fired;
            if (again) scheduleCall(target, 10.0, true);
        });
    }
};

void BM_FrameIdleCalls(benchmark::State& state) {
    Load load(10'000, 1'000, false);
    for (auto _ : state) load.clock.advance(kFrame);
    benchmark::DoNotOptimize(load.values.data());
}
BENCHMARK(BM_FrameIdleCalls)->Unit(benchmark::kMicrosecond);

void BM_FrameChurningCalls(benchmark::State& state) {
    Load load(10'000, 1'000, true);
    for (auto _ : state) load.clock.advance(kFrame);
    state.counters["calls/frame"] = benchmark::Counter(static_cast<double>(load.fired), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameChurningCalls)->Unit(benchmark::kMicrosecond);

// Tween starts and ends spread through every frame among 1,000 running tweens: ~25 short tweens a
// frame begin and end at their own times (staggered delays), which update only their own target.
void BM_FrameStaggeredTweenEvents(benchmark::State& state) {
    Load load(0, 1'000, false);
    std::vector<double> flash(64);
    std::vector<int> owners(64);
    size_t next = 0;
    uint64_t events = 0;
    for (auto _ : state) {
        for (int k = 0; k < 25; ++k, next = (next + 1) % flash.size()) {
            double* v = &flash[next];
            load.sched.tween(&owners[next], 0.01)
                .prop(rt::TweenProperty{"a", [v] { return *v; }, [v](double x) { *v = x; }, 1.0 - *v})
                .delay(kFrame * k / 25.0)
                .onComplete([&events] { ++events; });
        }
        load.clock.advance(kFrame);
    }
    state.counters["ends/frame"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameStaggeredTweenEvents)->Unit(benchmark::kMicrosecond);

// Scheduling and cancelling by key, as screens do when they restart a pending step.
void BM_ScheduleAndUnschedule(benchmark::State& state) {
    Load load(10'000, 0, false);
    int target = 0;
    for (auto _ : state) {
        load.sched.schedule(&target, "step", 2.5, [] {});
        load.sched.unschedule(&target, "step");
    }
}
BENCHMARK(BM_ScheduleAndUnschedule);

// Replacing a tween of a target (the common "tween again on every click" case).
void BM_ReplaceTween(benchmark::State& state) {
    Load load(0, 1'000, false);
    int target = 0;
    double x = 0.0;
    for (auto _ : state)
        load.sched.tween(&target, 0.5).prop(rt::TweenProperty{"x", [&x] { return x; }, [&x](double v) { x = v; }, 1.0});
}
BENCHMARK(BM_ReplaceTween);

} // namespace

BENCHMARK_MAIN();
