// The storage on both backends: what survives reopening, what a failed or a reading transaction
// leaves, bound texts, action runs, liveness kept in memory until it is written, the failed
// restores of an address, and the schema made once by stores opening together.
#include "support/StoreBackends.hpp"
#include "support/TestDir.hpp"
#include "GameStore.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using kvserver::Access;
using kvserver::GameRecord;
using kvserver::GameStore;
using kvserver::PlayerRecord;
using kvserver::StoreSession;

// Runs each test body against the storage backend that the test parameter selects. Every open()
// gives another store on the same database, which is how the tests play a restart or a second
// server process.
class Store : public kvtest::TestFolder, public kvtest::BackendTest {
protected:
    // Base classes are built in the order they are listed, so the folder exists before its path is
    // handed to BackendTest.
    Store() : TestFolder("kv-store"), BackendTest((folder / "server.db").string()) {}
    // the liveness stays in memory until the test writes it
    std::unique_ptr<GameStore> open() const {
        kvserver::StoreOptions o;
        o.background = false;
        return GameStore::open(database(), o);
    }
    // Static, so that callbacks without a capture can use it as well.
    static PlayerRecord player(const std::string& sId, uint64_t exp = 0) {
        PlayerRecord p;
        p.sId = sId;
        p.exp = exp;
        return p;
    }
};

TEST_P(Store, EverythingSurvivesReopening) {
    int64_t id = 0;
    {
        // Lives only in this block: the store must be closed before the next one opens, or the
        // test would prove nothing about reopening.
        auto s = open();
        s->write([&](StoreSession& db) {
            PlayerRecord p = player("ABC234", 77);
            p.deck[2] = "1,2,3,4,Żubry";
            db.savePlayer(p);
            GameRecord g;
            g.hostSid = "ABC234";
            g.kind = 4321;
            g.hostSeenMs = 5;
            id = db.createGame(g);
            EXPECT_EQ(db.saveAction(id, "ABC234", 1, "P,a1,13"), "P,a1,13");
        });
    }
    auto s = open();
    // An ASSERT inside a callback leaves only that callback and needs it to return void; the test
    // function itself goes on.
    s->read([&](StoreSession& db) {
        ASSERT_TRUE(db.player("ABC234"));
        EXPECT_EQ(db.player("ABC234")->exp, 77u);
        EXPECT_EQ(db.player("ABC234")->deck[2], "1,2,3,4,Żubry");
        ASSERT_TRUE(db.game(id));
        EXPECT_EQ(db.game(id)->kind, 4321u);
        EXPECT_TRUE(db.privateCodeInUse(4321, 0));
        EXPECT_EQ(db.actionsFrom(id, "ABC234", 1, 10, 1000), std::vector<std::string>{"P,a1,13"});
    });
}

TEST_P(Store, AFailedTransactionLeavesNothing) {
    auto s = open();
    // write() undoes the transaction and then passes the exception on, so the caller sees its own
    // error and not one of the store's.
    EXPECT_THROW(s->write([&](StoreSession& db) {
        db.savePlayer(player("XYZ789"));
        db.saveAction(1, "XYZ789", 1, "M,1,2");
        throw std::runtime_error("refused half-way");
    }), std::runtime_error);
    s->read([&](StoreSession& db) {
        EXPECT_FALSE(db.player("XYZ789"));
        EXPECT_TRUE(db.actionsFrom(1, "XYZ789", 1, 10, 1000).empty());
    });
    // and the store goes on working
    s->write([&](StoreSession& db) { db.saveAction(1, "XYZ789", 1, "M,1,3"); });
    // The same number now takes a different text, so neither the row nor a lock was left behind by
    // the failed attempt.
    EXPECT_EQ(s->read([&](StoreSession& db) { return db.actionsFrom(1, "XYZ789", 1, 10, 1000).size(); }), 1u);
}

TEST_P(Store, AReadingTransactionWritesNothingAndIsRunAgainAsAWriter) {
    auto s = open();
    s->write([&](StoreSession& db) { db.savePlayer(player("READ01")); });
    // One callback for each kind of write tried here: saving and creating a player, an action, a
    // game and a charged failure.
    const std::vector<std::function<void(StoreSession&)>> writes = {
        [](StoreSession& db) { db.savePlayer(player("READ02")); },
        [](StoreSession& db) { db.createPlayer(player("READ02")); },
        [](StoreSession& db) { db.saveAction(7, "READ01", 1, "x"); },
        [](StoreSession& db) { db.createGame(GameRecord{}); },
        [](StoreSession& db) { db.chargeRestoreFailure("10.0.0.1", 1000, 60'000); },
    };
    // transaction() with Read lets WriteNeeded out to the caller, whereas readThenWrite() below
    // answers it by running the callback again.
    for (const auto& w : writes) EXPECT_THROW(s->transaction(Access::Read, w), kvserver::WriteNeeded);
    s->read([&](StoreSession& db) {
        EXPECT_FALSE(db.player("READ02"));
        EXPECT_TRUE(db.actionsFrom(7, "READ01", 1, 10, 100).empty());
        EXPECT_EQ(db.restoreFailures("10.0.0.1", 1000, 60'000), 0u);
    });

    std::vector<Access> runs;
    // The callback starts as a reader, its savePlayer() raises WriteNeeded, and the whole callback
    // runs again as a writer. What it does outside the database therefore happens twice, as the
    // two entries in `runs` show.
    s->readThenWrite([&](StoreSession& db) {
        runs.push_back(db.access());
        if (!db.player("READ03")) db.savePlayer(player("READ03"));
    });
    EXPECT_EQ(runs, (std::vector<Access>{Access::Read, Access::Write}));
    runs.clear();
    // READ03 is stored by now, so the condition is false, nothing asks to write and a single pass
    // is enough.
    s->readThenWrite([&](StoreSession& db) {
        runs.push_back(db.access());
        if (!db.player("READ03")) db.savePlayer(player("READ03"));
    });
    EXPECT_EQ(runs, std::vector<Access>{Access::Read}) << "what needs no write stays a read";
}

TEST_P(Store, ASingleWriteTransactionTakesOneWriteOnly) {
    auto s = open();
    // Reading beside the one write is allowed in this mode.
    s->transaction(Access::SingleWrite, [](StoreSession& db) {
        EXPECT_FALSE(db.player("ONE001"));
        db.saveAction(3, "ONE001", 1, "first");
    });
    // The save of action 3 is the second write and raises StoreError before anything of it is
    // stored.
    EXPECT_THROW(s->transaction(Access::SingleWrite,
                                [](StoreSession& db) {
                                    db.saveAction(3, "ONE001", 2, "second");
                                    db.saveAction(3, "ONE001", 3, "third");
                                }),
                 kvserver::StoreError);
    const auto run = s->read([](StoreSession& db) { return db.actionsFrom(3, "ONE001", 1, 10, 100); });
    EXPECT_EQ(run.front(), "first");
    // Whether "second" survives the error is left open: a size of 1 means it was undone and 2 that
    // it stayed. Only 3 would mean that the refused write went through.
    EXPECT_LE(run.size(), 2u) << "the refused second write never ran";
}

TEST_P(Store, TextsAreBoundNeverSpliced) {
    auto s = open();
    const std::string hostile = "x'); DROP TABLE actions; --";
    s->write([&](StoreSession& db) {
        db.savePlayer(player(hostile));
        EXPECT_EQ(db.saveAction(1, hostile, 1, hostile), hostile);
        // Liveness travels by its own path, so the hostile code is sent along that one too; the
        // flush below carries it to the database.
        db.notePlayerSeen(hostile, 99);
    });
    s->flushSeen();
    s->read([&](StoreSession& db) {
        ASSERT_TRUE(db.player(hostile));
        EXPECT_EQ(db.player(hostile)->seenMs, 99);
        EXPECT_EQ(db.actionsFrom(1, hostile, 1, 5, 100), std::vector<std::string>{hostile});
    });
}

TEST_P(Store, ActionRunsStopAtGapsCountsAndSize) {
    auto s = open();
    const int64_t id = s->write([](StoreSession& db) {
        GameRecord g;
        g.hostSid = "A";
        g.guestSid = "B";
        const int64_t id = db.createGame(g);
        // Ten bytes for each text, with number 4 missing from A's run; B's action under 4 must not
        // fill it.
        for (unsigned nr : {1u, 2u, 3u, 5u}) db.saveAction(id, "A", nr, std::string(10, static_cast<char>('a' + nr)));
        db.saveAction(id, "B", 4, "other sender");
        // Saving under a number already taken changes nothing and returns the stored text, so a
        // repeated request gets the first answer again.
        EXPECT_EQ(db.saveAction(id, "A", 2, "another text"), std::string(10, 'c')) << "the first text stays";
        return id;
    });
    struct Case {
        unsigned from;
        size_t count, bytes, expected;
    };
    // With 15 bytes allowed, one text of 10 fits and a second would make 20, hence 1. Starting at
    // 4 meets the gap at once and gives 0, starting at 5 gives the lone last action, and 6 lies
    // past the end.
    const Case cases[] = {{1, 10, 1000, 3}, {1, 2, 1000, 2}, {1, 10, 15, 1} /* the first always comes */,
                          {4, 10, 1000, 0}, {5, 10, 1000, 1}, {6, 10, 1000, 0}};
    // Both kinds of transaction must read the same runs, so the whole table is checked in each.
    for (const Access a : {Access::Read, Access::Write}) {
        s->transaction(a, [&](StoreSession& db) {
            for (const Case& c : cases) {
                const auto run = db.actionsFrom(id, "A", c.from, c.count, c.bytes);
                EXPECT_EQ(run.size(), c.expected) << c.from;
                // the poll's view of the guest: the host's run, and the game
                std::vector<std::string> polled{"stale"};
                // Called for player B, it fills in A's actions. The "stale" entry shows that the
                // list is replaced, not added to, also when the run is empty.
                const auto g = db.gameWithRun(id, "B", c.from, c.count, c.bytes, polled);
                ASSERT_TRUE(g);
                EXPECT_EQ(g->hostSid, "A");
                EXPECT_EQ(polled, run) << c.from;
            }
            std::vector<std::string> host;
            // Seen from the host's side the run is the guest's, where only number 4 exists.
            db.gameWithRun(id, "A", 4, 10, 1000, host);
            EXPECT_EQ(host, std::vector<std::string>{"other sender"});
            // An unknown game id gives no record, which tells it apart from a game without
            // actions.
            EXPECT_FALSE(db.gameWithRun(id + 1, "A", 1, 10, 1000, host));
        });
    }
}

TEST_P(Store, ANewPlayerNeverTakesAStoredCode) {
    auto s = open();
    EXPECT_TRUE(s->write([](StoreSession& db) { return db.createPlayer(player("NEW234", 5)); }));
    // The second player is turned away by the return value, not by an exception, and the stored
    // exp stays 5 instead of becoming 900.
    EXPECT_FALSE(s->write([](StoreSession& db) { return db.createPlayer(player("NEW234", 900)); }));
    EXPECT_EQ(s->read([](StoreSession& db) { return db.player("NEW234")->exp; }), 5u);
}

// Liveness noted in a transaction is seen at once by this process, reaches the database with the
// flush, never goes back, and is dropped with a failed transaction.
TEST_P(Store, LivenessIsKeptInMemoryUntilWrittenAndNeverGoesBack) {
    // Both stores use one database but hold their unwritten times separately, so a difference
    // between them shows what has been written.
    auto mine = open(), other = open();  // `other` stands for another server process
    const int64_t id = mine->write([](StoreSession& db) {
        db.savePlayer(player("LIVE01"));
        GameRecord g;
        g.hostSid = "LIVE01";
        g.guestSid = "LIVE02";
        g.hostSeenMs = 100;
        return db.createGame(g);
    });
    auto hostSeen = [id](GameStore& s) { return s.read([id](StoreSession& db) { return db.game(id)->hostSeenMs; }); };
    mine->read([&](StoreSession& db) {  // a reading transaction may note it
        // The second argument picks the side: true for the host, false for the guest.
        db.noteGameSeen(id, true, 500);
        db.notePlayerSeen("LIVE01", 500);
    });
    // The database still holds 100 at this point; reads through this store lay the noted 500 over
    // it.
    EXPECT_EQ(hostSeen(*mine), 500);
    EXPECT_EQ(mine->read([](StoreSession& db) { return db.player("LIVE01")->seenMs; }), 500);
    EXPECT_EQ(hostSeen(*other), 100) << "not written yet";
    mine->flushSeen();
    EXPECT_EQ(hostSeen(*other), 500);
    EXPECT_EQ(other->read([](StoreSession& db) { return db.player("LIVE01")->seenMs; }), 500);

    // a save from an older read keeps the later time
    other->write([&](StoreSession& db) {
        // The record is saved with 200, older than the 500 already written. The later time has to
        // win, while lostSid from the same save is still taken over.
        GameRecord g = *db.gameForUpdate(id);
        g.hostSeenMs = 200;
        g.lostSid = "LIVE02";
        db.saveGame(g);
    });
    EXPECT_EQ(hostSeen(*mine), 500);
    EXPECT_EQ(mine->read([id](StoreSession& db) { return db.game(id)->lostSid; }), "LIVE02");

    EXPECT_THROW(mine->write([&](StoreSession& db) {
        db.noteGameSeen(id, false, 900);
        throw std::runtime_error("refused");
    }), std::runtime_error);
    // If the failed transaction had left its mark in memory, this flush would write 900 for the
    // guest; the 0 below shows that it was dropped.
    mine->flushSeen();
    EXPECT_EQ(other->read([id](StoreSession& db) { return db.game(id)->guestSeenMs; }), 0);
}

// The flush writes its marks in parts (a few rows a transaction): every one of many arrives.
TEST_P(Store, AFlushOfManyMarksWritesEveryOne) {
    auto mine = open(), other = open();
    // With one mark for the game and one for the player in each round, 600 marks wait for a single
    // flush.
    constexpr int kGames = 300;
    const auto ids = mine->write([](StoreSession& db) {
        std::vector<int64_t> out;
        for (int k = 0; k < kGames; ++k) {
            GameRecord g;
            g.hostSid = "MANY" + std::to_string(k);
            g.guestSid = "GST" + std::to_string(k);
            out.push_back(db.createGame(g));
            db.savePlayer(player(g.hostSid));
        }
        return out;
    });
    mine->read([&](StoreSession& db) {
        for (int k = 0; k < kGames; ++k) {
            // Even rounds mark the host and odd ones the guest, each with a time of its own, so a
            // mark written to the wrong row or side is noticed. Round 7 gives guestSeenMs 1007 and
            // player time 5007.
            db.noteGameSeen(ids[static_cast<size_t>(k)], k % 2 == 0, 1000 + k);
            db.notePlayerSeen("MANY" + std::to_string(k), 5000 + k);
        }
    });
    mine->flushSeen();
    // Read through the other store, which holds none of these marks, so the times must come from
    // the database.
    other->read([&](StoreSession& db) {
        for (int k = 0; k < kGames; ++k) {
            const auto g = db.game(ids[static_cast<size_t>(k)]);
            ASSERT_TRUE(g);
            EXPECT_EQ(k % 2 == 0 ? g->hostSeenMs : g->guestSeenMs, 1000 + k) << k;
            EXPECT_EQ(db.player("MANY" + std::to_string(k))->seenMs, 5000 + k) << k;
        }
    });
}

TEST_P(Store, RestoreFailuresAreCountedPerAddressInTheirWindow) {
    auto s = open();
    constexpr int64_t window = 60'000;
    // Charging needs a writing transaction and returns the new count, the charge itself included.
    auto charge = [&](const std::string& a, int64_t now) {
        return s->write([&](StoreSession& db) { return db.chargeRestoreFailure(a, now, window); });
    };
    auto failures = [&](const std::string& a, int64_t now) {
        return s->read([&](StoreSession& db) { return db.restoreFailures(a, now, window); });
    };
    // The first failure opens the window at 1000, and it runs for 60000 ms: 60999 still counts in
    // it, 61000 no longer does. Later charges raise the count without moving the start.
    EXPECT_EQ(charge("192.0.2.7", 1'000), 1u);
    EXPECT_EQ(charge("192.0.2.7", 2'000), 2u);
    EXPECT_EQ(charge("2001:db8::1", 2'000), 1u);
    EXPECT_EQ(charge("192.0.2.7", 60'999), 3u) << "still the window that began at 1 s";
    EXPECT_EQ(failures("192.0.2.7", 60'999), 3u);
    // Takes back a single failure, from 3 to 2, and leaves the window as it is.
    s->write([](StoreSession& db) { db.refundRestoreFailure("192.0.2.7"); });
    EXPECT_EQ(failures("192.0.2.7", 60'999), 2u);
    EXPECT_EQ(failures("192.0.2.7", 61'000), 0u) << "the window is over";
    EXPECT_EQ(charge("192.0.2.7", 61'500), 1u) << "a new window";
    // The other address began its window at 2000, so it is still counted at 61500 and is over at
    // 62000, whatever happened to the first address.
    EXPECT_EQ(failures("2001:db8::1", 61'500), 1u);
    EXPECT_EQ(failures("2001:db8::1", 62'000), 0u);
}

TEST_P(Store, StoresOpeningTogetherMakeTheSchemaOnce) {
    std::vector<std::unique_ptr<GameStore>> stores(4);
    std::vector<std::string> errors(stores.size());
    std::vector<std::thread> threads;
    // Each thread writes only to the slot of its own index in both vectors, so no lock is needed.
    for (size_t i = 0; i < stores.size(); ++i)
        threads.emplace_back([&, i] {
            // An exception that left the thread function would end the whole test program, so its
            // text is kept and shown after the join.
            try {
                stores[i] = open();
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    // All threads must be done before the slots are read.
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < stores.size(); ++i) {
        ASSERT_TRUE(stores[i]) << errors[i];
        // Opening alone is not enough: a write through each store shows that it found a usable
        // schema.
        stores[i]->write([&](StoreSession& db) { db.savePlayer(player("SCH00" + std::to_string(i))); });
    }
    // The four players were saved with exp 0, and the comparison is strict, so none counts as
    // having more than 0.
    EXPECT_EQ(stores[0]->read([](StoreSession& db) { return db.playersWithMoreExp(0) + 0; }), 0u);
    // One store finds the players written through all four, so they share a single database and
    // none of them made the tables anew.
    for (size_t i = 0; i < stores.size(); ++i)
        EXPECT_TRUE(stores[0]->read([&](StoreSession& db) { return db.player("SCH00" + std::to_string(i)); }));
}

// TEST_P only defines test bodies; without an instantiation of the suite none of them would run.
KV_ON_BOTH_BACKENDS(Store);

} // namespace
