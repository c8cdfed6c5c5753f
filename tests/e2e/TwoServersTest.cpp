// Two server processes on one database, on both backends: each player's client talks to another
// process through a whole bot match; then the process of one player is killed in mid-match and a
// relay in front switches that player's client (the same client, never restarted) to the other
// process. The boards mirror each other to the end, and every action is stored exactly once.
#include "E2EBotMatch.hpp"
#include "FaultRelay.hpp"

#include "support/StoreBackends.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr uint64_t kSeed = 9;

class E2ETwoServers : public kvtest::E2EBotMatch {
protected:
    // The database both processes share; empty, with the reason in `skip`, when there is none.
    std::string sharedDatabase(kvtest::Backend backend, std::string& skip) {
        const std::string d = kvtest::testDatabase(backend, (dir / "shared.db").string(), skip);
        return skip.empty() ? d : std::string();
    }

    void wholeMatch(kvtest::Backend backend) {
        std::string skip;
        const std::string db = sharedDatabase(backend, skip);
        if (db.empty()) KV_SKIP_WITHOUT_POSTGRES(skip);
        ASSERT_TRUE(openTwo(db)) << serverLogs();
        startBoth();
        toFirstTurn(kSeed);
        const unsigned expBefore[] = {a.so().exp(), b.so().exp()};
        kvtest::DuelBot bot(table(), kSeed * 31);
        const kvtest::MatchResult m = playOn(bot);
        expectEnded(m, db);
        ASSERT_TRUE(m.over);
        expectResultScreens(m, expBefore, true);
        expectActionsOnceWithoutGaps(db);
    }

    void killedAndSwitched(kvtest::Backend backend) {
        std::string skip;
        const std::string db = sharedDatabase(backend, skip);
        if (db.empty()) KV_SKIP_WITHOUT_POSTGRES(skip);
        kvtest::FaultRelay relay(11, 0);
        ASSERT_TRUE(openTwo(db, relay.baseAddress())) << serverLogs();
        relay.setTarget(server->port());
        startBoth();
        toFirstTurn(kSeed);
        kvtest::DuelBot bot(table(), kSeed * 31);
        // a few turns in, at a quiet point on A's turn, A's process dies; A plays on meanwhile
        playOn(bot, [this] { return turnEnds() >= 3 && table().sideOnTurn() == a.client.get(); });
        ASSERT_FALSE(a.game().isGameOver);
        EXPECT_EQ(server->kill(SIGKILL), 128 + SIGKILL);
        auto pending = [this] { return !a.sf().actionsToSave.empty(); };
        for (int i = 0; i < 20 && !pending(); ++i) {
            bot.step();
            run(pending, 3);
        }
        EXPECT_EQ(bot.targetsDiffer, "");
        ASSERT_TRUE(pending()) << "A has actions the dead process never confirmed";
        runFor(2);  // resent into the void a while
        relay.setTarget(second->port());
        const kvtest::MatchResult m = playOn(bot);
        expectEnded(m, db);
        ASSERT_TRUE(m.over);
        expectActionsOnceWithoutGaps(db);
        EXPECT_GT(relay.counts().forwarded, 0u);
    }
};

TEST_F(E2ETwoServers, WholeMatchWithEachPlayerOnAnotherProcessOfOneSqliteFile) { wholeMatch(kvtest::Backend::Sqlite); }
TEST_F(E2ETwoServers, WholeMatchWithEachPlayerOnAnotherProcessOfOnePostgresDatabase) {
    wholeMatch(kvtest::Backend::Postgres);
}
TEST_F(E2ETwoServers, AProcessKilledInMidMatchIsReplacedByTheOtherOnSqlite) {
    killedAndSwitched(kvtest::Backend::Sqlite);
}
TEST_F(E2ETwoServers, AProcessKilledInMidMatchIsReplacedByTheOtherOnPostgres) {
    killedAndSwitched(kvtest::Backend::Postgres);
}

}  // namespace
