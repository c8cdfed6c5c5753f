// Screen metrics of step 1 and the desktop window placement of step 2.
#include "support/TestClient.hpp"

#include <gtest/gtest.h>

using kvtest::ClientSetup;
using kvtest::TestClient;

// Checks the arithmetic of screenMetrics and windowPlacement on plain numbers, then starts clients
// to see that the same results reach Main's fields and the window. start() runs steps 1 and 2 by
// itself, so those tests read the values without advancing the clock. With autoStart off no step
// runs, which leaves just the platform facts and the direct setters to test.
TEST(ScreenMetrics, Table) {
    struct Row { bool win; int w, h; int usedH, heightMod, yBottom; double dif169; };
    // The rows follow from a 768 x 1024 design. For 720 x 1280 the height scales to 1280 * 768 /
    // 720 = 1365.3; half of the surplus over 1024 is 170.7, so heightMod is 171 and yBottom 1024 +
    // 171 = 1195. dif169 fits width / used height less about 0.5622, not below 0: 800 / 1280 =
    // 0.625 gives 0.0628.
    const Row rows[] = {
        {true, 768, 1024, 1024, 0, 1024, 0.1878},
        {true, 1920, 1080, 1024, 0, 1024, 0.1878},   // the desktop always uses the design size
        {false, 720, 1280, 1280, 171, 1195, 0.0003}, // 1.7778 is not above 1.78
        {false, 800, 1280, 1280, 102, 1126, 0.0628},
        {false, 500, 1000, 960, 225, 1249, 0.0},     // H / W = 2: 0.96 of H
        {false, 1000, 1780, 1780, 172, 1196, 0.0},   // exactly 1.78 is kept
        {false, 1000, 1781, 1709, 144, 1168, 0.0229},  // just above: cut toward zero
        {false, 1536, 2048, 2048, 0, 1024, 0.1878},  // 3:4 tablet
        {false, 1024, 768, 768, 0, 1024, 0.7711},    // never negative
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        Main::Metrics m = Main::screenMetrics(r.win, r.w, r.h);
        EXPECT_EQ(m.noScaleHeight, r.usedH);
        EXPECT_EQ(m.heightMod, r.heightMod);
        EXPECT_EQ(m.yBottom, r.yBottom);
        EXPECT_NEAR(m.dif169, r.dif169, 5e-5);
    }
}

TEST(ScreenMetrics, StepOneSetsThemAndTheSplashStandsAtATwoAndAHalfth) {
    ClientSetup s;
    s.platform = "AND 13";
    s.screenWidth = 720;
    s.screenHeight = 1280;
    TestClient c(s);
    Main& m = c.start();
    EXPECT_FALSE(m.isWin);
    EXPECT_EQ(m.os, "and");
    // The same screen as the third row of the table, so a change to the formula has to be made in
    // both places.
    EXPECT_EQ(m.heightMod, 171);
    EXPECT_EQ(m.yBottom, 1195);
    ASSERT_NE(m.splashscreen_mc, nullptr);
    EXPECT_DOUBLE_EQ(m.splashscreen_mc->x(), 384);
    EXPECT_DOUBLE_EQ(m.splashscreen_mc->y(), 478);  // round(1195 / 2.5)
    EXPECT_TRUE(c.placements.empty());             // only the desktop places its window
}

TEST(WindowPlacement, SmallScreensSizeTheWindowAndEveryScreenCentresIt) {
    // A 768 high screen gives a 640 high window. Centring then yields y = (768 - 640) / 2 = 64 and
    // x = (1366 - 473.67) / 2 = 446.16.
    Main::WindowRect r = Main::windowPlacement(1366, 768, 768, 1024, 768, 1024);
    EXPECT_NEAR(r.height, 640, 1e-9);
    EXPECT_NEAR(r.width, 473.67, 0.01);
    EXPECT_NEAR(r.x, 446.16, 0.01);
    EXPECT_NEAR(r.y, 64, 1e-9);
    Main::WindowRect big = Main::windowPlacement(1920, 1200, 700, 900, 768, 1024);  // 1200 high keeps its size
    EXPECT_DOUBLE_EQ(big.width, 700);
    EXPECT_DOUBLE_EQ(big.height, 900);
    EXPECT_DOUBLE_EQ(big.x, 610);
    EXPECT_DOUBLE_EQ(big.y, 150);
}

TEST(WindowPlacement, TheDesktopPlacesItsWindowOnceAtStepTwo) {
    TestClient c;  // a 1366 x 768 desktop
    Main& m = c.start();
    EXPECT_TRUE(m.isWin);
    EXPECT_EQ(m.os, "win");
    ASSERT_EQ(c.placements.size(), 1u);
    EXPECT_NEAR(c.placements[0].h, 640, 1e-9);
    EXPECT_NEAR(c.placements[0].x, 446.16, 0.01);
    // Lets the later steps run, to show that none of them places the window again.
    c.advance(5);
    EXPECT_EQ(c.placements.size(), 1u);
}

TEST(DeviceFacts, PlatformAndLanguage) {
    struct Row { const char* platform; const char* lang; const char* os; bool win, ios; unsigned lngOS; };
    // A platform that is neither Windows nor iOS counts as "and", as the Linux row shows, and a
    // language other than "pl" gives 2.
    const Row rows[] = {
        {"WIN 10", "pl", "win", true, false, 1},
        {"IOS 17.2", "en", "ios", false, true, 2},
        {"AND 13", "pl-PL", "and", false, false, 2},  // only exactly "pl" is Polish
        {"Linux", "de", "and", false, false, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.platform);
        ClientSetup s;
        s.platform = r.platform;
        s.osLanguage = r.lang;
        s.autoStart = false;
        TestClient c(s);
        Main& m = c.start();
        EXPECT_EQ(m.os, r.os);
        EXPECT_EQ(m.isWin, r.win);
        EXPECT_EQ(m.isIOS, r.ios);
        EXPECT_EQ(m.lngOS, r.lngOS);
        EXPECT_EQ(m.lng, r.lngOS);
        EXPECT_EQ(m.appVer, "1.8.2");
        EXPECT_EQ(m.keepsScreenAwake(), !r.win);
        EXPECT_EQ(m.initStep, 0u);  // without autoStart nothing runs
    }
}

TEST(FrameRate, OnlyHightGivesFortyAndQualityFollowsTheFlag) {
    TestClient::Setup s;
    s.autoStart = false;
    TestClient c(s);
    Main& m = c.start();
    struct Row { const char* mode; int fps; };
    for (const Row& r : {Row{"hight", 40}, Row{"high", 5}, Row{"low", 5}, Row{"", 5}, Row{"HIGHT", 5}}) {
        // Starts from 40 each time, so a 5 afterwards proves that the mode under test was applied
        // and not left over from the row before. The match is exact, in spelling and in case.
        m.setFPS("hight");
        m.setFPS(r.mode);
        EXPECT_EQ(c.stage.frameRate(), r.fps) << r.mode;
    }
    m.sQuality(true);
    EXPECT_EQ(c.stage.quality(), rt::Stage::Quality::Low);
    m.sQuality();
    EXPECT_EQ(c.stage.quality(), rt::Stage::Quality::Medium);
}
