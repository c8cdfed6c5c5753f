// The battle screen drawn frame by frame only where it changed shows what a whole frame shows,
// while pieces fight, fall, throw and move and the hand and the timer run; a frame with only a
// fight running draws a small part of the window. With KV_SCREENSHOT_DIR set, the last frames
// are kept there for a person to look at.
#include "FullBoard.hpp"
#include "../support/Screenshots.hpp"

#include "runtime/BitmapData.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using kvtest::FullBoard;

// Pixels of two pictures of one size that differ by more than `levels` in a channel.
struct Difference {
    int pixels = 0, x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    std::string where() const {
        return std::to_string(pixels) + " pixels in x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " +
               std::to_string(y0) + ".." + std::to_string(y1);
    }
};
Difference differing(const rt::BitmapData& a, const rt::BitmapData& b, int levels) {
    Difference d{0, a.width(), a.height(), -1, -1};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            bool off = false;
            for (int shift = 0; shift < 32; shift += 8)
                off = off || std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > levels;
            if (!off) continue;
            ++d.pixels;
            d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y), d.x1 = std::max(d.x1, x), d.y1 = std::max(d.y1, y);
        }
    return d;
}

struct Play {
    const char* name;
    std::function<void(FullBoard&)> start;
};

class FrameArea : public ::testing::TestWithParam<Play> {};

// Every frame of 1.6 s of play is drawn in part into the window's target; every fourth one is
// checked against the whole frame drawn anew. Cairo cuts a shape's outline at the edge of what it
// draws, so an edge that crosses a redrawn rectangle may come out a few levels of 255 apart, and
// the tip of a sharp corner a little more; anything left behind or missing is far more.
TEST_P(FrameArea, PartFramesEqualWholeFrames) {
    FullBoard fb;
    rt::Stage& stage = fb.b.client.stage;
    stage.setWindowSize(714, 952);  // the desktop window: design units fall between pixels
    rt::BitmapData window(stage.windowWidth(), stage.windowHeight());
    stage.renderIfNeeded(window);
    GetParam().start(fb);
    double largest = 0;
    for (int frame = 1; frame <= 64; ++frame) {
        fb.b.advance(1.0 / 40);
        if (!stage.renderIfNeeded(window)) continue;
        double share = 0;
        for (const rt::Rect& r : stage.lastDrawnArea()) share += r.w * r.h;
        largest = std::max(largest, share / (double(stage.windowWidth()) * stage.windowHeight()));
        if (frame % 4) continue;
        rt::BitmapData whole(stage.windowWidth(), stage.windowHeight());
        stage.renderTo(whole);
        const Difference slight = differing(window, whole, 4), clear = differing(window, whole, 32);
        ASSERT_LE(slight.pixels, 8) << "frame " << frame << ": " << slight.where();
        ASSERT_EQ(clear.pixels, 0) << "frame " << frame << ": " << clear.where();
        stage.renderTo(window);  // the window's target holds the last frame again
    }
    ASSERT_TRUE(window.savePng(kvtest::shotPath(fb.b.client.dataDir, std::string("frame-area-") + GetParam().name + ".png")));
    if (std::string(GetParam().name) == "Fight") EXPECT_LT(largest, 0.4) << "a fight redraws the whole board";
}

INSTANTIATE_TEST_SUITE_P(
    Battle, FrameArea,
    ::testing::Values(
        Play{"Fight", [](FullBoard& fb) { ASSERT_TRUE(fb.startFight()); }},
        Play{"FightToDeath",
             [](FullBoard& fb) {
                 McGame& g = fb.b.game();
                 McMini* t = g.fields_array[5]->mini_mc.get();
                 ASSERT_TRUE(t);
                 t->updateParams("", 0, "sub", t->health() > 1 ? t->health() - 1 : 0);
                 g.fields_array[9]->mini_mc->actionCount = 0;
                 g.fields_array[9]->mini_mc->fight(g.fields_array[5].get());
             }},
        Play{"Explosion", [](FullBoard& fb) { fb.b.game().fields_array[15]->mini_mc->startBoom(); }},
        Play{"HandCardRises",
             [](FullBoard& fb) {
                 McCard& c = *fb.b.game().handCards().front();
                 rt::tweenOf(fb.b.client.sched, c, 0.5).y(c.y() - 37.3).rotation(8).ease(rt::Ease::QuadInOut);
             }}),
    [](const ::testing::TestParamInfo<Play>& i) { return std::string(i.param.name); });

}  // namespace
