// Activation, deactivation and the background quit, per platform, before and after step 10.
#include "support/TestClient.hpp"

#include "core/McWarning.hpp"
#include "core/Sounds.hpp"
#include "home/McHome.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/McSS.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using kvtest::ClientSetup;
using kvtest::TestClient;

namespace {

// Starts a whole client on a test clock, calls onActivate and onDeactivate by hand, and then reads
// the exit calls, frame rate, banner and analytics. The platform string selects the handling under
// test; phone() pairs it with a 720 x 1280 screen. Tests that need step 10 on a phone seed the
// accepted warning first, since without it the start-up stands at step 7 with the warning up. Each
// test builds its own client, so no state passes between them.
ClientSetup phone(const char* platform) {
    ClientSetup s;
    s.platform = platform;
    s.screenWidth = 720;
    s.screenHeight = 1280;
    return s;
}

// Counts over the whole sound log since the client was made, so a caller compares two counts and
// does not read one as "playing now".
int musicPlays(const TestClient& c) {
    int n = 0;
    for (const auto& e : c.sound.events())
        if (e.what == "play" && e.path.find("aHome") != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST(Lifecycle, BeforeStepTenBackgroundingEndsTheAppOnAndroidOnly) {
    struct Row { const char* platform; int exits; };
    for (const Row& r : {Row{"AND 13", 1}, Row{"IOS 17", 0}, Row{"WIN 10", 0}}) {
        SCOPED_TRACE(r.platform);
        TestClient c(phone(r.platform));
        Main& m = c.start();
        m.onActivate();
        c.runUntil([&] { return m.warning_mc != nullptr; }, 5);  // the first-run warning shows
        ASSERT_EQ(m.initStep, 7u);
        m.onDeactivate();
        EXPECT_EQ(c.exitCalls, r.exits);
        // Outlasts the 150 s background quit: Android must not exit a second time, and the other
        // two must not have started a timer.
        c.advance(200);
        EXPECT_EQ(c.exitCalls, r.exits);
        EXPECT_EQ(m.initStep, 7u);
    }
}

TEST(Lifecycle, WindowsHasNoLifeCycleHandling) {
    TestClient c;
    Main& m = c.startAtHome();
    ASSERT_EQ(m.initStep, 10u);
    m.onActivate();
    EXPECT_FALSE(m.isActive);
    // Sets 40 frames explicitly, so a deactivation that did lower the rate would show as 5.
    m.setFPS("hight");
    m.onDeactivate();
    EXPECT_EQ(c.stage.frameRate(), 40);
    EXPECT_FALSE(m.isRunInBg());
    c.advance(200);
    EXPECT_EQ(c.exitCalls, 0);
}

TEST(Lifecycle, AfterStepTenTheBackgroundQuitComesAfter150Seconds) {
    struct Row { const char* platform; int exits; };
    for (const Row& r : {Row{"AND 13", 1}, Row{"IOS 17", 0}}) {
        SCOPED_TRACE(r.platform);
        TestClient c(phone(r.platform));
        c.seedAcceptedWarning();
        Main& m = c.start();
        // Activated before step 10, so the banner that step 10 asks for may show at once instead
        // of being put off.
        m.onActivate();
        ASSERT_TRUE(c.runUntil([&] { return m.initStep == 10; }, 15));
        EXPECT_TRUE(m.adMob->isBannerVisible());
        m.onDeactivate();
        EXPECT_FALSE(m.isActive);
        EXPECT_TRUE(m.isRunInBg());
        EXPECT_FALSE(m.adMob->isBannerVisible());
        EXPECT_EQ(c.stage.frameRate(), 5);
        EXPECT_TRUE(m.sounds->isMusicFading());  // the home screen is up: its music fades
        // 149.9 s and then 0.2 s bracket the limit: no exit just before 150 s, one at 150.1 s on
        // Android.
        c.advance(149.9);
        EXPECT_EQ(c.exitCalls, 0);
        c.advance(0.2);
        EXPECT_EQ(c.exitCalls, r.exits);
    }
}

TEST(Lifecycle, ComingBackCancelsTheQuitAndLeavesTheMusicSilent) {
    TestClient c(phone("AND 13"));
    c.seedAcceptedWarning();
    Main& m = c.start();
    m.onActivate();
    ASSERT_TRUE(c.runUntil([&] { return m.initStep == 10; }, 15));
    m.onDeactivate();
    c.advance(100);
    // Taken while still in the background; the equal count at the end proves that coming back
    // started no home music.
    const int plays = musicPlays(c);
    m.onActivate();  // asks for the banner while not yet active: the wish waits for the next load
    EXPECT_TRUE(m.isActive);
    EXPECT_FALSE(m.isRunInBg());
    EXPECT_EQ(c.stage.frameRate(), 40);
    EXPECT_TRUE(c.runUntil([&] { return m.adMob->isBannerVisible(); }, 61, 0.5));
    EXPECT_NE(std::find(c.analytics.begin(), c.analytics.end(), "other:Back from deactivate"), c.analytics.end());
    c.advance(100);  // past the 150 s of the first deactivation
    EXPECT_EQ(c.exitCalls, 0);
    EXPECT_EQ(musicPlays(c), plays);
}

TEST(Lifecycle, ARepeatedActivationChangesNothing) {
    TestClient c(phone("AND 13"));
    c.seedAcceptedWarning();
    Main& m = c.start();
    m.onActivate();
    ASSERT_TRUE(c.runUntil([&] { return m.initStep == 10; }, 15));
    // Moves the frame rate and the banner away from what an activation sets, so a second
    // activation that did its work again would show as 40 frames, a banner or a new analytics
    // event.
    m.setFPS("low");
    m.adMob->hideBanner();
    const size_t events = c.analytics.size();
    m.onActivate();
    EXPECT_EQ(c.stage.frameRate(), 5);
    EXPECT_FALSE(m.adMob->isBannerVisible());
    EXPECT_FALSE(m.adMob->showBannerAfterInitialised);
    EXPECT_EQ(c.analytics.size(), events);
}

TEST(Lifecycle, TheLeagueWaitKeepsFiveFramesAfterActivationOnlyWhileItShows) {
    // Five frames need both flags. The third case hides the screen with the league view still set,
    // so testing the league view alone would wrongly give 5.
    struct Case { const char* name; bool screenShown; bool leagueView; int fps; } cases[] = {
        {"league wait on the match setup screen", true, true, 5},
        {"match setup screen without the league wait", true, false, 40},
        {"league view flag left set on the hidden screen", false, true, 40},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TestClient c(phone("AND 13"));
        c.seedAcceptedWarning();
        Main& m = c.start();
        m.onActivate();
        ASSERT_TRUE(c.runUntil([&] { return m.initStep == 10; }, 15));
        m.ss_mc->show("choose");
        m.ss_mc->league_mc->setVisible(k.leagueView);
        if (!k.screenShown) m.ss_mc->hide();
        // Needed before the next call: an activation while already active does nothing, and the
        // rate would not be decided anew.
        m.onDeactivate();
        m.onActivate();
        EXPECT_EQ(c.stage.frameRate(), k.fps);
    }
}

TEST(Lifecycle, BannerWaitsForTheAppToBeInFront) {
    TestClient c(phone("AND 13"));
    c.seedAcceptedWarning();
    Main& m = c.start();  // never activated: step 10 asks for the banner while inactive
    ASSERT_TRUE(c.runUntil([&] { return m.initStep == 10; }, 15));
    // The request is kept as a flag, not dropped, and a later load honours it once the app is
    // active.
    EXPECT_TRUE(m.adMob->showBannerAfterInitialised);
    EXPECT_FALSE(m.adMob->isBannerVisible());
    m.onActivate();
    EXPECT_TRUE(c.runUntil([&] { return m.adMob->isBannerVisible(); }, 61, 0.5)) << "shows at the next completed load";
}
