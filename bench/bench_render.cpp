// Frame costs of a battle-sized scene, beside a plain full-frame memory copy. Each frame benchmark
// runs at the design size (768 x 1024, scale 1) and at the window the app places on a 1080-pixel
// desktop (714 x 952: desktop height - 128, scaled to fit); the argument is the window height. The
// BM_Window* ones send the frame to a window as well (on SDL's dummy video driver). "copies" is each
// frame's time as a multiple of a 768 x 1024 x 4 frame copy measured just before.
#include "WindowFrame.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include "FrameCopy.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace rt;

namespace {

// A picture painted by code: a gradient body, an optional rounded outline (clear corners), noise.
BitmapDataPtr picture(int w, int h, uint32_t rgb, bool rounded) {
    auto d = BitmapData::create(w, h);
    cairo_t* cr = cairo_create(d->surface());
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(g, 0, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.1, 0.2);
    cairo_set_source(cr, g);
    if (rounded) {
        const double r = std::min(w, h) * 0.12, pi = 3.14159265358979;
        cairo_new_sub_path(cr);
        cairo_arc(cr, w - r, r, r, -pi / 2, 0);
        cairo_arc(cr, w - r, h - r, r, 0, pi / 2);
        cairo_arc(cr, r, h - r, r, pi / 2, pi);
        cairo_arc(cr, r, r, r, pi, 3 * pi / 2);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else {
        cairo_paint(cr);
    }
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    d->markDirty();
    return d;
}

int windowWidthFor(int height) { return static_cast<int>(std::lround(768.0 * height / 1024.0)); }

struct BattleScene {
    Stage stage{768, 1024};
    BitmapData frame;
    std::vector<std::shared_ptr<Bitmap>> pieces, cards;
    std::vector<std::shared_ptr<TextField>> texts;

    explicit BattleScene(int windowHeight) : frame(windowWidthFor(windowHeight), windowHeight) {
        stage.setWindowSize(windowWidthFor(windowHeight), windowHeight);
        stage.addChild(std::make_shared<Bitmap>(picture(768, 1024, 0x335577, false)));
        for (int i = 0; i < 16; ++i) {
            auto p = std::make_shared<Bitmap>(picture(130, 150, 0x40A0FF + i * 0x0A0000, true));
            p->setPosition(40 + (i % 4) * 170, 200 + (i / 4) * 160);
            stage.addChild(p);
            pieces.push_back(p);
        }
        for (int i = 0; i < 7; ++i) {
            auto c = std::make_shared<Bitmap>(picture(330, 480, 0xC08040, true));
            c->setScale(0.32);
            c->setPosition(10 + i * 108, 850);
            stage.addChild(c);
            cards.push_back(c);
        }
        for (int i = 0; i < 30; ++i) {
            auto t = std::make_shared<TextField>();
            TextFormat f;
            f.size = 14 + (i % 4) * 4;
            f.color = 0xFFFFFF;
            f.bold = i % 3 == 0;
            t->setFormat(f);
            t->setAutoSize(AutoSize::Left);
            t->setText("Morale " + std::to_string(i * 7) + " ąęł");
            t->setPosition(10 + (i % 5) * 150, 20 + (i / 5) * 28);
            stage.addChild(t);
            texts.push_back(t);
        }
        stage.renderIfNeeded(frame);  // text pictures made once
    }
    // Every piece and card a little elsewhere, at step `t`.
    void moveAll(double t) {
        for (size_t i = 0; i < pieces.size(); ++i)
            pieces[i]->setPosition(40 + (i % 4) * 170 + 10 * std::sin(t + i), 200 + (i / 4) * 160 + 7 * std::cos(t + i));
        for (size_t i = 0; i < cards.size(); ++i) cards[i]->setY(850 + 5 * std::sin(t * 1.3 + i));
    }
};

void BM_FrameBitmapsMove(benchmark::State& state) {
    const double copy = framecopy::measureMs();
    BattleScene s(static_cast<int>(state.range(0)));
    double t = 0;
    for (auto _ : state) {
        t += 0.37;
        s.moveAll(t);
        benchmark::DoNotOptimize(s.stage.renderIfNeeded(s.frame));
    }
    framecopy::reportCopies(state, copy);
}

void BM_FramePiecesRotateAndScale(benchmark::State& state) {
    const double copy = framecopy::measureMs();
    BattleScene s(static_cast<int>(state.range(0)));
    double t = 0;
    for (auto _ : state) {
        t += 0.37;
        for (size_t i = 0; i < s.pieces.size(); ++i) {
            s.pieces[i]->setRotation(std::fmod(t * 40 + i * 13, 360));
            s.pieces[i]->setScale(0.8 + 0.3 * std::sin(t + i));
        }
        benchmark::DoNotOptimize(s.stage.renderIfNeeded(s.frame));
    }
    framecopy::reportCopies(state, copy);
}

// One piece of the sixteen glides between two places, the rest stands still.
void BM_FrameOnePieceMoves(benchmark::State& state) {
    const double copy = framecopy::measureMs();
    BattleScene s(static_cast<int>(state.range(0)));
    double t = 0;
    for (auto _ : state) {
        t += 0.37;
        s.pieces[5]->setPosition(40 + 170 + 30 * std::sin(t), 200 + 160 + 20 * std::cos(t));
        benchmark::DoNotOptimize(s.stage.renderIfNeeded(s.frame));
    }
    framecopy::reportCopies(state, copy);
}

void BM_FrameUnchanged(benchmark::State& state) {
    BattleScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(s.stage.renderIfNeeded(s.frame));
}

void BM_FullFrameMemcpy(benchmark::State& state) { framecopy::BM_FullFrameMemcpy(state); }

// Frames drawn and sent to a window (the second argument: 0 its own surface, 1 SDL's software
// renderer) while `change` moves the scene at each step; "sent": the mean share of the window sent.
template <class Change>
void windowFrames(benchmark::State& state, Change change) {
    const double copy = framecopy::measureMs();
    BattleScene s(static_cast<int>(state.range(0)));
    benchwindow::WindowFrame w(s.stage, state.range(1));
    if (!w) return state.SkipWithError("no window on the dummy video driver");
    double t = 0, sent = 0;
    for (auto _ : state) {
        t += 0.37;
        change(s, t);
        sent += w.present();
    }
    benchwindow::report(state, sent, state.range(1));
    framecopy::reportCopies(state, copy);
}

// The moving frame of BM_FrameBitmapsMove, sent.
void BM_WindowFrameBitmapsMove(benchmark::State& state) {
    windowFrames(state, [](BattleScene& s, double t) { s.moveAll(t); });
}

// One piece moving by a few pixels, sent: the cost follows the small area.
void BM_WindowFrameOnePiece(benchmark::State& state) {
    windowFrames(state, [](BattleScene& s, double t) {
        s.pieces[5]->setPosition(210 + 6 * std::sin(t), 360 + 4 * std::cos(t));
    });
}

// The whole last frame sent again without drawing (an expose): the cost of sending alone.
void BM_WindowSendWhole(benchmark::State& state) {
    const double copy = framecopy::measureMs();
    BattleScene s(static_cast<int>(state.range(0)));
    benchwindow::WindowFrame w(s.stage, state.range(1));
    if (!w) return state.SkipWithError("no window on the dummy video driver");
    for (auto _ : state) w.resend();
    benchwindow::report(state, double(state.iterations()), state.range(1));
    framecopy::reportCopies(state, copy);
}

void BM_TextRelayoutAndDraw(benchmark::State& state) {
    const double copy = framecopy::measureMs();
    BattleScene s(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        s.texts[0]->setText("Morale " + std::to_string(n++));
        benchmark::DoNotOptimize(s.stage.renderIfNeeded(s.frame));
    }
    framecopy::reportCopies(state, copy);
}

}  // namespace

BENCHMARK(BM_FrameBitmapsMove)->Arg(1024)->Arg(952)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameOnePieceMoves)->Arg(1024)->Arg(952)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FramePiecesRotateAndScale)->Arg(1024)->Arg(952)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TextRelayoutAndDraw)->Arg(1024)->Arg(952)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameUnchanged)->Arg(1024)->Arg(952)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FullFrameMemcpy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowFrameBitmapsMove)
    ->ArgsProduct({{1024, 952}, {benchwindow::kSurface, benchwindow::kRenderer}})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowFrameOnePiece)
    ->ArgsProduct({{1024, 952}, {benchwindow::kSurface, benchwindow::kRenderer}})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowSendWhole)
    ->ArgsProduct({{1024, 952}, {benchwindow::kSurface, benchwindow::kRenderer}})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
