// The in-battle settings: the button, the overlay in full or as the give-up question, its answers,
// and the battle going on underneath, on the virtual clock.
#include "BoardFixture.hpp"

#include "battle/McBtnSettings.hpp"
#include "battle/McTime.hpp"
#include "core/McBtn.hpp"
#include "home/McSettings.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::BoardClient;

// Every test starts with the settings button already faded in, so a press in the test body reaches
// a finished button.
struct Settings : BoardClient {
    Settings() {
        addOverlays();
        game().settings_mc->show();
        advance(1.1);  // faded in; the buttons have their labels
    }
    McGameSettings& overlay() { return *main().gameSettings_mc; }
    McSettings& panel() { return *overlay().settings_mc; }
};

TEST(GameSettings, ButtonOpensTheOverlayInFull) {
    Settings c;
    EXPECT_EQ(c.game().settings_mc->alpha(), 1);
    c.press(*c.game().settings_mc);
    ASSERT_TRUE(c.overlay().visible());
    // The overlay is up at once but its panel is not: the panel appears within 0.35 s, by when the
    // black sheet has grown to kFullHeight. Checks on the panel's buttons have to wait that long.
    EXPECT_FALSE(c.panel().visible());
    c.advance(0.35);
    EXPECT_EQ(c.overlay().mcBlack->scaleY(), McGameSettings::kFullHeight);
    EXPECT_TRUE(c.panel().visible());
    EXPECT_TRUE(c.panel().mcGiveUp->visible());
    EXPECT_FALSE(c.panel().mcYes->visible());
    c.press(*c.panel().mcGiveUp);  // the same question
    c.advance(0.35);
    EXPECT_TRUE(c.panel().mcYes->visible());
    // The sheet's height tells the two forms apart: kFullHeight for all settings, kQuestionHeight
    // once the question has replaced them.
    EXPECT_EQ(c.overlay().mcBlack->scaleY(), McSettings::kQuestionHeight);
}

TEST(GameSettings, ButtonDoesNothingOnceTheBattleIsOver) {
    Settings c;
    c.game().gameOver(true);
    c.press(*c.game().settings_mc);
    EXPECT_FALSE(c.overlay().visible());
}

TEST(GameSettings, YesGivesUpAndLosesTheBattle) {
    Settings c;
    c.overlay().show(true);
    EXPECT_TRUE(c.overlay().isQuestion);
    c.advance(0.35);
    ASSERT_TRUE(c.panel().mcYes->visible());
    c.press(*c.panel().mcYes);
    // The answer takes effect in the press itself: the form is sent, morale drops to 0, the battle
    // is over and the overlay is gone. Just the result screen is given time, 2.1 s here.
    EXPECT_EQ(c.sent(), (std::vector<std::string>{"giveUp"}));
    EXPECT_EQ(c.game().morale_mc->morale, 0);
    EXPECT_TRUE(c.game().isGameOver);
    EXPECT_FALSE(c.overlay().visible());
    c.advance(2.1);
    EXPECT_EQ(c.main().gr_mc->gameResult, "lose");
}

TEST(GameSettings, NoClosesTheOverlayAndTheBattleGoesOn) {
    Settings c;
    c.overlay().show(true);
    c.advance(0.35);
    c.press(*c.panel().mcNo);
    EXPECT_FALSE(c.overlay().visible());
    EXPECT_FALSE(c.game().isGameOver);
    EXPECT_TRUE(c.sent().empty());
}

TEST(GameSettings, TheOverlayTakesTheTouchesButTheTurnTimerRunsOn) {
    Settings c;
    kvtest::putPiece(c.main(), "a6", 9);
    c.game().startTimeOut = true;  // the set-up is over: a time-out ends the turn
    c.game().startTurn();
    int touches = 0;
    // The same point is pressed twice, under the open overlay and after it closes. The second
    // press has to count, or the zero before it would prove nothing.
    c.game().on(rt::EventType::MouseDown, [&](rt::Event&) { ++touches; });
    c.overlay().show();
    c.b.client.pressAt(384, 980);
    EXPECT_EQ(touches, 0);
    EXPECT_TRUE(c.b.runUntil([&] { return !c.sentWith("endTurn").empty(); }, 200));
    EXPECT_TRUE(c.overlay().visible());
    c.overlay().backPress();
    c.b.client.pressAt(384, 980);
    EXPECT_EQ(touches, 1);
}

}  // namespace
