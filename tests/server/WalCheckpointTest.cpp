// SQLite's write-ahead log stays bounded: folded back and truncated after a burst and a short
// idle, also when the server opens a database that a killed process left with a big log; past a
// quarter of its bound it starts again from its beginning, and a file grown past the bound is cut
// back to it; an old database is brought up to date.
#include "support/TestDir.hpp"
#include "SqliteConnection.hpp"
#include "SqliteStore.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using kvserver::PlayerRecord;
using kvserver::SqliteStore;
using kvserver::StoreSession;

class WalCheckpoint : public ::testing::Test {
protected:
    void SetUp() override {
        dir = kvtest::freshTestDir("kv-wal");
        path = (dir / "server.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int64_t walBytes() const {
        std::error_code ec;
        const auto n = std::filesystem::file_size(path + "-wal", ec);
        return ec ? 0 : static_cast<int64_t>(n);
    }
    // Each a transaction of its own, as requests are: about `bytes` of log each.
    static void writeBurst(SqliteStore& s, int count, size_t bytes) {
        for (int i = 0; i < count; ++i)
            s.write([&](StoreSession& db) {
                PlayerRecord p;
                p.sId = "W" + std::to_string(i);
                p.gcmId = std::string(bytes, 'g');
                db.savePlayer(p);
            });
    }
    // Waits (10 s at most) for the background to leave the log below `limit` (and its counts told).
    bool logShrinksBelow(const SqliteStore& s, int64_t limit) const {
        auto done = [&] { return walBytes() < limit && s.walCounts().walBytes < limit; };
        for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return done();
    }

    std::filesystem::path dir;
    std::string path;
};

constexpr int64_t kSmall = 64 * 1024;

TEST_F(WalCheckpoint, ABurstAndAShortIdleLeaveTheLogSmall) {
    SqliteStore s(path);
    writeBurst(s, 3000, 1000);
    EXPECT_GT(walBytes(), kSmall) << "the burst went through the log";
    EXPECT_TRUE(logShrinksBelow(s, kSmall)) << walBytes() << " bytes left";
    const auto c = s.walCounts();
    EXPECT_GT(c.checkpoints, 0u);
    EXPECT_GT(c.truncations, 0u);
    EXPECT_EQ(c.logFrames, c.foldedFrames) << "everything folded back";
    EXPECT_EQ(s.read([](StoreSession& db) { return db.player("W2999").has_value(); }), true);
}

TEST_F(WalCheckpoint, ABigLogLeftByAKilledProcessIsFoldedBackAtOpen) {
    {
        SqliteStore s(path);  // the schema, as a server made it
    }
    // a process writes some 24 MiB of log with no checkpoint, then dies without closing the database
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(2);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
        const std::string blob(1000, 'x');
        for (int i = 0; i < 6000; ++i) {
            const std::string sql = "INSERT INTO actions (game_id, sender, nr, text) VALUES (1, 'K', " +
                                    std::to_string(i + 1) + ", '" + blob + "')";
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_GT(walBytes(), 16 * 1024 * 1024);

    SqliteStore s(path);
    EXPECT_TRUE(logShrinksBelow(s, kSmall)) << walBytes() << " bytes left";
    EXPECT_EQ(s.read([](StoreSession& db) { return db.actionsFrom(1, "K", 1, 10000, 1 << 26).size(); }), 6000u)
        << "every committed action is in the file";
}

TEST_F(WalCheckpoint, ALogPastItsBoundStartsAgainAndIsCutBackToIt) {
    kvserver::StoreOptions o;
    o.background = false;
    o.walBoundBytes = 1024 * 1024;
    SqliteStore s(path, o);
    // below the bound the log stays while writes go on, and goes once they pause
    writeBurst(s, 30, 1000);
    s.checkpointNow();
    const auto folded = s.walCounts();
    EXPECT_GT(folded.logFrames, 0);
    EXPECT_EQ(folded.foldedFrames, folded.logFrames);
    EXPECT_EQ(folded.truncations, 0u);
    EXPECT_GT(walBytes(), 0);
    s.checkpointNow();
    EXPECT_EQ(s.walCounts().truncations, 1u) << "idle with everything folded";
    EXPECT_EQ(walBytes(), 0);

    // a reader holding its view keeps the log from starting again (SQLite's own checkpoint after a
    // commit included), so it grows past the bound; once the reader is done, the first checkpoint
    // starts it again, the next write cuts its file back to the bound, and once writing pauses it
    // is truncated
    const uint64_t restarts = s.walCounts().restarts;
    {
        kvserver::SqliteConnection reader(path, false, 1000);
        reader.begin(kvserver::Access::Read);
        reader.queryInt("SELECT COUNT(*) FROM players");
        writeBurst(s, 1500, 2000);
        reader.rollback();
    }
    ASSERT_GT(walBytes(), o.walBoundBytes);
    s.checkpointNow();
    EXPECT_EQ(s.walCounts().restarts, restarts + 1);
    writeBurst(s, 1, 1000);
    EXPECT_LE(walBytes(), o.walBoundBytes);
    s.checkpointNow();
    s.checkpointNow();
    EXPECT_EQ(s.walCounts().truncations, 2u);
    EXPECT_EQ(walBytes(), 0);
}

TEST_F(WalCheckpoint, ADatabaseOfTheFormerSchemaIsBroughtUpToDate) {
    {
        // the tables as an earlier server made them, without the failed restores, at version 0
        kvserver::SqliteConnection old(path, true, 1000);
        old.exec("CREATE TABLE players (sid TEXT PRIMARY KEY, device_id TEXT NOT NULL, os TEXT NOT NULL, lng TEXT NOT NULL, "
                 "app_ver TEXT NOT NULL, gcm_id TEXT NOT NULL, exp INTEGER NOT NULL, win INTEGER NOT NULL, "
                 "lose INTEGER NOT NULL, draw INTEGER NOT NULL, v4vc INTEGER NOT NULL, last_place INTEGER NOT NULL, "
                 "notify_type INTEGER NOT NULL, notify_league_type INTEGER NOT NULL, deck0 TEXT NOT NULL, "
                 "deck1 TEXT NOT NULL, deck2 TEXT NOT NULL, created_ms INTEGER NOT NULL, seen_ms INTEGER NOT NULL);"
                 "INSERT INTO players VALUES ('OLD234','d','win','1','1.8.2','',1234,1,2,3,0,0,2,2,'','','',1,1);");
    }
    SqliteStore s(path);
    EXPECT_EQ(s.read([](StoreSession& db) { return db.player("OLD234")->exp; }), 1234u);
    EXPECT_EQ(s.write([](StoreSession& db) { return db.chargeRestoreFailure("192.0.2.1", 10, 60'000); }), 1u);
}

} // namespace
