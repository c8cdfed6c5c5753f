// Our own work in the start-up: the chain from the stage addition to step 10 on the virtual clock,
// so the chain's own delays (2.5 s, 0.1 s, 0.5 s and the intro) cost nothing here and what is
// measured is building the services and screens, opening the store, parsing cards.xml and
// decoding the intro's pictures.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/TestClient.hpp"

// Runs start-up to the home screen in frame-sized steps, as the app loop does.
static void startToHome(kvtest::TestClient& c) {
    c.start();
    while (c.main->initStep < 10) c.clock.advanceFrames(0.25);
}

// A fresh client for each timed round, made and dropped outside the timing.
static kvtest::TestClient& freshClient(benchmark::State& state, std::unique_ptr<kvtest::TestClient>& c) {
    state.PauseTiming();
    c.reset();
    c = std::make_unique<kvtest::TestClient>();
    c->seedAcceptedWarning();
    state.ResumeTiming();
    return *c;
}

static void BM_StartupToHome(benchmark::State& state) {
    std::unique_ptr<kvtest::TestClient> c;
    for (auto _ : state) {
        startToHome(freshClient(state, c));
        benchmark::DoNotOptimize(c->main->home_mc);
    }
}
BENCHMARK(BM_StartupToHome)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same, and the home screen's first frame drawn: work that start-up leaves to the first use
// (a text laid out when first drawn) is counted here.
static void BM_StartupToFirstFrame(benchmark::State& state) {
    std::unique_ptr<kvtest::TestClient> c;
    for (auto _ : state) {
        startToHome(freshClient(state, c));
        rt::BitmapData target(c->stage.windowWidth(), c->stage.windowHeight());
        c->stage.renderTo(target);
        benchmark::DoNotOptimize(target.surface());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_FirstFrameOfHome(benchmark::State& state) {
    kvtest::TestClient c;
    c.seedAcceptedWarning();
    startToHome(c);
    rt::BitmapData target(c.stage.windowWidth(), c.stage.windowHeight());
    for (auto _ : state) {
        c.stage.markDirty();
        c.stage.renderIfNeeded(target);
    }
}
BENCHMARK(BM_FirstFrameOfHome)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
