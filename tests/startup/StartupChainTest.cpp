// The start-up chain on the virtual clock: which step runs when, what holds it and what ends it.
#include "support/TestClient.hpp"

#include "core/AppXML.hpp"
#include "core/McSplashScreen.hpp"
#include "core/McWarning.hpp"
#include "core/McInfo.hpp"
#include "core/McToast.hpp"
#include "home/McKeys.hpp"
#include "core/SO.hpp"
#include "home/McHome.hpp"
#include "mobile/AdsAdMob.hpp"
#include "online/ServerFunctions.hpp"

#include <gtest/gtest.h>

using kvtest::TestClient;


// Pins the timing of the early steps by stopping just short of each boundary and then just past
// it. The advances add up: 0.01, 2.49, 2.51 and 2.62 s, so a step that comes too early fails as
// surely as one that comes too late.
TEST(StartupChain, StepsOneToFourRunAtOnceAndStepFiveWaitsTwoAndAHalfSeconds) {
    TestClient c;
    Main& m = c.start();
    // steps 1 and 2 run inside the stage addition; the store and the card list answer on later turns
    EXPECT_GE(m.initStep, 2u);
    ASSERT_NE(m.splashscreen_mc, nullptr);
    EXPECT_TRUE(m.splashscreen_mc->parent() == &m);
    c.advance(0.01);
    EXPECT_EQ(m.initStep, 5u);
    EXPECT_NE(m.sd, nullptr);
    EXPECT_NE(m.sf, nullptr);
    // The sounds must not exist yet while step 5 waits; they are expected only once step 6 has
    // been reached.
    EXPECT_EQ(m.sounds, nullptr);
    c.advance(2.48);  // 2.49 s in all: still step 5
    EXPECT_EQ(m.initStep, 5u);
    c.advance(0.02);  // 2.51 s: step 6
    EXPECT_EQ(m.initStep, 6u);
    EXPECT_NE(m.sounds, nullptr);
    c.advance(0.11);  // step 7: the warning on a fresh store
    EXPECT_EQ(m.initStep, 7u);
    EXPECT_EQ(m.sf->retryCounter, 1u);
}

TEST(StartupChain, FromStepFiveEverySetOfTheCreditsIsPostedToTheServer) {
    TestClient c;
    Main& m = c.startAtHome();
    // Counted after the start, so posts made while starting up do not disturb the comparison.
    const size_t before = c.http.count("saveV4VC");
    m.so->setV4vc(12);
    m.so->setExp(5);
    // One more request after two setters: setting the credits posts to saveV4VC, setting the
    // experience must not. The assertion also guards the next line, which dereferences the index
    // of the last such request.
    ASSERT_EQ(c.http.count("saveV4VC"), before + 1);
    EXPECT_EQ(c.http.requests()[*c.http.last("saveV4VC")].get("amount"), "12");
}

// Nothing but the player's acceptance may end step 7. A whole minute passes without a new step or
// a home screen, then one press on the accept button moves the chain on with no further advance of
// the clock here.
TEST(StartupChain, TheWarningHoldsStepSevenUntilAccepted) {
    TestClient c;
    Main& m = c.start();
    c.advance(3);
    ASSERT_EQ(m.initStep, 7u);
    ASSERT_NE(m.warning_mc, nullptr);
    EXPECT_EQ(m.warning_mc->parent(), &m);
    EXPECT_EQ(m.splashscreen_mc->parent(), nullptr);  // the warning takes the splash's place
    c.advance(60);
    EXPECT_EQ(m.initStep, 7u);
    EXPECT_EQ(m.home_mc, nullptr);

    c.press(*m.warning_mc->mcBtnAccept);
    EXPECT_EQ(m.initStep, 8u);
    EXPECT_TRUE(m.so->acceptedWarning());
    // Either outcome is allowed: the warning may have been released, or still be held but taken
    // off the stage.
    EXPECT_EQ(m.warning_mc == nullptr || m.warning_mc->parent() == nullptr, true);
    ASSERT_NE(m.home_mc, nullptr);
    // Step 8 lasts about half a second from the press: 0.49 s later it still holds, at 0.51 s step
    // 9 has begun.
    c.advance(0.49);
    EXPECT_EQ(m.initStep, 8u);
    c.advance(0.02);
    EXPECT_EQ(m.initStep, 9u);
    ASSERT_TRUE(c.runUntil([&] { return m.initStep == 10; }, 5));
    EXPECT_TRUE(m.home_mc->visible());
    EXPECT_FALSE(m.quitOnDeactivate());
}

TEST(StartupChain, AcceptedWarningGoesStraightOnAndStepTenFollowsTheIntro) {
    TestClient::Setup s;
    TestClient first(s);
    first.start();
    ASSERT_TRUE(first.runUntil([&] { return first.main->warning_mc != nullptr; }, 5));
    first.main->warning_mc->accept();

    // The second client opens the data directory of the first, so it finds the acceptance stored
    // there and never creates a warning.
    s.dataDir = first.dataDir;
    TestClient c(s);
    Main& m = c.start();
    c.advance(2.61 + 0.01);
    ASSERT_EQ(m.initStep, 8u);  // 7 went on at once
    EXPECT_EQ(m.warning_mc, nullptr);
    // Step 8 began before the 2.62 s mark, so half a second counted from that mark is enough to be
    // past its end.
    c.advance(0.5);
    ASSERT_EQ(m.initStep, 9u);
    EXPECT_EQ(m.splashscreen_mc->parent(), nullptr);
    EXPECT_TRUE(m.home_mc->isIntroPlaying());
    // The limit is built from the home screen's own constants plus 0.2 s of slack, so it follows a
    // change in the length of the intro.
    ASSERT_TRUE(c.runUntil([&] { return m.initStep == 10; }, McHome::kPictureWait + McHome::kIntroFade + 0.2));
    EXPECT_NE(m.pm, nullptr);
    EXPECT_NE(m.gs, nullptr);
    EXPECT_TRUE(m.adMob->showBannerAfterInitialised);
    EXPECT_EQ(c.exitCalls, 0);
}

TEST(StartupChain, StepEightStacksTheScreensInOrder) {
    struct Row { const char* platform; int w, h; const char* cover; };
    // The cover depends on platform and proportions. On AND, 1600x2048 (0.78 wide to 1 high) gets
    // side covers, while 1536x2048 (exactly 3:4) and 720x1280 (9:16) get none; WIN at 3:4 gets a
    // frame.
    for (const Row& r : {Row{"WIN 10", 768, 1024, "mcBlackFrame"}, Row{"AND 13", 1600, 2048, "mcBlackSides"}, Row{"AND 13", 1536, 2048, nullptr},
                         Row{"AND 13", 720, 1280, nullptr}}) {
        SCOPED_TRACE(std::string(r.platform) + " " + std::to_string(r.w));
        TestClient::Setup s;
        s.platform = r.platform;
        s.screenWidth = r.w;
        s.screenHeight = r.h;
        TestClient c(s);
        Main& m = c.startAtHome();
        ASSERT_EQ(m.initStep, 10u);
        std::vector<std::string> names;
        // Child order is stacking order, back to front. Comparing the full list of names also
        // catches an extra child, such as a splash left on the stage.
        for (size_t i = 0; i < m.numChildren(); ++i) names.push_back(m.childAt(i)->name());
        std::vector<std::string> expected = {"home_mc", "bg_mc", "decks_mc", "deckEdit_mc", "avatarEdit_mc",
                                             "game_mc", "gameSettings_mc", "voices_mc", "gr_mc", "tutorial_mc",
                                             "desc_mc", "ss_mc"};
        // The cover comes last, above every screen, so that it hides whatever reaches past their
        // edges.
        if (r.cover) expected.push_back(r.cover);
        EXPECT_EQ(names, expected);
        // the dialog, the keyboard and the toast join the stage only when they show
        EXPECT_EQ(m.info_mc->parent(), nullptr);
        EXPECT_EQ(m.keys_mc->parent(), nullptr);
        EXPECT_EQ(m.toast_mc->parent(), nullptr);
    }
}

// Guards against state shared between clients in one process. Both run on one clock, so waiting
// for the first also drives the second, which started a second later and has no stored acceptance.
TEST(StartupChain, TwoClientsOnOneClockRunTheirOwnChains) {
    rt::VirtualClock clock;
    TestClient a(TestClient::Setup{}, &clock);
    TestClient::Setup en;
    en.osLanguage = "en";
    TestClient b(en, &clock);
    a.seedAcceptedWarning();
    a.start();
    clock.advance(1.0);
    b.start();
    ASSERT_TRUE(a.runUntil([&] { return a.main->initStep == 10; }, 10));
    EXPECT_EQ(b.main->initStep, 7u);  // b waits on its own warning
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(b.main->warning_mc->text_txt->text().rfind("Stable internet", 0), 0u);
    EXPECT_EQ(a.main->so->lng(), 1u);
    EXPECT_NE(a.main->so->path(), b.main->so->path());
}

TEST(StartupChain, TitleAndSplashFollowThePlayersLanguageOnceTheStoreIsOpen) {
    // A stored language wins over the system's: with "pl" and 2 stored the title is still "Tolvo".
    // Only a stored 0 falls back to the system.
    struct Case { const char* osLanguage; unsigned stored; const char* title; const char* splash; } cases[] = {
        {"pl", 2, "Tolvo", "TOLVO"},
        {"en", 1, "Kolvena", "KOLVENA"},
        {"en", 0, "Tolvo", "TOLVO"},  // nothing chosen yet: the system's language
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.osLanguage) + " " + std::to_string(k.stored));
        TestClient::Setup s;
        s.osLanguage = k.osLanguage;
        TestClient c(s);
        c.seedAcceptedWarning(k.stored);
        Main& m = c.start();
        ASSERT_TRUE(c.runUntil([&] { return m.initStep >= 5; }, 5));
        ASSERT_FALSE(c.windowTitles.empty());
        // Only the latest title counts, since others may have been set before the stored language
        // was known.
        EXPECT_EQ(c.windowTitles.back(), k.title);
        auto* splash = dynamic_cast<McSplashScreen*>(m.splashscreen_mc.get());
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->title_txt->text(), k.splash);
    }
    // the first-run warning's language choice renames the window at once
    TestClient c;
    Main& m = c.start();
    ASSERT_TRUE(c.runUntil([&] { return m.warning_mc != nullptr; }, 5));
    m.warning_mc->showLanguage(2);
    EXPECT_EQ(c.windowTitles.back(), "Tolvo");
}
