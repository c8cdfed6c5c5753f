// The back key hands itself to the first screen in the fixed order whose test holds.
#include "support/TestClient.hpp"

#include "battle/McGame.hpp"
#include "battle/McGameSettings.hpp"
#include "battle/McVoices.hpp"
#include "core/McBtn.hpp"
#include "core/McInfo.hpp"
#include "home/McDeckEdit.hpp"
#include "home/McDecks.hpp"
#include "home/McHome.hpp"
#include "home/McKeys.hpp"
#include "home/McSzalik.hpp"
#include "home/McSzalikEdit.hpp"
#include "online/McGameResult.hpp"
#include "online/McSS.hpp"
#include "tutorial/McTutorial.hpp"

#include <gtest/gtest.h>

#include <functional>

using kvtest::TestClient;

namespace {

// Every screen hidden: the state in which no rule applies.
void bare(Main& m) {
    // All rows of the precedence table share one client, so whatever a row may have left behind is
    // reset here, including the parts inside the home and setup screens that the rules look at.
    // The flags are set directly, without going through the screens' own show and hide.
    m.home_mc->setVisible(false);
    m.home_mc->black_mc->setVisible(false);
    m.home_mc->btnTutorial_mc->setVisible(false);
    m.home_mc->alpha_mc->setVisible(false);
    // The list type is spelled out because the pointers have different classes; a plain braced
    // list would have no common type to deduce.
    for (rt::DisplayObject* d : std::initializer_list<rt::DisplayObject*>{
             m.home_mc->settings_mc.get(), m.home_mc->about_mc.get(), m.home_mc->account_mc.get(),
             m.tutorial_mc.get(), m.decks_mc.get(), m.deckEdit_mc.get(), m.keys_mc.get(), m.avatarEdit_mc.get(),
             m.voices_mc.get(), m.game_mc.get(), m.gameSettings_mc.get(), m.gr_mc.get(), m.ss_mc.get()})
        d->setVisible(false);
    m.game_mc->isGameOver = false;
    m.ss_mc->mcBack->setVisible(false);
    m.ss_mc->search_mc->setVisible(false);
    m.ss_mc->host_mc->setVisible(false);
    m.ss_mc->league_mc->setVisible(false);
}

// One row of the precedence table. The number in the name is the rule's place in the order, and
// several rows share a number where a rule's condition is tested both ways.
struct Rule {
    const char* name;
    std::function<void(Main&)> arrange;  // on top of the bare state
    std::function<bool(Main&)> acted;    // after one back key and 0.1 s
};

// The tutorial with its first step requested (its back button is offered from then on).
void openTutorialStep(Main& m) {
    m.tutorial_mc->show();
    // Only Main is at hand here, so the virtual clock is reached through its environment. The cast
    // is to a reference and throws if the client runs on another kind of clock.
    dynamic_cast<rt::VirtualClock&>(*m.env.clock).advance(0.6);
}

// A battle under way: the screen and its settings button shown, the battle not over.
void battleRunning(Main& m) {
    m.game_mc->setVisible(true);
    m.game_mc->settings_mc->setVisible(true);
    // The flag is cleared again so that the helper also works without bare() before it; a row that
    // wants a finished battle must set it after this call.
    m.game_mc->isGameOver = false;
}

}  // namespace

TEST(BackKey, PrecedenceTable) {
    const std::vector<Rule> rules = {
        {"1 home panel (over the deck list)",
         [](Main& m) {
             // The deck list is shown as well and would answer the key by itself. It must stay
             // visible, which proves that the first matching rule takes the key and the rest are
             // not asked.
             m.home_mc->setVisible(true);
             m.home_mc->settings_mc->setVisible(true);
             m.decks_mc->setVisible(true);
         },
         [](Main& m) { return !m.home_mc->settings_mc->visible() && m.home_mc->btnTutorial_mc->visible() && m.decks_mc->visible(); }},
        {"2 home menu shown",
         [](Main& m) {
             // The tap layer is visible too, as in the quit rule at the end of the table. The
             // empty info text shows that the key closed the menu and did not also ask to quit.
             m.home_mc->setVisible(true);
             m.home_mc->black_mc->setVisible(true);
             m.home_mc->btnTutorial_mc->setVisible(true);
             m.home_mc->alpha_mc->setVisible(true);
         },
         [](Main& m) { return !m.home_mc->isMenuOpen() && m.info_mc->info.empty(); }},
        {"3 tutorial with its back button: the step menu",
         [](Main& m) {
             openTutorialStep(m);
             m.decks_mc->setVisible(true);
         },
         [](Main& m) {
             return m.tutorial_mc->visible() && m.tutorial_mc->mcBtnFinish->visible() &&
                    !m.tutorial_mc->mcBack->visible() && m.decks_mc->visible();
         }},
        {"3 tutorial without its back button falls through to the deck list",
         [](Main& m) {
             // With the tutorial's back button hidden its rule no longer holds, so the key passes
             // on to the deck list, which closes while the tutorial stays open.
             openTutorialStep(m);
             m.tutorial_mc->mcBack->setVisible(false);
             m.decks_mc->setVisible(true);
         },
         [](Main& m) { return m.tutorial_mc->visible() && !m.decks_mc->visible(); }},
        {"4 deck list", [](Main& m) { m.decks_mc->show(); },
         [](Main& m) { return !m.decks_mc->visible() && m.home_mc->visible(); }},
        {"5 deck editor",
         [](Main& m) {
             // The keyboard is visible as well and must remain so, which puts the deck editor
             // ahead of the keyboard in the order.
             m.deckEdit_mc->show();
             m.keys_mc->setVisible(true);
         },
         [](Main& m) { return !m.deckEdit_mc->visible() && m.decks_mc->visible() && m.keys_mc->visible(); }},
        {"6 keyboard over the scarf editor",
         [](Main& m) {
             m.avatarEdit_mc->show(0);
             // The blanks around the name show that the keyboard is closed properly and not just
             // hidden: " Name " must come back trimmed to "Name". The editor behind it stays, as
             // its own rule comes later.
             m.avatarEdit_mc->mcDeck->name_txt->setText(" Name ");
             m.keys_mc->show(m.avatarEdit_mc->mcDeck->name_txt.get(), m.yBottom + 2, 550);
         },
         [](Main& m) {
             return !m.keys_mc->visible() && m.avatarEdit_mc->mcDeck->name_txt->text() == "Name" &&
                    m.avatarEdit_mc->visible();
         }},
        {"7 scarf editor", [](Main& m) { m.avatarEdit_mc->show(); },
         [](Main& m) { return !m.avatarEdit_mc->visible() && m.decks_mc->visible(); }},
        {"8 voice picker over the battle",
         [](Main& m) {
             // The running battle would answer the key with its give-up question. The settings
             // staying hidden shows that the voice picker took the key first.
             battleRunning(m);
             m.voices_mc->show();
         },
         [](Main& m) { return !m.voices_mc->visible() && !m.gameSettings_mc->visible(); }},
        {"9 in-battle settings open",
         [](Main& m) {
             battleRunning(m);
             m.gameSettings_mc->show();
         },
         [](Main& m) { return !m.gameSettings_mc->visible(); }},
        {"10 running battle: the give-up question", battleRunning,
         [](Main& m) { return m.gameSettings_mc->visible() && m.gameSettings_mc->isQuestion; }},
        {"10 not after the battle has ended",
         [](Main& m) {
             // Everything else is as in the row before, so the flag alone decides: after the end
             // of a battle no give-up question appears.
             battleRunning(m);
             m.game_mc->isGameOver = true;
         },
         [](Main& m) { return !m.gameSettings_mc->visible() && m.game_mc->visible(); }},
        {"11 result screen with its back button",
         [](Main& m) {
             m.gr_mc->show("win");
             m.gr_mc->back_mc->setVisible(true);  // as its second step shows it
         },
         [](Main& m) { return !m.gr_mc->visible() && m.home_mc->visible(); }},
        {"11 result screen without its back button",
         [](Main& m) {
             m.gr_mc->show("win");
             m.gr_mc->back_mc->setVisible(false);
         },
         [](Main& m) { return m.gr_mc->visible(); }},
        {"12 match setup with its back button",
         [](Main& m) { m.ss_mc->show("choose"); },
         [](Main& m) { return !m.ss_mc->visible(); }},
        {"13 match setup searching",
         [](Main& m) {
             // The back button has to be hidden here, or the rule before this one would close the
             // whole setup screen. With only the search visible, the key cancels it and returns to
             // the choice.
             m.ss_mc->show("choose");
             m.ss_mc->mcBack->setVisible(false);
             m.ss_mc->mcChoose->setVisible(false);
             m.ss_mc->search_mc->setVisible(true);
         },
         [](Main& m) { return m.ss_mc->visible() && !m.ss_mc->search_mc->visible() && m.ss_mc->mcChoose->visible(); }},
        {"14 bare home screen: the quit question",
         [](Main& m) {
             m.home_mc->setVisible(true);
             m.home_mc->alpha_mc->setVisible(true);
         },
         [](Main& m) { return m.info_mc->visible() && m.info_mc->info == "quit"; }},
        {"none: the home screen before its tap layer",
         [](Main& m) { m.home_mc->setVisible(true); },
         [](Main& m) { return !m.info_mc->visible() && m.home_mc->visible(); }},
    };

    TestClient c;
    Main& m = c.startAtHome();
    ASSERT_EQ(m.initStep, 10u);
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.name);
        // The info box is not among the screens that bare() hides, and an earlier row may have
        // left a question open, so it is closed first.
        m.info_mc->hide();
        bare(m);
        r.arrange(m);
        c.stage.keyDown(rt::Key::Back);
        // The short run of the clock lets work that the key has put off to a later tick happen
        // before the row is judged.
        c.advance(0.1);
        EXPECT_TRUE(r.acted(m));
    }
}

TEST(BackKey, TwiceOnTheBareHomeScreenOpensAndClosesTheQuitQuestion) {
    TestClient c;
    Main& m = c.startAtHome();
    ASSERT_EQ(m.initStep, 10u);
    // the start ends with the tap layer and the menu closed: the first back key asks to quit
    ASSERT_TRUE(m.home_mc->alpha_mc->visible());
    ASSERT_FALSE(m.home_mc->isMenuOpen());
    c.stage.keyDown(rt::Key::Back);
    EXPECT_EQ(m.info_mc->info, "quit");
    // The question is visible at once but needs its opening time before it counts as open. The
    // second key comes only after that, and then closes it.
    c.advance(0.31);
    EXPECT_TRUE(m.info_mc->isOpen());
    c.stage.keyDown(rt::Key::Back);
    EXPECT_FALSE(m.info_mc->visible());
    // the first tap opens the menu, the back key closes it again
    c.press(*m.home_mc->alpha_mc);
    EXPECT_TRUE(m.home_mc->isMenuOpen());
    c.stage.keyDown(rt::Key::Back);  // ignored while the panel grows
    EXPECT_TRUE(m.home_mc->isMenuOpen());
    // The panel has finished growing by now, so the same key that was ignored a moment ago closes
    // the menu.
    c.advance(0.35);
    c.stage.keyDown(rt::Key::Back);
    EXPECT_FALSE(m.home_mc->isMenuOpen());
    // a server notice over the bare home screen gives way to the quit question
    m.info_mc->show({"info", "1", "Notice", "g", "OK", ""});
    c.stage.keyDown(rt::Key::Back);
    EXPECT_EQ(m.info_mc->info, "quit");
}

TEST(BackKey, DoesNothingBeforeTheScreensExist) {
    TestClient c;
    Main& m = c.start();
    // The start is stopped halfway, as soon as the warning exists. At step 7 the info box is still
    // null, so the key must be dropped before any rule reaches for a screen, and it must not end
    // the app either.
    c.runUntil([&] { return m.warning_mc != nullptr; }, 5);
    c.stage.keyDown(rt::Key::Back);
    EXPECT_EQ(m.initStep, 7u);
    EXPECT_EQ(m.info_mc, nullptr);
    EXPECT_EQ(c.exitCalls, 0);
}

TEST(BackKey, RunningBattleGiveUpQuestionThenClose) {
    TestClient c;
    Main& m = c.startAtHome();
    bare(m);
    battleRunning(m);
    c.stage.keyDown(rt::Key::Back);
    EXPECT_TRUE(m.gameSettings_mc->visible());
    EXPECT_TRUE(m.gameSettings_mc->isQuestion);
    // The same key now meets an earlier rule: the settings are open, so they close, although the
    // battle behind them still runs. If the battle's rule came first, the question could not be
    // left with the back key.
    c.stage.keyDown(rt::Key::Back);
    EXPECT_FALSE(m.gameSettings_mc->visible());
}
