/*
 * Tests how a stage fits its design area into a window: one scale for both axes, the smaller of
 * the two ratios, with the surplus split evenly on both sides. A table of window sizes gives the
 * expected scale and visible rectangle, and windowToStage must agree with that rectangle at the
 * corner and the centre.
 */
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

using namespace rt;

namespace {

struct FitCase {
    const char* name;
    int w, h;
    double scale;
    Rect visible;  // window rectangle in design units
};

class StageFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(StageFit, ScalesWholeAndCentres) {
    const FitCase& c = GetParam();
    Stage stage;  // 768 x 1024
    stage.setWindowSize(c.w, c.h);
    EXPECT_EQ(stage.windowWidth(), c.w);
    EXPECT_EQ(stage.windowHeight(), c.h);
    EXPECT_NEAR(stage.fitScale(), c.scale, 1e-12);
    Rect v = stage.visibleArea();
    EXPECT_NEAR(v.x, c.visible.x, 1e-9);
    EXPECT_NEAR(v.y, c.visible.y, 1e-9);
    EXPECT_NEAR(v.w, c.visible.w, 1e-9);
    EXPECT_NEAR(v.h, c.visible.h, 1e-9);
    // The window's corners are the visible area's corners; the design area's centre is the window's.
    Point tl = stage.windowToStage(0, 0);
    EXPECT_NEAR(tl.x, c.visible.x, 1e-9);
    EXPECT_NEAR(tl.y, c.visible.y, 1e-9);
    Point mid = stage.windowToStage(c.w / 2.0, c.h / 2.0);
    EXPECT_NEAR(mid.x, 384, 1e-9);
    EXPECT_NEAR(mid.y, 512, 1e-9);
}

// For 1080 x 2340 the ratios are 1.40625 and about 2.29, so the width decides. The window is then
// 2340 / 1.40625 = 1664 units high, 640 more than the design, and y starts at -320. The names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Windows, StageFit,
    ::testing::Values(FitCase{"designSize", 768, 1024, 1.0, {0, 0, 768, 1024}},
                      FitCase{"halfSize", 384, 512, 0.5, {0, 0, 768, 1024}},
                      FitCase{"wideWindowBarsLeftRight", 1536, 1024, 1.0, {-384, 0, 1536, 1024}},
                      FitCase{"tallPhone", 768, 1366, 1.0, {0, -171, 768, 1366}},
                      FitCase{"tallPhoneSmall", 1080, 2340, 1080.0 / 768.0, {0, -(2340 / (1080.0 / 768.0) - 1024) / 2,
                                                                              768, 2340 / (1080.0 / 768.0)}},
                      FitCase{"landscapeDesktop", 1920, 1080, 1080.0 / 1024.0,
                              {-(1920 / (1080.0 / 1024.0) - 768) / 2, 0, 1920 / (1080.0 / 1024.0), 1024}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StageFit, DefaultWindowIsTheDesignSize) {
    Stage stage(480, 320);
    EXPECT_EQ(stage.windowWidth(), 480);
    EXPECT_EQ(stage.windowHeight(), 320);
    EXPECT_DOUBLE_EQ(stage.fitScale(), 1.0);
    EXPECT_EQ(stage.stage(), &stage);
}

TEST(StageFit, DegenerateWindowKeepsAUsableScale) {
    Stage stage;
    // A plain fit would give a zero or negative scale here, and converting window points to design
    // units divides by it.
    stage.setWindowSize(0, -5);
    EXPECT_GT(stage.fitScale(), 0.0);
    Point p = stage.windowToStage(0, 0);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

} // namespace
