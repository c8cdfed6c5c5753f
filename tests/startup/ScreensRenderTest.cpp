// The start-up's screens render to PNG headless: the warning, the home screen, the dialog and the toast.
// With KV_SCREENSHOT_DIR set the pictures are kept there for a person to look at.
#include "support/TestClient.hpp"

#include "core/McBtn.hpp"
#include "core/McInfo.hpp"
#include "core/McToast.hpp"
#include "core/McWarning.hpp"
#include "home/McHome.hpp"
#include "support/Screenshots.hpp"

#include <gtest/gtest.h>

using kvtest::TestClient;
using kvtest::greenish;
using kvtest::pixelAt;
using kvtest::shotPath;

// Brings clients to a given screen and saves the stage as a picture; the test fails if saving
// fails, while the look itself is sampled at just two points for green. Each picture needs some
// clock time before it, so that the change has been shown. The home test is one chain in which
// every screen is reached from the one before, so its steps cannot be reordered.
TEST(ScreensRender, WarningShowsItsTextAndGreenAcceptButton) {
    TestClient c;
    Main& m = c.start();
    c.advance(4);
    ASSERT_NE(m.warning_mc, nullptr);
    auto p = c.centreOf(*m.warning_mc->mcBtnAccept);
    EXPECT_TRUE(greenish(pixelAt(c.stage, p.x - 100, p.y + 12)));
    EXPECT_TRUE(c.stage.saveScreenshot(shotPath(c.dataDir, "warning.png")));
    m.warning_mc->showLanguage(2);
    c.advance(1.1);
    EXPECT_TRUE(c.stage.saveScreenshot(shotPath(c.dataDir, "warning-en.png")));
}

TEST(ScreensRender, HomeDialogAndToast) {
    TestClient c;
    Main& m = c.startAtHome();
    ASSERT_EQ(m.initStep, 10u);
    // Time for the home screen to settle before the tap.
    c.advance(1.5);
    c.press(*m.home_mc->alpha_mc);  // the first tap opens the menu
    c.advance(0.3);
    EXPECT_TRUE(c.stage.saveScreenshot(shotPath(c.dataDir, "home.png")));
    m.backPress();  // closes the menu
    m.backPress();  // the quit question
    c.advance(0.5);
    EXPECT_TRUE(m.info_mc->isOpen());
    EXPECT_TRUE(c.stage.saveScreenshot(shotPath(c.dataDir, "quit-dialog.png")));
    // Shown over the quit question without hiding it first, so this also runs a change of content
    // in an open dialog.
    m.info_mc->show({"connectionLost"});
    c.advance(0.5);
    EXPECT_TRUE(c.stage.saveScreenshot(shotPath(c.dataDir, "notice.png")));
    m.info_mc->show({"enemyGiveUp"});
    c.advance(0.5);
    EXPECT_TRUE(c.stage.saveScreenshot(shotPath(c.dataDir, "giveup.png")));
    // Closes the dialog so that it does not stand in the toast's picture.
    m.info_mc->hide();
    m.toast_mc->show("Stwórz przynajmniej jedną ekipę do walki!");
    c.advance(0.5);
    EXPECT_TRUE(c.stage.saveScreenshot(shotPath(c.dataDir, "toast.png")));
}

TEST(ScreensRender, EveryButtonLookAndTint) {
    TestClient::Setup s;
    // Keeps the start-up screens away, leaving the stage to the sample buttons.
    s.autoStart = false;
    TestClient c(s);
    Main& m = c.start();
    const int looks[] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17};
    const char* tints[] = {"green", "blue", "orange", "gray", "yellow"};
    double y = 60;
    for (int look : looks) {
        auto b = std::make_shared<McBtn>(c.sched, "mcSample", look <= 2 || look == 6 ? "Przycisk" : "", look);
        rt::Rect r = McBtnBg::lookRect(look);
        // Looks below 11 stack down the middle, each moved by the height of the one before plus
        // 24. Looks from 11 up share a row at y = 960, 100 apart: look 13 stands at x = 260.
        b->setPosition(look >= 11 ? 60 + (look - 11) * 100 : 384, look >= 11 ? 960 : y);
        if (look < 11) y += r.h + 24;
        m.addChild(b);
    }
    for (int i = 0; i < 5; ++i) {
        auto b = std::make_shared<McBtn>(c.sched, "mcSample", tints[i], 2);
        // The tint's name is also the label, so a wrong colour can be told from the picture.
        b->changeColor(tints[i]);
        b->setPosition(100 + i * 142, 840);
        m.addChild(b);
    }
    // The centre of look 1, the first button placed, which has had no changeColor call: green is
    // its colour by default.
    const uint32_t centre = pixelAt(c.stage, 384, 60);
    EXPECT_TRUE(greenish(centre));
    EXPECT_TRUE(c.stage.saveScreenshot(shotPath(c.dataDir, "buttons.png")));
}
