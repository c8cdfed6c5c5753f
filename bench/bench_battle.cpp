// Frame cost of the real battle screen in play: the generated background, all sixteen fields taken
// by pieces of both sides, seven cards in the hand, seven card backs, the widgets and the running
// turn timer. Drawn whole, and as the game draws it (a frame of time passing with the timer and a
// hand card's tween running), at the design size (768 x 1024) and at the window the app places on a
// 1080-pixel desktop (714 x 952); the argument is the window height. The BM_BattleWindow* ones send
// the frame to a window as well (on SDL's dummy video driver).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <memory>
#include <string>

#include "WindowFrame.hpp"
#include "battle/FullBoard.hpp"

#include "core/McExtImg.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "pieces/McCard.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/NodeTween.hpp"

#include <cmath>

namespace {

using FullBattle = kvtest::FullBoard;

// The 90th percentile of the repetitions, reported beside the median.
double p90(const std::vector<double>& v) {
    if (v.empty()) return 0;
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, static_cast<size_t>(0.9 * double(s.size() - 1) + 0.5))];
}

bool placeWindow(benchmark::State& state, FullBattle& fb) {
    const int h = static_cast<int>(state.range(0));
    fb.b.client.stage.setWindowSize(static_cast<int>(std::lround(768.0 * h / 1024.0)), h);
    if (fb.b.game().handCount() != 7 || fb.b.game().reverse_array.size() != 7) {
        state.SkipWithError("the scene is not full");
        return false;
    }
    return true;
}

void BM_BattleFrameFullBoardAndHand(benchmark::State& state) {
    FullBattle fb;
    if (!placeWindow(state, fb)) return;
    rt::Stage& stage = fb.b.client.stage;
    rt::BitmapData target(stage.windowWidth(), stage.windowHeight());
    for (auto _ : state) {
        stage.markDirty();
        stage.renderIfNeeded(target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BattleFrameFullBoardAndHand)
    ->Arg(1024)
    ->Arg(952)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ComputeStatistics("p90", p90)
    ->ReportAggregatesOnly(true);

// One frame of the full board while an attack runs: the clock moves 1/40 s, the tweens of the lunge,
// the recoil, the hit marker and the redraws step, and the frame is drawn as far as it changed
// ("area": the mean share of the window drawn). A new attack starts whenever the last one has
// ended, so every frame has one running.
void BM_BattleFrameWithFight(benchmark::State& state) {
    FullBattle fb;
    if (!placeWindow(state, fb)) return;
    rt::Stage& stage = fb.b.client.stage;
    rt::BitmapData target(stage.windowWidth(), stage.windowHeight());
    unsigned fights = 0;
    auto startFight = [&] {
        if (!fb.startFight()) return false;
        ++fights;
        return true;
    };
    if (!startFight()) {
        state.SkipWithError("no pieces to fight");
        return;
    }
    double sinceStart = 0, area = 0;
    const double window = double(stage.windowWidth()) * stage.windowHeight();
    for (auto _ : state) {
        if (sinceStart >= 1.0) {
            startFight();
            sinceStart = 0;
        }
        fb.b.advance(1.0 / 40);
        sinceStart += 1.0 / 40;
        if (stage.renderIfNeeded(target))
            for (const rt::Rect& r : stage.lastDrawnArea()) area += r.w * r.h / window;
        benchmark::ClobberMemory();
    }
    state.counters["fights"] = fights;
    state.counters["area"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleFrameWithFight)
    ->Arg(1024)
    ->Arg(952)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ComputeStatistics("p90", p90)
    ->ReportAggregatesOnly(true);

// One 1/40 s frame of play: the clock moves (the turn timer runs), a hand card rises and sinks
// without end, and the frame is drawn as far as it changed.
void BM_BattleFrameTimerAndCardTween(benchmark::State& state) {
    FullBattle fb;
    if (!placeWindow(state, fb)) return;
    rt::Stage& stage = fb.b.client.stage;
    rt::Scheduler& sched = fb.b.client.sched;
    McCard& card = *fb.b.game().handCards().front();
    const double restY = card.y();
    bool up = true;
    rt::BitmapData target(stage.windowWidth(), stage.windowHeight());
    stage.renderIfNeeded(target);
    int drawn = 0;
    for (auto _ : state) {
        if (!sched.isTweening(&card)) {
            rt::tweenOf(sched, card, 0.4).y(up ? restY - 40 : restY).ease(rt::Ease::QuadInOut);
            up = !up;
        }
        fb.b.advance(1.0 / 40.0);
        drawn += stage.renderIfNeeded(target);
        benchmark::ClobberMemory();
    }
    state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleFrameTimerAndCardTween)
    ->Arg(1024)
    ->Arg(952)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ComputeStatistics("p90", p90)
    ->ReportAggregatesOnly(true);

// BM_BattleFrameTimerAndCardTween drawn and sent to a window (the second argument: 0 its own
// surface, 1 SDL's software renderer), on SDL's dummy video driver; "sent": the mean share sent.
void BM_BattleWindowFrameTimerAndCardTween(benchmark::State& state) {
    FullBattle fb;
    if (!placeWindow(state, fb)) return;
    rt::Stage& stage = fb.b.client.stage;
    rt::Scheduler& sched = fb.b.client.sched;
    benchwindow::WindowFrame w(stage, state.range(1));
    if (!w) return state.SkipWithError("no window on the dummy video driver");
    McCard& card = *fb.b.game().handCards().front();
    const double restY = card.y();
    bool up = true;
    double sent = 0;
    for (auto _ : state) {
        if (!sched.isTweening(&card)) {
            rt::tweenOf(sched, card, 0.4).y(up ? restY - 40 : restY).ease(rt::Ease::QuadInOut);
            up = !up;
        }
        fb.b.advance(1.0 / 40.0);
        sent += w.present();
    }
    benchwindow::report(state, sent, state.range(1));
}
BENCHMARK(BM_BattleWindowFrameTimerAndCardTween)
    ->ArgsProduct({{1024, 952}, {benchwindow::kSurface, benchwindow::kRenderer}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ComputeStatistics("p90", p90)
    ->ReportAggregatesOnly(true);

// The whole board drawn anew and sent (a resize or the first frame).
void BM_BattleWindowFrameWhole(benchmark::State& state) {
    FullBattle fb;
    if (!placeWindow(state, fb)) return;
    rt::Stage& stage = fb.b.client.stage;
    benchwindow::WindowFrame w(stage, state.range(1));
    if (!w) return state.SkipWithError("no window on the dummy video driver");
    double sent = 0;
    for (auto _ : state) {
        stage.markDirty();
        sent += w.present();
    }
    benchwindow::report(state, sent, state.range(1));
}
BENCHMARK(BM_BattleWindowFrameWhole)
    ->ArgsProduct({{1024, 952}, {benchwindow::kSurface, benchwindow::kRenderer}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ComputeStatistics("p90", p90)
    ->ReportAggregatesOnly(true);

using benchwindow::BM_FullFrameMemcpy;
BENCHMARK(BM_FullFrameMemcpy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
BENCHMARK_MAIN();
