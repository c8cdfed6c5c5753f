// Two players who press through every screen as a person would: the home screen's menu, the match
// setup screen (a quick game; a private game whose code one reads on the host's screen and the
// other types on the keypad), the battle played by the bot with the boards checked, the result
// screens with experience, counters and ranking place, and Rematch into a new duel.
#include "E2EBotMatch.hpp"

#include "core/McBtn.hpp"
#include "home/McHome.hpp"
#include "online/McGameGuest.hpp"
#include "online/McGameHost.hpp"
#include "online/McSS.hpp"

#include <gtest/gtest.h>

#include <string>

using kvtest::E2EPlayer;

namespace {

constexpr uint64_t kSeed = 9;

class E2EScreens : public kvtest::E2EBotMatch {
protected:
    static McSS& ss(E2EPlayer& p) { return *p.main().ss_mc; }

    // From the home screen through its menu's New game to the match setup screen's choice.
    void toChoice(E2EPlayer& p) {
        McHome& home = *p.main().home_mc;
        ASSERT_TRUE(home.visible());
        p.client->pressAt(30, 990);  // a tap beside the menu panel opens the menu
        ASSERT_TRUE(run([&] { return home.isMenuOpen() && home.mcBtnStart->visible(); }, 5));
        p.client->press(*home.mcBtnStart);
        ASSERT_TRUE(run([&] { return ss(p).visible() && ss(p).mcBtnQuickGame->visible(); }, 5));
        EXPECT_FALSE(home.visible());
    }

    // Both battle screens up; the versus animation ran on each setup screen on the way.
    void toBattle(double maxSeconds = 60) {
        bool vsA = false, vsB = false;
        ASSERT_TRUE(run([&] {
            vsA = vsA || ss(a).isVsShown();
            vsB = vsB || ss(b).isVsShown();
            return inDuel(a) && inDuel(b);
        }, maxSeconds)) << server->log();
        EXPECT_TRUE(vsA);
        EXPECT_TRUE(vsB);
        EXPECT_EQ(a.gc().gameId(), b.gc().gameId());
        ASSERT_TRUE(table().pressThroughSetUp(true, 200)) << server->log() << table().log();
        EXPECT_FALSE(ss(a).visible());
        EXPECT_FALSE(ss(b).visible());
    }

    // The code in the host view's four boxes, as the player reads it.
    static std::string codeOnScreen(McGameHost& host) {
        std::string s;
        for (auto& t : host.nr_txt) s += t->text();
        return s;
    }
};

TEST_F(E2EScreens, QuickGameThroughTheScreensToResultsAndRematch) {
    startBoth();
    table().prepare(kSeed);
    toChoice(a);
    toChoice(b);
    a.client->press(*ss(a).mcBtnQuickGame);
    runFor(1);
    b.client->press(*ss(b).mcBtnQuickGame);
    toBattle();
    const unsigned expBefore[] = {a.so().exp(), b.so().exp()};
    kvtest::DuelBot bot(table(), kSeed * 31);
    const kvtest::MatchResult m = playOn(bot);
    expectEnded(m, database());
    ASSERT_TRUE(m.over);
    const unsigned duel = a.gc().gameId();
    expectResultScreens(m, expBefore, true);

    pressRematch(duel);
    ASSERT_TRUE(table().pressThroughSetUp(true, 200)) << server->log();
    kvtest::DuelBot again(table(), kSeed * 37);
    playOn(again, [this] { return turnEnds() >= 4; });
    EXPECT_FALSE(a.game().isGameOver);
}

TEST_F(E2EScreens, PrivateGameByTheCodeReadOnTheHostsScreen) {
    startBoth();
    table().prepare(kSeed);
    toChoice(a);
    toChoice(b);
    a.client->press(*ss(a).mcBtnCreate);
    McGameHost& host = *ss(a).host_mc;
    ASSERT_TRUE(run([&] { return host.visible() && McGameHost::isGameCode(codeOnScreen(host)); }, 30))
        << server->log();
    const std::string code = codeOnScreen(host);

    b.client->press(*ss(b).mcBtnJoin);
    McGameGuest& keypad = *ss(b).guest_mc;
    ASSERT_TRUE(run([&] { return keypad.visible() && keypad.mcBtn[0]->visible(); }, 5));
    EXPECT_FALSE(keypad.mcBtnPlay->visible());
    for (char d : code) b.client->press(*keypad.mcBtn.at(static_cast<size_t>(d - '0')));
    EXPECT_EQ(keypad.code(), code);
    ASSERT_TRUE(keypad.mcBtnPlay->visible());
    run([] { return false; }, McSS::kPressGap);  // Go! a player's moment after Join, not a double tap
    b.client->press(*keypad.mcBtnPlay);
    toBattle();
    EXPECT_EQ(a.gc().privNr, std::stoul(code));
    EXPECT_EQ(b.gc().privNr, std::stoul(code));

    const unsigned expBefore[] = {a.so().exp(), b.so().exp()};
    kvtest::DuelBot bot(table(), kSeed * 41);
    const kvtest::MatchResult m = playOn(bot);
    expectEnded(m, database());
    ASSERT_TRUE(m.over);
    // a private game counts no experience and has no ranking place
    expectResultScreens(m, expBefore, false);
}

}  // namespace
