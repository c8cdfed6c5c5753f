// The first-run warning: the language switch, Accept and Quit.
#include "support/TestClient.hpp"

#include "core/McWarning.hpp"
#include "core/SO.hpp"
#include "mobile/GoogleAnalytics.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using kvtest::ClientSetup;
using kvtest::TestClient;

namespace {

// The tests vary only in language and platform; the default platform serves all but the iOS Quit
// test, which passes its own.
ClientSetup onDevice(const char* lang, const char* platform = "WIN 10") {
    ClientSetup s;
    s.osLanguage = lang;
    s.platform = platform;
    return s;
}

// Brings the client to the point where the warning can be pressed: start, wait for warning_mc,
// then let its buttons settle. The reference is reached through c.main, so it must not be used
// after c.main.reset().
McWarning& warningOf(TestClient& c) {
    c.start();
    c.runUntil([&] { return c.main->warning_mc != nullptr; }, 5);
    c.advance(1.1);  // the buttons have taken their defaults
    return *c.main->warning_mc;
}

// Compares the whole recorded string, as in "click:warning,polish"; a partial match does not
// count.
bool reported(const TestClient& c, const std::string& ev) {
    return std::find(c.analytics.begin(), c.analytics.end(), ev) != c.analytics.end();
}

}  // namespace

TEST(Warning, FirstStartOnAnEnglishDevice) {
    TestClient c(onDevice("en"));
    McWarning& w = warningOf(c);
    EXPECT_EQ(w.text_txt->text(), McWarning::textFor(2));
    // rfind with start 0 can only match at the very beginning, so a result of 0 means the text has
    // this prefix.
    EXPECT_EQ(w.text_txt->text().rfind("Stable internet connection is required\nfor this game.", 0), 0u);
    EXPECT_DOUBLE_EQ(w.mcBtnLng2->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(w.mcBtnLng1->alpha(), 0.5);
    EXPECT_EQ(w.mcBtnAccept->label_txt->text(), "Accept!");
    EXPECT_EQ(w.mcBtnWarningQuit->label_txt->text(), "Quit :(");
    auto* l2 = w.mcBtnLng2->child<rt::TextField>("label_txt");
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->text(), "English version");
}

TEST(Warning, LanguageSwitchStoresAtOnceAndRelabelsWithoutASecondSound) {
    TestClient c(onDevice("en"));
    McWarning& w = warningOf(c);
    Main& m = *c.main;
    c.press(*w.mcBtnLng1);  // a click: press and release
    // 1 is Polish and 2 is English; the choice is stored here although Accept has not been
    // pressed.
    EXPECT_EQ(m.so->lng(), 1u);
    EXPECT_TRUE(reported(c, "click:warning,polish"));
    EXPECT_EQ(w.text_txt->text(), McWarning::textFor(1));
    EXPECT_EQ(w.text_txt->text().rfind("Do prawidłowego działania gry potrzebne\n", 0), 0u);
    EXPECT_DOUBLE_EQ(w.mcBtnLng1->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(w.mcBtnLng2->alpha(), 0.5);
    EXPECT_EQ(w.mcBtnAccept->label_txt->text(), "Akceptuję!");
    EXPECT_EQ(w.mcBtnWarningQuit->label_txt->text(), "Rezygnuję :(");
    // a press down without release on the other language does nothing
    auto p = c.centreOf(*w.mcBtnLng2);
    c.stage.pointerDown(p.x, p.y);
    // The release lands at (10, 10), off the button, so no click is completed and the language
    // stays 1.
    c.stage.pointerUp(10, 10);
    EXPECT_EQ(m.so->lng(), 1u);

    const std::string btn1 = "sfx/builtin/aBtn1.sfx";
    // Counted after the language click, so only the Quit press can raise it by one.
    int before = c.plays(btn1);
    c.press(*w.mcBtnWarningQuit);
    EXPECT_EQ(c.plays(btn1), before + 1);
}

TEST(Warning, PolishThenAcceptStoresBothAndTheNextStartSkipsIt) {
    TestClient c(onDevice("en"));
    McWarning& w = warningOf(c);
    Main& m = *c.main;
    const auto enNames = SO::defaultDeckNames(2), plNames = SO::defaultDeckNames(1);
    // The names must start out English, or the Polish names checked below would not prove a
    // change.
    ASSERT_EQ(m.so->getName(0), enNames[0]);
    c.press(*w.mcBtnLng1);
    c.press(*w.mcBtnAccept);
    EXPECT_TRUE(m.so->acceptedWarning());
    EXPECT_EQ(m.so->lng(), 1u);
    EXPECT_EQ(m.initStep, 8u);
    // the default crew names follow the chosen language
    EXPECT_EQ(m.so->getName(0), plNames[0]);
    EXPECT_EQ(m.so->getName(2), plNames[2]);

    // The second client reads the data folder the first one wrote; the first Main is removed and
    // destroyed before the second starts.
    ClientSetup again = onDevice("en");
    again.dataDir = c.dataDir;
    c.main->removeFromParent();
    c.main.reset();
    TestClient next(again);
    next.start();
    next.advance(3);
    EXPECT_EQ(next.main->warning_mc, nullptr);
    // At least 8, not exactly 8, since the three seconds may carry the start beyond the step that
    // Accept led to.
    EXPECT_GE(next.main->initStep, 8u);
}

TEST(Warning, ChoiceWithoutAcceptShowsTheWarningAgainInThatLanguage) {
    TestClient c(onDevice("pl"));
    McWarning& w = warningOf(c);
    c.press(*w.mcBtnLng2);
    c.press(*w.mcBtnWarningQuit);
    EXPECT_EQ(c.exitCalls, 1);
    EXPECT_TRUE(reported(c, "click:warning,disagreement"));

    ClientSetup again = onDevice("pl");
    again.dataDir = c.dataDir;
    c.main->removeFromParent();
    c.main.reset();
    TestClient next(again);
    // The device is Polish but English is expected, so the stored choice outranks the device
    // language. The warning itself returns because Accept was never pressed.
    McWarning& w2 = warningOf(next);
    EXPECT_EQ(w2.text_txt->text(), McWarning::textFor(2));
    EXPECT_EQ(w2.mcBtnAccept->label_txt->text(), "Accept!");
}

TEST(Warning, QuitOnIosLeavesTheWarningUp) {
    TestClient c(onDevice("pl", "IOS 17"));
    McWarning& w = warningOf(c);
    c.press(*w.mcBtnWarningQuit);
    EXPECT_EQ(c.exitCalls, 0);
    EXPECT_EQ(w.parent(), c.main.get());
    // The start waits at step 7 while the warning is up; only Accept moves it to 8.
    EXPECT_EQ(c.main->initStep, 7u);
}
