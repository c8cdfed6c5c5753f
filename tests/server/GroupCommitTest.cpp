// Writing transactions of several threads committed together: each body's failure takes back only
// its own writes and reaches only its own thread, what a body noted counts only once committed,
// every transaction is stored when its thread goes on, and a writer that cannot begin within its
// time-out fails each transaction with the store's error (one that can, waits).
#include "support/TestDir.hpp"
#include "GroupCommit.hpp"
#include "SqlSchema.hpp"
#include "SqlSession.hpp"
#include "SqliteConnection.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using kvserver::Access;
using kvserver::GroupCommit;
using kvserver::PlayerRecord;
using kvserver::SqlSession;
using kvserver::StoreSession;

class GroupCommitTest : public kvtest::TestFolder, public ::testing::Test {
protected:
    GroupCommitTest() : TestFolder("kv-group") {
        writer.exec("PRAGMA journal_mode=WAL");
        for (const auto& step : kvserver::schemaSteps(kvserver::SqlDialect::Sqlite)) writer.exec(step);
    }

    static PlayerRecord player(const std::string& sId) {
        PlayerRecord p;
        p.sId = sId;
        return p;
    }
    // What another connection (another process) finds stored.
    bool stored(const std::string& sId) {
        kvserver::SqliteConnection other(path(), false, 1000);
        return other.queryInt("SELECT COUNT(*) FROM players WHERE sid = '" + sId + "'") == 1;
    }
    std::string path() const { return (folder / "server.db").string(); }
    // Runs `bodies` as one batch: a transaction ahead of them holds the writer until all of them
    // are queued (10 s at most). Returns what each threw.
    std::vector<std::exception_ptr> batchOf(const std::vector<GroupCommit::Body>& bodies) {
        std::promise<void> leading;
        std::thread ahead([&] {
            commits.run(Access::Write, [&](SqlSession&) {
                leading.set_value();
                for (int i = 0; i < 10'000 && commits.waiting() < bodies.size(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        });
        leading.get_future().wait();
        std::vector<std::exception_ptr> errors(bodies.size());
        std::vector<std::thread> threads;
        for (size_t k = 0; k < bodies.size(); ++k)
            threads.emplace_back([&, k] {
                try {
                    commits.run(Access::Write, bodies[k]);
                } catch (...) {
                    errors[k] = std::current_exception();
                }
            });
        ahead.join();
        for (auto& t : threads) t.join();
        return errors;
    }

    kvserver::SqliteConnection writer{path(), true, 1000};
    std::mutex writing;
    kvserver::SeenBuffer seen;
    GroupCommit commits{writer, writing, seen};
};

struct Refused : std::runtime_error {
    Refused() : std::runtime_error("refused") {}
};

TEST_F(GroupCommitTest, AFailingBodyTakesBackOnlyItsOwnWrites) {
    // each case: which of the batch's bodies fail (after writing their player and noting liveness)
    const std::vector<std::vector<bool>> cases = {{false, false, false}, {false, true, false}, {true, false, true},
                                                  {true, true, true}};
    int run = 0;
    for (const auto& fails : cases) {
        ++run;
        auto body = [&](size_t k) {
            return [&, k](StoreSession& db) {
                const std::string sId = "R" + std::to_string(run) + "P" + std::to_string(k);
                db.savePlayer(player(sId));
                db.notePlayerSeen(sId, 1000 + static_cast<int64_t>(k));
                if (fails[k]) throw Refused();
            };
        };
        std::vector<GroupCommit::Body> bodies;
        for (size_t k = 0; k < fails.size(); ++k) bodies.push_back(body(k));
        const auto errors = batchOf(bodies);
        for (size_t k = 0; k < fails.size(); ++k) {
            const std::string sId = "R" + std::to_string(run) + "P" + std::to_string(k);
            EXPECT_EQ(stored(sId), !fails[k]) << sId;
            EXPECT_EQ(errors[k] != nullptr, fails[k]) << sId << ": its own error, and no other";
            if (errors[k]) {
                EXPECT_THROW(std::rethrow_exception(errors[k]), Refused);
            }
            PlayerRecord p = player(sId);
            seen.overlay(p);
            EXPECT_EQ(p.seenMs, fails[k] ? 0 : 1000 + static_cast<int64_t>(k)) << sId << ": liveness of a failed body is dropped";
        }
    }
}

TEST_F(GroupCommitTest, EveryTransactionIsStoredWhenItsThreadGoesOn) {
    constexpr int kThreads = 8, kEach = 40;
    std::atomic<int> unseen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            kvserver::SqliteConnection other(path(), false, 5000);
            for (int i = 0; i < kEach; ++i) {
                const std::string sId = "T" + std::to_string(t) + "N" + std::to_string(i);
                commits.run(Access::SingleWrite, [&](StoreSession& db) { db.savePlayer(player(sId)); });
                if (other.queryInt("SELECT COUNT(*) FROM players WHERE sid = '" + sId + "'") != 1) ++unseen;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(unseen, 0) << "a transaction returned before its commit";
    EXPECT_EQ(writer.queryInt("SELECT COUNT(*) FROM players"), kThreads * kEach);
}

TEST_F(GroupCommitTest, AWriterThatCannotBeginFailsEachTransactionAndThenGoesOn) {
    kvserver::SqliteConnection other(path(), false, 1000);
    other.exec("BEGIN IMMEDIATE");  // another process writes, longer than the writer waits
    kvserver::SqliteConnection impatient(path(), false, 50);
    std::mutex impatientWriting;
    GroupCommit blocked{impatient, impatientWriting, seen};
    auto save = [](const std::string& sId) {
        return [sId](StoreSession& db) { db.savePlayer(player(sId)); };
    };
    EXPECT_THROW(blocked.run(Access::Write, save("BUSY01")), kvserver::StoreError);
    other.exec("COMMIT");
    blocked.run(Access::Write, save("BUSY02"));
    EXPECT_FALSE(stored("BUSY01"));
    EXPECT_TRUE(stored("BUSY02"));

    // a lock given up within the writer's time-out is waited for
    other.exec("BEGIN IMMEDIATE");
    std::thread done([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        other.exec("COMMIT");
    });
    commits.run(Access::Write, save("BUSY03"));
    done.join();
    EXPECT_TRUE(stored("BUSY03"));
}

} // namespace
