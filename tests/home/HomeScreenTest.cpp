/*
 * Drives a simulated client's home screen with presses and simulated time, then checks what shows,
 * what is stored and what was requested. HomeScreen tests run with an Android platform string,
 * DesktopHome tests with the default setup, because the scoreboard and the end of a language
 * change differ between them. Many tests start with openMenu(), which waits until the panel has
 * grown, since its buttons show only then. Buttons that need the server depend on two flags, which
 * serverAnswered() sets directly without a request.
 */
#include "mobile/sim/SimDevice.hpp"
#include "HomeFixture.hpp"

#include "core/McBtn.hpp"
#include "core/McInfo.hpp"
#include "home/McAbout.hpp"
#include "home/McAccount.hpp"
#include "home/McAnim.hpp"
#include "home/McChangeLng.hpp"
#include "home/McDecks.hpp"
#include "home/McHome.hpp"
#include "mobile/MobileGameServices.hpp"
#include "online/McSS.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/Stage.hpp"

using kvtest::ClientSetup;
using kvtest::HomeFixture;

namespace {

ClientSetup android() {
    ClientSetup s;
    s.platform = "AND 10";
    return s;
}

class HomeScreen : public HomeFixture {
protected:
    explicit HomeScreen(ClientSetup s = android()) : HomeFixture(std::move(s)) {}
    McHome& home() { return *main().home_mc; }
    // a press on the tap layer beside the menu panel
    void tapLayer() { client.pressAt(30, 990); }
    // Needs a closed menu: the tap toggles, so on an open one it would close it. ASSERT_TRUE
    // leaves this helper alone, so the calling test runs on after a failure here.
    void openMenu() {
        tapLayer();
        client.advance(0.35);
        ASSERT_TRUE(home().btnTutorial_mc->visible());
    }
    void serverAnswered() {
        main().sd->isLoad = true;
        main().sf->isCheckedID = true;
    }
};

class DesktopHome : public HomeScreen {
protected:
    DesktopHome() : HomeScreen(ClientSetup{}) {}
};

}  // namespace

TEST_F(HomeScreen, StartEndsBareAndTheMenuGrows) {
    EXPECT_TRUE(home().visible());
    EXPECT_TRUE(home().alpha_mc->visible());
    EXPECT_FALSE(home().isMenuOpen());
    EXPECT_TRUE(home().anim_mc->isCached());
    EXPECT_EQ(home().anim_mc->imgLoaded, 0u);  // the layers are released once flattened
    tapLayer();
    EXPECT_TRUE(home().isMenuOpen());
    EXPECT_FALSE(home().btnTutorial_mc->visible());
    // Stops inside the growth; the later 0.25 s bring the total to 0.35 s. Had the tap in between
    // closed the menu, the tutorial button would not be visible at the end.
    client.advance(0.1);
    tapLayer();  // ignored while the panel grows
    client.advance(0.25);
    EXPECT_TRUE(home().btnTutorial_mc->visible());
    EXPECT_NEAR(home().black_mc->height(), McHome::dstBlackHeight, 0.01);
    EXPECT_TRUE(home().lng_mc->visible());
    // the rows follow each other by the button heights and the gap
    const auto rows = home().rowsY(static_cast<int>(home().black_mc->y()));
    EXPECT_EQ(home().btnTutorial_mc->y(), rows[0]);
    EXPECT_EQ(home().mcBtnAbout->y(), rows[4]);
    EXPECT_LT(rows[0], rows[1]);
    tapLayer();
    EXPECT_FALSE(home().isMenuOpen());
    EXPECT_FALSE(home().lng_mc->visible());
}

TEST_F(HomeScreen, SignInOnlyAtTheFirstOpening) {
    openMenu();
    EXPECT_EQ(main().device->games.signInRequests, 1u);
    EXPECT_TRUE(so().trySignIn());
    tapLayer();
    openMenu();
    EXPECT_EQ(main().device->games.signInRequests, 1u);
}

TEST_F(HomeScreen, GateTestsTheFlagsAtThePress) {
    openMenu();
    EXPECT_TRUE(home().mcBtnSettings->mcBg->colorAdjust().has_value());  // gray
    client.press(*home().mcBtnSettings);
    EXPECT_EQ(toastText(), "Upewnij się, że masz włączony internet.");
    EXPECT_FALSE(home().mcBack->visible());
    // both answers in: the press works although the poll has not coloured the button yet
    serverAnswered();
    client.press(*home().mcBtnSettings);
    EXPECT_TRUE(home().mcBack->visible());
    client.advance(0.25);
    EXPECT_TRUE(home().settings_mc->visible());
    EXPECT_NEAR(home().black_mc->height(), 740, 0.01);
    client.advance(1.1);
    EXPECT_TRUE(home().isGateOpen());
    // back returns to the menu
    main().backPress();
    EXPECT_FALSE(home().settings_mc->visible());
    EXPECT_TRUE(home().btnTutorial_mc->visible());
    client.advance(0.25);
    EXPECT_NEAR(home().black_mc->height(), McHome::dstBlackHeight, 0.01);
}

TEST_F(HomeScreen, BackDuringTheResizeKeepsTheSubPanelClosed) {
    openMenu();
    client.press(*home().mcBtnAbout);
    // Back is pressed in the middle of the resize. The 0.5 s wait afterwards runs past its normal
    // end, so a completion step still alive would bring up the about panel and fail the test.
    client.advance(0.1);
    client.press(*home().mcBack);
    client.advance(0.5);
    EXPECT_FALSE(home().about_mc->visible());
    EXPECT_TRUE(home().btnTutorial_mc->visible());
}

TEST_F(HomeScreen, NoticesShowOneAtATimeBootstrapFirst) {
    main().sd->infoMessage = "info#1#Bootstrap notice#g#OK#";
    main().sf->infoMessage = "info#1#Identity notice#g#OK#";
    // With two notices waiting, the tap shows the one from sd instead of the menu. The first close
    // brings the one from sf, and the second close opens the menu.
    tapLayer();
    EXPECT_EQ(main().info_mc->info, "info");
    EXPECT_FALSE(home().isMenuOpen());
    // rfind at position 0 tests whether the text begins with "ok", the mark a notice carries once
    // it has been shown.
    EXPECT_EQ(main().sd->infoMessage.rfind("ok", 0), 0u);
    home().closeInfoShowMenu();  // the notice's button without an action
    EXPECT_EQ(main().sf->infoMessage.rfind("ok", 0), 0u);
    EXPECT_TRUE(main().info_mc->visible());
    home().closeInfoShowMenu();
    EXPECT_TRUE(home().isMenuOpen());
    // a gated press with a notice pending closes the menu and shows it
    client.advance(0.5);
    serverAnswered();
    // Overwrites the text that began with "ok", so a notice is pending again. It comes before the
    // button's own action: the account panel stays closed although both flags are set.
    main().sf->infoMessage = "info#1#Later notice#g#OK#";
    client.press(*home().mcBtnAccount);
    EXPECT_FALSE(home().isMenuOpen());
    EXPECT_TRUE(main().info_mc->visible());
    EXPECT_FALSE(home().account_mc->visible());
}

TEST_F(HomeScreen, NewGameNeedsAPlayableDeck) {
    serverAnswered();
    openMenu();
    for (unsigned n = 0; n < 3; ++n) so().setCards(n, "a1,a1");
    client.press(*home().mcBtnStart);
    EXPECT_EQ(toastText(), "Stwórz przynajmniej jedną ekipę do walki!");
    EXPECT_TRUE(home().visible());
    so().setCards(1, std::string(SO::starterDeck()));
    client.advance(3.5);
    client.press(*home().mcBtnStart);
    EXPECT_FALSE(home().visible());
    EXPECT_TRUE(main().ss_mc->visible());
}

TEST_F(HomeScreen, DecksAndBackShowTheMenuAsLeft) {
    openMenu();
    client.press(*home().mcBtnDecks);
    EXPECT_FALSE(home().visible());
    EXPECT_TRUE(main().decks_mc->visible());
    main().backPress();
    EXPECT_TRUE(home().visible());
    EXPECT_TRUE(home().btnTutorial_mc->visible());
    EXPECT_FALSE(main().decks_mc->visible());
}

TEST_F(HomeScreen, IntroPlaysAgainAfterItsPictureWasReleased) {
    ASSERT_TRUE(home().anim_mc->isCached());
    home().show();  // cached: straight to the end
    EXPECT_TRUE(home().visible());
    EXPECT_FALSE(home().isIntroPlaying());
    home().anim_mc->unloadImg();  // as a battle start does
    home().show();
    EXPECT_TRUE(home().isIntroPlaying());
    EXPECT_FALSE(home().visible());
    // Waits for the condition, with kPictureWait as the upper bound. The screen appears before the
    // intro is over, which is why a second wait follows for the end.
    ASSERT_TRUE(client.runUntil([&] { return home().visible(); }, McHome::kPictureWait));
    EXPECT_TRUE(home().isIntroPlaying());  // the black second and the slides
    ASSERT_TRUE(client.runUntil([&] { return !home().isIntroPlaying(); }, McHome::kIntroFade + 0.2));
    EXPECT_TRUE(home().anim_mc->isCached());
    EXPECT_TRUE(home().alpha_mc->visible());
}

TEST(IntroScene, LayoutByHeight) {
    struct Case {
        int heightMod;
        // m() gives its second argument at heightMod 0 and its third at 170, and goes no further,
        // as the 400 row shows. The girls stand a fixed difGirlsY above the ground value: 506 -
        // 459 = 47 and 636 - 459 = 177.
        int sky, ground, girls;
    } cases[] = {{0, -120, 506, 47}, {170, 0, 636, 177}, {400, 0, 636, 177}};
    for (const auto& c : cases) {
        EXPECT_EQ(McAnim::m(c.heightMod, -120, 0), c.sky) << c.heightMod;
        EXPECT_EQ(McAnim::m(c.heightMod, 506, 636), c.ground) << c.heightMod;
        EXPECT_EQ(McAnim::m(c.heightMod, 506, 636) - McAnim::difGirlsY, c.girls) << c.heightMod;
    }
    EXPECT_EQ(McAnim::sideY(McAnim::kRight3, 85), 553);
}

TEST_F(HomeScreen, TapPromptTexts) {
    main().sd->isLoad = false;
    // The prompt follows the state with a delay, so the test waits up to 2 s for it. While isLoad
    // is false, a closed menu gives the invitation to tap and an open one the connecting text.
    ASSERT_TRUE(client.runUntil([&] { return home().tapInfo_txt->text() == "DOTKNIJ, ABY ROZPOCZĄĆ"; }, 2));
    openMenu();
    ASSERT_TRUE(client.runUntil([&] { return home().tapInfo_txt->text() == "ŁĄCZENIE Z SERWEREM..."; }, 2));
    main().sd->isLoad = true;
    client.advance(1.5);
    EXPECT_DOUBLE_EQ(home().tapInfo_mc->alpha(), 0.0);
}

TEST_F(DesktopHome, ScoreboardOpensTheRankingPage) {
    openMenu();
    EXPECT_FALSE(home().mcBtnAchievements->visible());
    EXPECT_EQ(home().mcBtnScoreboard->x(), home().btnTutorial_mc->x());
    EXPECT_EQ(home().mcBtnScoreboard->look(), 6);
    client.press(*home().mcBtnScoreboard);
    // Calling back() on an empty container is undefined, so the test must stop here if no page was
    // opened.
    ASSERT_FALSE(client.openedUrls.empty());
    EXPECT_NE(client.openedUrls.back().find("ranking.html"), std::string::npos);
    EXPECT_FALSE(home().about_mc->mcCornerL->visible());  // no rating on the desktop
}

TEST_F(HomeScreen, LanguageDialogYesQuitsWithTheOtherLanguage) {
    openMenu();
    client.press(*home().lng_mc);
    client.advance(0.25);
    ASSERT_TRUE(home().changeLng_mc->visible());
    EXPECT_NEAR(home().black_mc->height(), 540, 0.01);
    tapLayer();  // ignored while the dialog shows
    EXPECT_TRUE(home().changeLng_mc->visible());
    client.press(*home().changeLng_mc->mcBtnLngYes);
    // The language is stored at the first press, while quitting waits: exitCalls is still 0 here
    // and 1 after 0.55 s. A second press that counted could switch the language back or add
    // another exit.
    client.press(*home().changeLng_mc->mcBtnLngYes);  // a second press changes nothing
    EXPECT_EQ(so().lng(), 2u);
    EXPECT_EQ(client.exitCalls, 0);
    client.advance(0.55);
    EXPECT_EQ(client.exitCalls, 1);
}

TEST_F(HomeScreen, LanguageDialogNoReturnsToTheMenu) {
    openMenu();
    // Set after the menu is open, because a notice pending at the opening tap would show in place
    // of the menu.
    main().sf->infoMessage = "info#1#Notice#g#OK#";
    client.press(*home().lng_mc);
    client.advance(0.25);
    client.press(*home().changeLng_mc->mcBtnLngNo);
    EXPECT_FALSE(home().changeLng_mc->visible());
    EXPECT_EQ(so().lng(), 1u);
    EXPECT_FALSE(main().info_mc->visible());  // the notice waits for the next check
    client.advance(0.35);
    EXPECT_TRUE(home().btnTutorial_mc->visible());
    EXPECT_EQ(client.exitCalls, 0);
}

TEST(LanguageDialog, TextsAndVersionLine) {
    // Language 1 is Polish and 2 is English. questionFor() takes the language in use and asks
    // about the other one, so 2 gives the question about changing to Polish.
    EXPECT_EQ(McAbout::versionLine(2, "1.8.2"), "Tolvo, version 1.8.2");
    EXPECT_EQ(McAbout::versionLine(1, "1.8.2"), "Kolvena, wersja 1.8.2");
    EXPECT_EQ(McChangeLng::questionFor(2, false).rfind("Zmienić na polską", 0), 0u);
    EXPECT_NE(McChangeLng::questionFor(1, true).find("\"HOME\""), std::string::npos);
}

TEST_F(HomeScreen, AccountPanelFreshnessAndCode) {
    serverAnswered();
    so().setSId("ab12cd");
    openMenu();
    client.press(*home().mcBtnAccount);
    client.advance(0.25);
    McAccount& acc = *home().account_mc;
    ASSERT_TRUE(acc.visible());
    EXPECT_EQ(requests("getAccountInfo"), 1u);
    EXPECT_TRUE(acc.wait_txt->visible());
    EXPECT_FALSE(acc.name_txt->visible());
    acc.setData("", "", 3, 4, 5);
    EXPECT_EQ(acc.name_txt->text(), "Niezarejestrowany");
    EXPECT_DOUBLE_EQ(acc.name_txt->alpha(), 0.6);
    EXPECT_EQ(acc.win_txt->text(), "Wygranych: 3");
    // level 1: the code stays locked
    client.press(*acc.mcBtnHold);
    EXPECT_FALSE(acc.isCodeShown());
    EXPECT_EQ(toastText(), "Musisz posiadać 3 poziomu doświadczenia.");
    // reopened within 3 s: no new request
    main().backPress();
    client.press(*home().mcBtnAccount);
    // Well under 3 s have passed since the reply, so the panel shows the data it already has,
    // without a wait text.
    client.advance(0.25);
    EXPECT_EQ(requests("getAccountInfo"), 1u);
    EXPECT_FALSE(acc.wait_txt->visible());
    // after 3 s a new request; a reply later than 3 s is dropped
    main().backPress();
    client.advance(3.1);
    setLevel(3);
    client.press(*home().mcBtnAccount);
    client.advance(0.25);
    EXPECT_EQ(requests("getAccountInfo"), 2u);
    // With the 0.25 s above, 3.55 s have passed since the press, beyond the 3 s limit. The panel
    // already offers a retry, and the reply below must not replace it.
    client.advance(3.3);
    EXPECT_TRUE(acc.retry_mc->visible());
    acc.setData("Late", "", 1, 1, 1);
    EXPECT_FALSE(acc.name_txt->visible());
    // from level 3 the code shows while held
    const rt::Point p = client.centreOf(*acc.mcBtnHold);
    // The code shows only during the hold, so the press is sent as separate down, move and up
    // steps.
    client.stage.pointerDown(p.x, p.y);
    EXPECT_TRUE(acc.isCodeShown());
    // The index counts from 0: in "ab12cd" the entry s[2] holds the third character, "1".
    EXPECT_EQ(acc.s[2]->child<rt::TextField>("nr_txt")->text(), "1");
    client.stage.pointerMove(p.x, p.y - 200);
    EXPECT_FALSE(acc.isCodeShown());
    client.stage.pointerUp(p.x, p.y - 200);
}

TEST_F(DesktopHome, LanguageChangeRestartsTheGame) {
    openMenu();
    client.press(*home().lng_mc);
    client.advance(0.25);
    client.press(*home().changeLng_mc->mcBtnLngYes);
    client.advance(0.55);
    EXPECT_EQ(so().lng(), 2u);
    // The desktop setup restarts the game where the Android one exits, so exitCalls must stay 0.
    EXPECT_EQ(client.restartCalls, 1);
    EXPECT_EQ(client.exitCalls, 0);
}
