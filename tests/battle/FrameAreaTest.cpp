// The battle screen drawn frame by frame only where it changed shows what a whole frame shows,
// while pieces fight, fall, throw and move and the hand and the timer run; a frame with only a
// fight running draws a small part of the window. Its scaled pictures, kept where they stand,
// show what pictures filtered anew at every frame show. With KV_SCREENSHOT_DIR set, the last frames
// are kept there for a person to look at.
#include "FullBoard.hpp"
#include "../support/PixelDifference.hpp"
#include "../support/Screenshots.hpp"

#include "runtime/BitmapData.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using kvtest::Difference;
using kvtest::differing;
using kvtest::FullBoard;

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

namespace {

// The whole board at the design size and in the placed desktop window, drawn from kept pictures
// (the second frame), against every picture filtered anew: within the part frames' tolerance.
TEST(KeptPictures, ShowWhatPicturesFilteredAnewShowOnTheBattleScreen) {
    for (const int height : {1024, 952}) {
        FullBoard fb;
        rt::Stage& stage = fb.b.client.stage;
        stage.setWindowSize(static_cast<int>(std::lround(768.0 * height / 1024.0)), height);
        rt::BitmapData window(stage.windowWidth(), stage.windowHeight());
        stage.renderTo(window);
        stage.renderTo(window);
        EXPECT_GT(stage.scaledPictures().kept(), 10u) << height;
        const rt::BitmapDataPtr anew = kvtest::sampledAnew(stage);
        const Difference slight = differing(window, *anew, 4), clear = differing(window, *anew, 32);
        EXPECT_LE(slight.pixels, 8) << height << ": " << slight.where();
        EXPECT_EQ(clear.pixels, 0) << height << ": " << clear.where();
    }
}

}  // namespace
