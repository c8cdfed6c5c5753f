// Frame cost of the real battle screen in play: the generated background, all sixteen fields taken
// by pieces of both sides, seven cards in the hand, seven card backs, the widgets and the running
// turn timer. Drawn whole, and as the game draws it (a frame of time passing with the timer and a
// hand card's tween, one piece's move or an attack running), at the design size (768 x 1024) and at
// the window the app places on a 1080-pixel desktop (714 x 952); the argument is the window height.
// The BM_BattleWindow* ones send the frame to a window as well (on SDL's dummy video driver).
// "copies" is each frame's time as a multiple of a 768 x 1024 x 4 frame copy measured just before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

#include "FrameCopy.hpp"

#include <cmath>

namespace {

using FullBattle = kvtest::FullBoard;

// The 90th percentile of the repetitions, reported beside the median.
double p90(const std::vector<double>& v) { return percentile(v, 0.9); }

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
    const double copy = framecopy::measureMs();
    FullBattle fb;
    if (!placeWindow(state, fb)) return;
    rt::Stage& stage = fb.b.client.stage;
    rt::BitmapData target(stage.windowWidth(), stage.windowHeight());
    for (auto _ : state) {
        stage.markDirty();
        stage.renderIfNeeded(target);
        benchmark::ClobberMemory();
    }
    framecopy::reportCopies(state, copy);
}
BENCHMARK(BM_BattleFrameFullBoardAndHand)
    ->Arg(1024)
    ->Arg(952)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ComputeStatistics("p90", p90)
    ->ReportAggregatesOnly(true);

// Frames of 1/40 s of play, each drawn as far as it changed, with `before` run ahead of each one:
// the clock moves (the turn timer runs) and the frame is drawn. Reports "copies", "area" (the mean
// share of the window drawn) and "drawn" (the share of frames that drew anything).
void partFrames(benchmark::State& state, FullBattle& fb, double copy, const std::function<void()>& before) {
    rt::Stage& stage = fb.b.client.stage;
    rt::BitmapData target(stage.windowWidth(), stage.windowHeight());
    stage.renderIfNeeded(target);
    double area = 0;
    int drawn = 0;
    const double window = double(stage.windowWidth()) * stage.windowHeight();
    for (auto _ : state) {
        before();
        fb.b.advance(1.0 / 40);
        if (stage.renderIfNeeded(target)) {
            ++drawn;
            for (const rt::Rect& r : stage.lastDrawnArea()) area += r.w * r.h / window;
        }
        benchmark::ClobberMemory();
    }
    framecopy::reportCopies(state, copy);
    state.counters["area"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
    state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
}

// Starts `tween` on `node` whenever the last one has ended, `out` telling which way it goes.
std::function<void()> toAndFro(rt::Scheduler& sched, rt::DisplayObject& node,
                               std::function<void(rt::DisplayObject&, bool out)> tween) {
    return [&sched, &node, tween = std::move(tween), out = true]() mutable {
        if (sched.isTweening(&node)) return;
        tween(node, out);
        out = !out;
    };
}

// The full board while an attack runs: the tweens of the lunge, the recoil, the hit marker and the
// redraws step. A new attack starts whenever the last one has ended, so every frame has one running.
void BM_BattleFrameWithFight(benchmark::State& state) {
    const double copy = framecopy::measureMs();
    FullBattle fb;
    if (!placeWindow(state, fb)) return;
    unsigned fights = 0;
    if (!fb.startFight()) {
        state.SkipWithError("no pieces to fight");
        return;
    }
    ++fights;
    double sinceStart = 0;
    partFrames(state, fb, copy, [&] {
        if (sinceStart >= 1.0 && fb.startFight()) {
            ++fights;
            sinceStart = 0;
        }
        sinceStart += 1.0 / 40;
    });
    state.counters["fights"] = fights;
}
BENCHMARK(BM_BattleFrameWithFight)
    ->Arg(1024)
    ->Arg(952)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ComputeStatistics("p90", p90)
    ->ReportAggregatesOnly(true);

// The own piece on field 9 glides to the side and back without end.
void BM_BattleFrameOnePieceMoves(benchmark::State& state) {
    const double copy = framecopy::measureMs();
    FullBattle fb;
    if (!placeWindow(state, fb)) return;
    McMini* piece = fb.b.game().fields_array[9]->mini_mc.get();
    if (!piece) {
        state.SkipWithError("no piece on field 9");
        return;
    }
    rt::Scheduler& sched = fb.b.client.sched;
    const double restX = piece->x();
    partFrames(state, fb, copy, toAndFro(sched, *piece, [&sched, restX](rt::DisplayObject& n, bool out) {
                   rt::tweenOf(sched, n, 0.5).x(out ? restX + 75 : restX).ease(rt::Ease::QuadInOut);
               }));
}
BENCHMARK(BM_BattleFrameOnePieceMoves)
    ->Arg(1024)
    ->Arg(952)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ComputeStatistics("p90", p90)
    ->ReportAggregatesOnly(true);

// A hand card rises and sinks without end.
void BM_BattleFrameTimerAndCardTween(benchmark::State& state) {
    const double copy = framecopy::measureMs();
    FullBattle fb;
    if (!placeWindow(state, fb)) return;
    rt::Scheduler& sched = fb.b.client.sched;
    McCard& card = *fb.b.game().handCards().front();
    const double restY = card.y();
    partFrames(state, fb, copy, toAndFro(sched, card, [&sched, restY](rt::DisplayObject& n, bool out) {
                   rt::tweenOf(sched, n, 0.4).y(out ? restY - 40 : restY).ease(rt::Ease::QuadInOut);
               }));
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
    const double copy = framecopy::measureMs();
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
    framecopy::reportCopies(state, copy);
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
    const double copy = framecopy::measureMs();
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
    framecopy::reportCopies(state, copy);
}
BENCHMARK(BM_BattleWindowFrameWhole)
    ->ArgsProduct({{1024, 952}, {benchwindow::kSurface, benchwindow::kRenderer}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ComputeStatistics("p90", p90)
    ->ReportAggregatesOnly(true);

void BM_FullFrameMemcpy(benchmark::State& state) { framecopy::BM_FullFrameMemcpy(state); }
BENCHMARK(BM_FullFrameMemcpy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
BENCHMARK_MAIN();
