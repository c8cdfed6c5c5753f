// Whole matches between two clients through the game server over real HTTP, played by the bot on
// both sides through the pointer: the boards mirror each other at every quiet point and the two
// results agree; then results, ranking places and a rematch. The same through a relay that drops,
// repeats, delays and answers stale, and across a server killed in mid-battle.
#include "CountingBattleLink.hpp"
#include "E2EBotMatch.hpp"
#include "FaultRelay.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using kvtest::E2EBotMatch;

namespace {

// Bot seed of the matches in CI: each gives a short match (more in bench_e2e).
constexpr uint64_t kSeed = 9;

TEST_F(E2EBotMatch, WholeMatchMirroredThenResultsAndRematch) {
    startBoth();
    const auto marks = kvtest::CountingBattleLink::wrap(a.main());
    toFirstTurn(kSeed);
    const unsigned expBefore[] = {a.so().exp(), b.so().exp()};
    kvtest::DuelBot bot(table(), kSeed * 31);
    const kvtest::MatchResult m = playOn(bot);
    expectEnded(m, database().string());
    // every poll of the opponent's actions set the connection mark, and its answer took it off
    EXPECT_GT(marks->marks, 0u);
    EXPECT_GE(marks->clears, marks->marks);
    EXPECT_EQ(marks->marksNeverCleared, 0u);
    ASSERT_TRUE(m.over);
    EXPECT_GT(bot.stats.actions, 10u);
    EXPECT_EQ(table().drawsA.offTurn + table().drawsB.offTurn, 0u);

    const unsigned duel = a.gc().gameId();
    expectResultScreens(m, expBefore, true);

    // both press Rematch: a new duel, set up again on the screens, whose turns go on mirrored
    pressRematch(duel);
    ASSERT_TRUE(table().pressThroughSetUp(true, 200)) << server->log();
    EXPECT_EQ(a.gc().sentActions.front().rfind("#1=am,", 0), 0u);
    kvtest::DuelBot again(table(), kSeed * 37);
    playOn(again, [this] { return turnEnds() >= 4; });
    EXPECT_FALSE(a.game().isGameOver);
    EXPECT_GE(turnEnds(), 4u);
}

TEST_F(E2EBotMatch, WholeMatchThroughAFaultyRelay) {
    // calm through the start-up: a lost identity check is not sent again (the player stays offline)
    kvtest::FaultRelay relay(11, 0);
    const int port = reopenBehind(relay.baseAddress());
    ASSERT_GT(port, 0) << server->log();
    relay.setTarget(port);
    startBoth();
    relay.setShare(0.25);
    toFirstTurn(kSeed);
    kvtest::DuelBot bot(table(), kSeed * 31);
    const kvtest::MatchResult m = playOn(bot);
    expectEnded(m, relayedDatabase().string());
    const auto c = relay.counts();
    EXPECT_GT(c.droppedRequests, 0u);
    EXPECT_GT(c.droppedReplies, 0u);
    EXPECT_GT(c.duplicated, 0u);
    EXPECT_GT(c.staleReplies, 0u);
    EXPECT_GT(c.delayed, 0u);
    std::printf("relay: %u forwarded, %u requests dropped, %u replies dropped, %u duplicated, %u stale, %u delayed\n",
                c.forwarded, c.droppedRequests, c.droppedReplies, c.duplicated, c.staleReplies, c.delayed);
}

TEST_F(E2EBotMatch, ServerKilledInMidBattleLosesNoAction) {
    startBoth();
    toFirstTurn(kSeed);
    kvtest::DuelBot bot(table(), kSeed * 31);
    // a few turns in, at a quiet point, the server dies; the side on turn plays on meanwhile
    playOn(bot, [this] { return turnEnds() >= 3; });
    ASSERT_FALSE(a.game().isGameOver);
    const int port = server->port();
    EXPECT_EQ(server->kill(SIGKILL), 128 + SIGKILL);
    auto pending = [this] { return !a.sf().actionsToSave.empty() || !b.sf().actionsToSave.empty(); };
    for (int i = 0; i < 10 && !pending(); ++i) {
        bot.step();
        run(pending, 3);
    }
    EXPECT_EQ(bot.targetsDiffer, "");
    ASSERT_TRUE(pending());
    const unsigned sentBefore = a.gc().actionNrMy + b.gc().actionNrMy;
    // it stays away for a while: what is not confirmed is resent into the void
    runFor(4);
    EXPECT_FALSE(table().transportIdle()) << "an unconfirmed action is no quiet point";
    ASSERT_EQ(server->start(port), port) << server->log();
    const kvtest::MatchResult m = playOn(bot);
    expectEnded(m, database().string());
    expectActionsOnceWithoutGaps(database().string());
    EXPECT_GT(a.gc().actionNrMy + b.gc().actionNrMy, sentBefore);
}

}  // namespace
