#pragma once
// The reference of the frame benchmarks: one copy of a 768 x 1024 x 4 frame, as memcpy does it.
// The machine is shared, so frame costs are reported as multiples of it, measured in the same run.
#include "Percentile.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace framecopy {

constexpr size_t kFrameBytes = 768 * 1024 * 4;

// This thread's CPU time in milliseconds (the frame benchmarks report CPU time too).
inline double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The median of `n` timed copies, in milliseconds of CPU time.
inline double measureMs(int n = 100) {
    std::vector<unsigned char> from(kFrameBytes, 7), to(kFrameBytes);
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        const double t0 = cpuMs();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        ms.push_back(cpuMs() - t0);
    }
    return percentile(ms, 0.5);
}

// Sets the counter "copies": the CPU time of one iteration as a multiple of a frame copy measured
// just before this run of the benchmark (shown as a rate inverted, with an "s"). Call once, after
// the timed loop.
inline void reportCopies(benchmark::State& state, double copyMs) {
    state.counters["copies"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * copyMs / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

inline void BM_FullFrameMemcpy(benchmark::State& state) {
    std::vector<unsigned char> a(kFrameBytes, 7), b(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace framecopy
