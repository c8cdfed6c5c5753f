// The match setup screen renders headless in both languages: the game choice, the quick search, the
// versus animation, the keypad, the join error, the host's code and the league view. With
// KV_SCREENSHOT_DIR set the pictures are kept there for a person to look at.
#include "SetupFixture.hpp"

#include "core/McExtImg.hpp"
#include "online/McGameGuest.hpp"
#include "online/McGameLeague.hpp"
#include "support/Screenshots.hpp"

using kvtest::SetupScreen;
using kvtest::shotPath;

class SetupRender : public ::testing::TestWithParam<const char*> {
protected:
    void shot(SetupScreen& s, const std::string& name) {
        EXPECT_TRUE(s.client->stage.saveScreenshot(shotPath(s.client->dataDir, "setup-" + name + "-" + GetParam() + ".png")));
    }
};

TEST_P(SetupRender, ChoiceSearchAndVersus) {
    SetupScreen s(kvtest::setupClient(GetParam()));
    s.advance(0.5);
    shot(s, "choice");
    s.press(*s.ss().mcBonusBtn);
    s.advance(1.0);
    shot(s, "credits");
    s.press(*s.ss().mcBack);
    s.press(*s.ss().mcBtnQuickGame);
    s.advance(11.5);  // the wait note shows
    shot(s, "search");
    ASSERT_TRUE(s.answerNext("createConnection", {{"status", "gJoin"}, {"gameId", 5}}));
    s.advance(1.2);
    shot(s, "opponent-found");
    ASSERT_TRUE(s.answerNext("createConnection", {{"status", "gReady"}, {"gameId", 5}, {"myTurn", "true"}}));
    ASSERT_TRUE(s.client->runUntil([&] { return s.ss().isVsShown(); }, 6.0, 0.01));
    EXPECT_TRUE(s.ss().imgAttack->isLoaded);
    s.advance(2.0);
    shot(s, "versus");
}

TEST_P(SetupRender, KeypadHostAndLeague) {
    SetupScreen s(kvtest::setupClient(GetParam()));
    s.press(*s.ss().mcBtnJoin);
    s.keys("472");
    s.advance(0.3);
    shot(s, "keypad");
    s.keys("9G");
    s.advance(1.0);
    s.answer("createConnection", {{"status", "gNotF"}});
    s.advance(0.3);
    shot(s, "join-error");

    s.ss().show("choose");
    s.press(*s.ss().mcBtnCreate);
    s.advance(1.0);
    s.answer("createConnection", {{"status", "hWait"}, {"privNr", 4321}});
    s.advance(0.3);
    shot(s, "host-code");
    s.press(*s.ss().host_mc->mcBtnCancel);

    s.gc().searchGame(false, 66);
    s.advance(0.3);
    shot(s, "league-wait");
    s.advance(0.7);
    s.answer("createConnection", {{"status", "searchLeague66"}, {"leagueData", "Złota#3#10#5 dni 4 godz."}});
    s.advance(0.3);
    shot(s, "league");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SetupRender, ::testing::Values("pl", "en"));

// A 9:16 phone: the rows take their other end of the layout rule.
TEST(SetupRenderPhone, ChoiceSearchAndKeypad) {
    auto setup = kvtest::setupClient("pl", "AND 13");
    setup.screenWidth = 720;
    setup.screenHeight = 1280;
    SetupScreen s(setup);
    EXPECT_EQ(s.ss().mcChoose->y(), 350);
    EXPECT_EQ(s.ss().guest_mc->y(), 140);
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(s.client->stage.saveScreenshot(shotPath(s.client->dataDir, "setup-phone-" + name + ".png")));
    };
    s.advance(0.5);
    shot("choice");
    s.press(*s.ss().mcBtnQuickGame);
    s.advance(2.0);
    shot("search");
    s.press(*s.ss().searchCancel);
    s.press(*s.ss().mcBtnJoin);
    s.keys("12");
    s.advance(0.2);
    shot("keypad");
}
