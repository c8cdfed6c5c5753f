// Two clients and the game server over real HTTP on loopback: start-up, identity, pairing, the
// duel's set-up through numbered actions, results and a rematch; a private game code; and a server
// killed in mid-duel and started again.
#include "E2EFixture.hpp"
#include "FaultRelay.hpp"

#include "core/McBtn.hpp"
#include "core/PlayerCode.hpp"
#include "online/McGameResult.hpp"

#include <gtest/gtest.h>

#include <csignal>

using kvtest::E2EMatch;
using kvtest::E2EPlayer;

namespace {

// Every own action of one side has reached the other, in order, and the server has confirmed it.
bool mirrored(E2EPlayer& from, E2EPlayer& to) {
    return from.gc().actionNrMy > 0 && to.gc().actionNrEnemy == from.gc().actionNrMy &&
           from.sf().actionsToSave.empty() && to.gc().actionsEnemy_array.empty();
}

}  // namespace

TEST_F(E2EMatch, QuickGameSetUpResultsAndRematch) {
    startBoth();
    EXPECT_TRUE(PlayerCode::isValid(a.so().sId()));
    EXPECT_TRUE(PlayerCode::isValid(b.so().sId()));
    EXPECT_NE(a.so().sId(), b.so().sId());
    EXPECT_EQ(a.main().sd->serverURL, server->baseAddress());

    a.gc().searchGame();
    runFor(2);
    b.gc().searchGame();
    ASSERT_TRUE(run([this] { return inDuel(a) && inDuel(b); }, 60)) << server->log();
    EXPECT_EQ(a.gc().gameId(), b.gc().gameId());
    EXPECT_GT(a.gc().gameId(), 0u);
    EXPECT_NE(bool(a.gc().myTurn), bool(b.gc().myTurn)) << "exactly one side starts";
    EXPECT_NE(a.gc().status(), b.gc().status());

    // the set-up runs by its timers: proposals, quick-start answers, decks and opening hands travel
    ASSERT_TRUE(run([this] { return setUpDone(a) && setUpDone(b); }, 200)) << server->log();
    ASSERT_TRUE(run([this] { return mirrored(a, b) && mirrored(b, a); }, 30));
    EXPECT_EQ(a.game().proposeEnemyMorale, b.game().proposeMorale);
    EXPECT_EQ(b.game().proposeEnemyMorale, a.game().proposeMorale);
    EXPECT_EQ(a.game().moraleStart, b.game().moraleStart);
    EXPECT_EQ(a.gc().enemySzalik_array.back(), b.so().getName(std::max(b.gc().nrDeck, 0)));
    EXPECT_FALSE(a.game().isGameOver);
    EXPECT_FALSE(b.game().isGameOver);

    // the duel ends on both sides; each sends its result and reads its ranking place
    const unsigned duel = a.gc().gameId();
    a.game().gameOver(true);
    b.game().gameOver(true);
    a.main().gr_mc->show("win");
    b.main().gr_mc->show("lose");
    a.sf().endGame("win", 20);
    b.sf().endGame("lose", 5);
    ASSERT_TRUE(run([this] { return a.main().gr_mc->place > 0 && b.main().gr_mc->place > 0; }, 10)) << server->log();

    // both press Rematch: the same new duel for both, numbered from 1 again
    ASSERT_TRUE(run([this] { return a.main().gr_mc->mcRematch->visible() && b.main().gr_mc->mcRematch->visible(); }, 5));
    a.client->press(*a.main().gr_mc->mcRematch);
    b.client->press(*b.main().gr_mc->mcRematch);
    ASSERT_TRUE(run([&] { return a.gc().gameId() != duel && b.gc().gameId() != duel && inDuel(a) && inDuel(b); }, 30))
        << server->log();
    EXPECT_FALSE(a.main().gr_mc->visible());
    EXPECT_EQ(a.gc().gameId(), b.gc().gameId());
    EXPECT_NE(a.gc().gameId(), duel);
    EXPECT_NE(bool(a.gc().myTurn), bool(b.gc().myTurn));
    ASSERT_TRUE(run([this] { return setUpDone(a) && setUpDone(b); }, 200)) << server->log();
    ASSERT_TRUE(run([this] { return mirrored(a, b) && mirrored(b, a); }, 30));
    EXPECT_EQ(a.gc().sentActions.front().rfind("#1=am,", 0), 0u);
}

TEST_F(E2EMatch, PrivateGameByCode) {
    startBoth();
    a.gc().searchGame(true);  // host: waits for its code
    ASSERT_TRUE(run([this] { return !a.main().ss_mc->host_mc->code().empty(); }, 30)) << server->log();
    const unsigned code = static_cast<unsigned>(std::stoul(a.main().ss_mc->host_mc->code()));
    EXPECT_GE(code, 1000u);
    EXPECT_LE(code, 9999u);

    // a guest with a code that no host holds is told so
    b.gc().privNr = code == 9999 ? 1000 : code + 1;
    b.gc().searchGame();
    ASSERT_TRUE(run([this] { return b.main().ss_mc->guest_mc->mcBtnBack->visible(); }, 30)) << server->log();
    EXPECT_EQ(b.gc().privNr, 0u);

    b.gc().privNr = code;
    b.gc().searchGame();
    ASSERT_TRUE(run([this] { return inDuel(a) && inDuel(b); }, 60)) << server->log();
    EXPECT_EQ(a.gc().gameId(), b.gc().gameId());
    EXPECT_EQ(a.gc().privNr, code);
    EXPECT_EQ(b.gc().privNr, code);
    ASSERT_TRUE(run([this] { return setUpDone(a) && setUpDone(b); }, 200)) << server->log();
}

TEST_F(E2EMatch, ServerKilledInMidDuelLosesNoAction) {
    startBoth();
    a.gc().searchGame();
    b.gc().searchGame();
    ASSERT_TRUE(run([this] { return inDuel(a) && inDuel(b); }, 60)) << server->log();
    // the first proposal is out and stored; then the server dies
    ASSERT_TRUE(run([this] { return a.gc().actionNrMy > 0 && a.sf().actionsToSave.empty(); }, 60));
    const int port = server->port();
    EXPECT_EQ(server->kill(SIGKILL), 128 + SIGKILL);
    // meanwhile actions pile up unconfirmed on both sides (the set-up goes on by its timers)
    ASSERT_TRUE(run([this] { return a.sf().actionsToSave.size() + b.sf().actionsToSave.size() >= 1; }, 55));
    runFor(3);  // resent while the server is down
    ASSERT_EQ(server->start(port), port) << server->log();
    ASSERT_TRUE(run([this] { return setUpDone(a) && setUpDone(b); }, 200)) << server->log();
    ASSERT_TRUE(run([this] { return mirrored(a, b) && mirrored(b, a); }, 60)) << server->log();
    EXPECT_FALSE(a.game().isGameOver);
    EXPECT_FALSE(b.game().isGameOver);
}

TEST_F(E2EMatch, FaultsBetweenClientsAndServerLoseNothing) {
    kvtest::FaultRelay relay(11, 0.3);
    const int port = reopenBehind(relay.baseAddress());
    ASSERT_GT(port, 0) << server->log();
    relay.setTarget(port);
    startBoth();
    a.gc().searchGame();
    b.gc().searchGame();
    ASSERT_TRUE(run([this] { return inDuel(a) && inDuel(b); }, 120)) << server->log();
    EXPECT_EQ(a.gc().gameId(), b.gc().gameId());
    ASSERT_TRUE(run([this] { return setUpDone(a) && setUpDone(b); }, 300)) << server->log();
    ASSERT_TRUE(run([this] { return mirrored(a, b) && mirrored(b, a); }, 120));
    EXPECT_EQ(a.game().moraleStart, b.game().moraleStart);
    EXPECT_FALSE(a.game().isGameOver);
    EXPECT_FALSE(b.game().isGameOver);
    const auto c = relay.counts();
    EXPECT_GT(c.droppedRequests + c.droppedReplies + c.duplicated + c.staleReplies + c.delayed, 5u);
    std::printf("relay: %u forwarded, %u requests dropped, %u replies dropped, %u duplicated, %u stale, %u delayed\n",
                c.forwarded, c.droppedRequests, c.droppedReplies, c.duplicated, c.staleReplies, c.delayed);
}

TEST_F(E2EMatch, APassiveMatchEndsByTheTurnTimersAlikeOnBothSides) {
    startBoth();
    a.gc().searchGame();
    b.gc().searchGame();
    ASSERT_TRUE(run([this] { return inDuel(a) && inDuel(b); }, 60)) << server->log();
    ASSERT_TRUE(run([this] { return setUpDone(a) && setUpDone(b); }, 200)) << server->log();
    // nobody plays: the turns pass by their timers, faster each time, until a side gives up by time
    ASSERT_TRUE(run([this] { return a.game().isGameOver || b.game().isGameOver; }, 2400, 120)) << server->log();
    ASSERT_TRUE(run([this] { return a.game().isGameOver && b.game().isGameOver; }, 30)) << server->log();
    // the winner closes the notice with its button, as a player would
    auto closeNotice = [this] {
        for (E2EPlayer* p : {&a, &b}) {
            McInfo& info = *p->main().info_mc;
            if (info.visible() && info.info == "enemyGiveUp" && info.mcBtn1->visible()) p->client->press(*info.mcBtn1);
        }
        return a.main().gr_mc->visible() && b.main().gr_mc->visible();
    };
    ASSERT_TRUE(run(closeNotice, 30))
        << "a: " << a.main().info_mc->info << " " << a.main().gr_mc->gameResult << " sent " << a.gc().sentTexts().size()
        << " / b: " << b.main().info_mc->info << " " << b.main().gr_mc->gameResult << " sent " << b.gc().sentTexts().size();
    const std::string ra = a.main().gr_mc->gameResult, rb = b.main().gr_mc->gameResult;
    EXPECT_TRUE((ra == "win" && rb == "lose") || (ra == "lose" && rb == "win")) << ra << " / " << rb;
    auto count = [](E2EPlayer& p, const std::string& prefix) {
        unsigned n = 0;
        for (const auto& t : p.gc().sentTexts()) n += t.rfind(prefix, 0) == 0;
        return n;
    };
    EXPECT_GE(count(a, "endTurn") + count(b, "endTurn"), 2u) << "the turns changed over the wire";
    EXPECT_EQ(count(ra == "lose" ? a : b, "giveUp"), 1u);
    // every action was stored: nothing is left to resend on either side
    ASSERT_TRUE(run([this] { return a.sf().actionsToSave.empty() && b.sf().actionsToSave.empty(); }, 20));
}
