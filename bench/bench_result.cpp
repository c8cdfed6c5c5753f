// Costs of the result screen: opening it (the battle's picture of 768 x 1366 taken, the duel's
// experience stored and reported), a frame while the blurred picture fades in, and a frame while
// the level bar fills over it (the blurred picture kept, only the bar and the texts drawn anew),
// at the design size (768 x 1024) and in the window placed on a 1080-pixel desktop (714 x 952);
// the argument is the window height. "copies" is each frame's time as a multiple of a
// 768 x 1024 x 4 frame copy measured just before.
#include <benchmark/benchmark.h>

#include "result/ResultFixture.hpp"

#include "core/McExtImg.hpp"
#include "runtime/BitmapData.hpp"

#include "FrameCopy.hpp"

#include <cmath>

namespace {

struct ResultScene {
    kvtest::ResultClient r{kvtest::ResultSetup{"WIN 10", 2, true}};
    ResultScene() {
        r.game().imgBg->imgLoad("content/bg-game.rys");
        kvtest::putPiece(r.main(), "c3", 9);
        kvtest::putPiece(r.main(), "d2", 5, true);
        r.advance(0.5);
        r.gc().nrDeck = 0;
    }
    void open() {
        r.game().setVisible(true);
        r.gr().show("win", 66, 0);
    }
};

void BM_ResultShow(benchmark::State& state) {
    ResultScene s;
    for (auto _ : state) {
        s.open();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResultShow)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// One frame of 1/40 s at `offset` seconds after the show, the screen drawn as the game draws it.
void frameAt(benchmark::State& state, double offset) {
    const double copy = framecopy::measureMs();
    ResultScene s;
    s.r.so().setExp(100);
    s.r.gr().kill = 20;
    rt::Stage& stage = s.r.client.stage;
    const int h = static_cast<int>(state.range(0));
    stage.setWindowSize(static_cast<int>(std::lround(768.0 * h / 1024.0)), h);
    rt::BitmapData target(stage.windowWidth(), stage.windowHeight());
    s.open();
    s.r.advance(offset);
    stage.renderIfNeeded(target);
    double t = offset;
    for (auto _ : state) {
        if (t > offset + 1.0) {  // start the same stretch again
            state.PauseTiming();
            s.open();
            s.r.advance(offset);
            stage.renderIfNeeded(target);
            t = offset;
            state.ResumeTiming();
        }
        s.r.advance(1.0 / 40);
        t += 1.0 / 40;
        stage.renderIfNeeded(target);
        benchmark::ClobberMemory();
    }
    framecopy::reportCopies(state, copy);
}

void BM_ResultFrameBlurFading(benchmark::State& state) { frameAt(state, 0.2); }
void BM_ResultFrameLevelBarFilling(benchmark::State& state) { frameAt(state, 1.25); }
BENCHMARK(BM_ResultFrameBlurFading)->Arg(1024)->Arg(952)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ResultFrameLevelBarFilling)->Arg(1024)->Arg(952)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FullFrameMemcpy(benchmark::State& state) { framecopy::BM_FullFrameMemcpy(state); }
BENCHMARK(BM_FullFrameMemcpy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
