// Whole matches between two clients through the game server over real HTTP, played by the bot on
// both sides through the pointer: the boards mirror each other at every quiet point and the two
// results agree; then results, ranking places and a rematch. The same through a relay that drops,
// repeats, delays and answers stale, and across a server killed in mid-battle.
#include "E2EFixture.hpp"
#include "FaultRelay.hpp"
#include "HttpDuel.hpp"

#include "support/BotMatch.hpp"

#include "core/McBtn.hpp"
#include "online/McGameResult.hpp"

#include "SqliteStore.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using kvtest::E2EMatch;
using kvtest::E2EPlayer;
using kvtest::HttpDuel;

namespace {

// A bot match of HTTP clients bounded in virtual time (the game) and in real time (each wait).
constexpr double kMaxMatch = 2400;
constexpr double kRealPerWait = 60;
// Bot seed of the matches in CI: each gives a short match (more in bench_e2e).
constexpr uint64_t kSeed = 9;

class E2EBotMatch : public E2EMatch {
protected:
    HttpDuel& table() {
        if (!table_) table_ = std::make_unique<HttpDuel>(*this, kRealPerWait);
        return *table_;
    }
    void toFirstTurn(uint64_t seed) { ASSERT_TRUE(table().toFirstTurn(seed)) << server->log() << table().log(); }

    // Plays on to the end of the battle (or where `stop` holds) and checks the boards on the way.
    kvtest::MatchResult playOn(kvtest::DuelBot& bot, const std::function<bool()>& stop = nullptr) {
        const kvtest::MatchResult m = kvtest::playMatch(table(), bot, kMaxMatch, stop);
        EXPECT_EQ(m.diff, "") << table().log();
        std::printf("%u actions, %u turns, %u quiet points, %.0f s, %s/%s\n", bot.stats.actions,
                    bot.stats.turnsEnded, m.quietPoints, m.seconds, m.resultA.c_str(), m.resultB.c_str());
        return m;
    }

    // The match is over on both sides with results that agree; every action of each side is
    // stored on the server as it was sent, in its order, and the other side took in each of them
    // up to its own game end.
    void expectEnded(const kvtest::MatchResult& m, const std::filesystem::path& database) {
        EXPECT_TRUE(m.over) << table().log();
        EXPECT_TRUE(kvtest::resultsAgree(m.resultA, m.resultB)) << m.resultA << " / " << m.resultB;
        EXPECT_TRUE(run([this] { return a.sf().actionsToSave.empty() && b.sf().actionsToSave.empty(); }, 30));
        kvserver::SqliteStore store(database.string());
        for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            const auto stored = store.actionsFrom(from->gc().gameId(), from->so().sId(), 1, 100000, 1 << 22);
            EXPECT_EQ(stored, from->gc().sentTexts());
            EXPECT_LE(to->gc().actionNrEnemy, from->gc().actionNrMy);
            EXPECT_GE(to->gc().actionNrEnemy + 2, from->gc().actionNrMy) << "only the last steps of a game end";
        }
    }

    // The turns ended on both sides in this duel, as they went over the wire.
    unsigned turnEnds() {
        unsigned n = 0;
        for (E2EPlayer* p : {&a, &b})
            for (const auto& t : p->gc().sentTexts()) n += t.rfind("endTurn", 0) == 0;
        return n;
    }

    std::unique_ptr<HttpDuel> table_;
};

TEST_F(E2EBotMatch, WholeMatchMirroredThenResultsAndRematch) {
    startBoth();
    toFirstTurn(kSeed);
    const unsigned expBefore[] = {a.so().exp(), b.so().exp()};
    kvtest::DuelBot bot(table(), kSeed * 31);
    const kvtest::MatchResult m = playOn(bot);
    expectEnded(m, database());
    ASSERT_TRUE(m.over);
    EXPECT_GT(bot.stats.actions, 10u);
    EXPECT_EQ(table().drawsA.offTurn + table().drawsB.offTurn, 0u);

    // both result screens: the duel's experience in the store, the counters of what died on both
    // boards agreeing, and the ranking place the server gives for the result each screen reported
    const unsigned duel = a.gc().gameId();
    McGameResult& ra = *a.main().gr_mc;
    McGameResult& rb = *b.main().gr_mc;
    ASSERT_TRUE(run([&] { return ra.place > 0 && rb.place > 0 && ra.back_mc->visible() && rb.back_mc->visible(); }, 20))
        << server->log();
    EXPECT_EQ(ra.gameResult, m.resultA);
    EXPECT_EQ(rb.gameResult, m.resultB);
    EXPECT_GT(ra.expAdded(), 0u);
    EXPECT_GT(rb.expAdded(), 0u);
    EXPECT_EQ(a.so().exp(), expBefore[0] + ra.expAdded());
    EXPECT_EQ(b.so().exp(), expBefore[1] + rb.expAdded());
    EXPECT_EQ(ra.kill, rb.dead);
    EXPECT_EQ(ra.dead, rb.kill);
    EXPECT_GT(ra.points + rb.points, 0u);
    EXPECT_GT(ra.damage + rb.damage, 0u);
    // two players on this server, each ranked when its result arrived: the one with more
    // experience is first
    for (McGameResult* r : {&ra, &rb}) EXPECT_TRUE(r->place == 1 || r->place == 2) << r->place;
    if (a.so().exp() > b.so().exp()) EXPECT_EQ(ra.place, 1u);
    if (b.so().exp() > a.so().exp()) EXPECT_EQ(rb.place, 1u);
    EXPECT_EQ((m.resultA == "win" ? a : b).so().win(), 1u);
    EXPECT_EQ((m.resultA == "win" ? b : a).so().lose(), 1u);

    // both press Rematch: a new duel, set up again on the screens, whose turns go on mirrored
    ASSERT_TRUE(ra.mcRematch->visible());
    ASSERT_TRUE(rb.mcRematch->visible());
    a.client->press(*ra.mcRematch);
    b.client->press(*rb.mcRematch);
    ASSERT_TRUE(run([&] { return a.gc().gameId() != duel && b.gc().gameId() != duel && inDuel(a) && inDuel(b); }, 30))
        << server->log();
    EXPECT_FALSE(ra.visible());
    EXPECT_FALSE(rb.visible());
    EXPECT_EQ(a.gc().gameId(), b.gc().gameId());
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
    expectEnded(m, relayedDatabase());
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
    ASSERT_TRUE(pending());
    const unsigned sentBefore = a.gc().actionNrMy + b.gc().actionNrMy;
    // it stays away for a while: what is not confirmed is resent into the void
    runFor(4);
    EXPECT_FALSE(table().transportIdle()) << "an unconfirmed action is no quiet point";
    ASSERT_EQ(server->start(port), port) << server->log();
    const kvtest::MatchResult m = playOn(bot);
    expectEnded(m, database());
    EXPECT_GT(a.gc().actionNrMy + b.gc().actionNrMy, sentBefore);
}

}  // namespace
