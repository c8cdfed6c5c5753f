// The SQLite storage: what survives a restart, what a failed transaction leaves, the action runs.
#include "support/TestDir.hpp"
#include "SqliteStore.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using kvserver::GameRecord;
using kvserver::PlayerRecord;
using kvserver::SqliteStore;

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = kvtest::freshTestDir("kv-store");
        path = (dir / "server.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(StoreFile, EverythingSurvivesReopening) {
    // Declared outside the inner block, since the id is needed after the first store has closed.
    int64_t id = 0;
    {
        SqliteStore s(path);
        PlayerRecord p;
        p.sId = "ABC234";
        p.exp = 77;
        p.deck[2] = "1,2,3,4,Żubry";
        s.savePlayer(p);
        GameRecord g;
        g.hostSid = "ABC234";
        g.kind = 4321;
        g.hostSeenMs = 5;
        id = s.createGame(g);
        EXPECT_EQ(s.saveAction(id, "ABC234", 1, "P,a1,13"), "P,a1,13");
    }
    // The first store was destroyed at the end of its block, so what this one reads can come only
    // from the file.
    SqliteStore s(path);
    ASSERT_TRUE(s.player("ABC234"));
    EXPECT_EQ(s.player("ABC234")->exp, 77u);
    EXPECT_EQ(s.player("ABC234")->deck[2], "1,2,3,4,Żubry");
    ASSERT_TRUE(s.game(id));
    EXPECT_EQ(s.game(id)->kind, 4321u);
    EXPECT_TRUE(s.privateCodeInUse(4321, 0));
    EXPECT_EQ(s.actionsFrom(id, "ABC234", 1, 10, 1000), std::vector<std::string>{"P,a1,13"});
}

TEST_F(StoreFile, AFailedTransactionLeavesNothing) {
    SqliteStore s(path);
    // The exception is thrown after both writes, so there is something to roll back, and it has to
    // reach the caller unchanged.
    EXPECT_THROW(s.transaction([&] {
        PlayerRecord p;
        p.sId = "XYZ789";
        s.savePlayer(p);
        s.saveAction(1, "XYZ789", 1, "M,1,2");
        throw std::runtime_error("refused half-way");
    }), std::runtime_error);
    EXPECT_FALSE(s.player("XYZ789"));
    EXPECT_TRUE(s.actionsFrom(1, "XYZ789", 1, 10, 1000).empty());
    // and the store goes on working
    s.transaction([&] { s.saveAction(1, "XYZ789", 1, "M,1,3"); });
    // Action number 1 is free again, which it would not be if the first attempt had left its row.
    EXPECT_EQ(s.actionsFrom(1, "XYZ789", 1, 10, 1000).size(), 1u);
}

TEST(Store, TextsAreBoundNeverSpliced) {
    SqliteStore s(":memory:");
    // Spliced into a statement, the quote would end the literal and the rest would run as SQL;
    // bound as a value, it is just a text.
    const std::string hostile = "x'); DROP TABLE actions; --";
    PlayerRecord p;
    p.sId = hostile;
    s.savePlayer(p);
    EXPECT_EQ(s.saveAction(1, hostile, 1, hostile), hostile);
    EXPECT_TRUE(s.player(hostile));
    EXPECT_EQ(s.actionsFrom(1, hostile, 1, 5, 100), std::vector<std::string>{hostile});
}

TEST(Store, ActionRunsStopAtGapsCountsAndSize) {
    SqliteStore s(":memory:");
    // Texts of ten bytes each, "bbbbbbbbbb" for 1 up to "ffffffffff" for 5. Number 4 is left out
    // to make a gap.
    for (unsigned nr : {1u, 2u, 3u, 5u}) s.saveAction(9, "A", nr, std::string(10, static_cast<char>('a' + nr)));
    // The other sender holds number 4 in the same game, which must not close the gap in A's run.
    s.saveAction(9, "B", 4, "other sender");
    EXPECT_EQ(s.actionsFrom(9, "A", 1, 10, 1000).size(), 3u);
    EXPECT_EQ(s.actionsFrom(9, "A", 1, 2, 1000).size(), 2u);
    // The first text takes 10 of the 15 bytes, and a second would make 20, so the run ends after
    // one.
    EXPECT_EQ(s.actionsFrom(9, "A", 1, 10, 15).size(), 1u);  // the first always comes
    // Nothing is stored under 4, so the run is empty; it does not skip ahead to 5.
    EXPECT_TRUE(s.actionsFrom(9, "A", 4, 10, 1000).empty());
    EXPECT_EQ(s.actionsFrom(9, "A", 5, 10, 1000).size(), 1u);
}

} // namespace
