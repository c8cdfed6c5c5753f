// Many requests at once, and two servers on one database (in this process, and as two processes):
// every pairing stays whole, a rematch is made once, private codes and player codes are never
// handed out twice, a result counts once, and the restore limit is shared.
#include "ServerTestSupport.hpp"
#include "support/ServerProcess.hpp"
#include "support/TestDir.hpp"

#include "runtime/Config.hpp"

#include <httplib.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <thread>

namespace {

using kvtest::Form;
using nlohmann::json;

struct Seat {
    std::string sId, status, myTurn;
    int64_t gameId = 0;
};

// Every seat is ready, and the seats make whole games: two sides, one first move each.
void expectWholePairs(const std::vector<Seat>& seats) {
    std::map<int64_t, std::vector<const Seat*>> games;
    for (const auto& s : seats) {
        EXPECT_TRUE(s.status == "hReady" || s.status == "gReady") << s.sId << " ended in " << s.status;
        games[s.gameId].push_back(&s);
    }
    EXPECT_EQ(games.size(), seats.size() / 2);
    for (const auto& [id, pair] : games) {
        ASSERT_EQ(pair.size(), 2u) << "game " << id;
        EXPECT_NE(pair[0]->status, pair[1]->status) << "game " << id;
        EXPECT_NE(pair[0]->myTurn, pair[1]->myTurn) << "game " << id;
    }
}

// Two servers in this process, each on a store of its own on one database (as two processes
// would be), on one hand-moved clock, called from many threads.
class TwoServersOneDatabase : public kvtest::TestFolder, public kvtest::BackendTest {
protected:
    TwoServersOneDatabase() : TestFolder("kv-shared"), BackendTest((folder / "shared.db").string()) {}

    struct Side {
        explicit Side(TwoServersOneDatabase& t)
            : store(kvserver::GameStore::open(t.database())),
              server(*store, kvtest::testCipher(), kvtest::ServerHarness::defaultRules(), [&t] { return t.now.load(); }) {}
        std::unique_ptr<kvserver::GameStore> store;
        kvserver::GameServer server;
    };

    json call(int side, const std::string& op, Form f, const std::string& address = "192.0.2.1") {
        f["controlNr"] = std::to_string(++controlNr);
        const auto r = servers[static_cast<size_t>(side % 2)]->server.handle(op + ".php", kvtest::formEncode(f),
                                                                            "application/x-www-form-urlencoded", address);
        if (r.status != 200) {
            ADD_FAILURE() << op << ": " << r.status << " " << r.refused;
            return json::object();
        }
        return json::parse(r.body, nullptr, false);
    }
    std::string newPlayer(int side) { return call(side, "getCheckSID", forms.identity()).value("sId", ""); }
    std::vector<std::string> newPlayers(size_t n) {
        std::vector<std::string> out(n);
        inThreads(n, [&](size_t i) { out[i] = newPlayer(static_cast<int>(i)); });
        return out;
    }
    Form ewld(const std::string& sId) const { return {{"ewld", forms.enc(kvtest::ServerHarness::progress(0))}, {"sId", sId}}; }

    // Runs `work(i)` for i below `count` on 8 threads at once.
    static void inThreads(size_t count, const std::function<void(size_t)>& work) {
        inRounds(count, [&](size_t i) {
            work(i);
            return true;
        }, 1);
    }
    // Each of 8 threads takes every 8th item and steps its items in turn until `step(i)` says the
    // item is done: so every item is on its way at once. `rounds` steps at most per item, and 20 s
    // at most (a pause between rounds lets a thread that waits for the database's lock in).
    static void inRounds(size_t count, const std::function<bool(size_t)>& step, int rounds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                std::vector<size_t> mine;
                for (size_t i = t; i < count; i += 8) mine.push_back(i);
                for (int r = 0; r < rounds && !mine.empty() && std::chrono::steady_clock::now() < end; ++r) {
                    std::erase_if(mine, [&](size_t i) { return step(i); });
                    if (!mine.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        for (auto& t : threads) t.join();
    }

    // Players in pairs through the search, each poll on the other server than the last.
    std::vector<Seat> pairUp(const std::vector<std::string>& players) {
        std::vector<Seat> seats(players.size());
        std::vector<int> polls(players.size());
        for (size_t i = 0; i < players.size(); ++i) {
            seats[i].sId = players[i];
            seats[i].status = "search";
        }
        inRounds(players.size(), [&](size_t i) {
            Seat& s = seats[i];
            const json r = call(static_cast<int>(i) + polls[i]++, "createConnection", forms.search(s.sId, s.status, s.gameId));
            s.status = r.value("status", s.status);
            s.gameId = r.value("gameId", s.gameId);
            s.myTurn = r.value("myTurn", "");
            return s.status == "hReady" || s.status == "gReady";
        }, 2000);
        return seats;
    }

    kvtest::ServerHarness forms{":memory:"};  // builds the forms and the cipher texts
    std::atomic<int64_t> now{1'800'000'000'000};
    std::atomic<int64_t> controlNr{1'800'000'000'000};
    std::array<std::unique_ptr<Side>, 2> servers{std::make_unique<Side>(*this), std::make_unique<Side>(*this)};
};

TEST_P(TwoServersOneDatabase, SearchersPairWholeAndPlayerCodesAreNeverShared) {
    // both servers draw codes from the same seed: taken codes are drawn again, never shared
    const auto players = newPlayers(48);
    EXPECT_EQ(std::set<std::string>(players.begin(), players.end()).size(), players.size());
    expectWholePairs(pairUp(players));
}

TEST_P(TwoServersOneDatabase, PrivateCodesAreNeverHandedOutTwice) {
    const auto hosts = newPlayers(60);
    std::vector<unsigned> codes(hosts.size());
    inThreads(hosts.size(), [&](size_t i) {
        codes[i] = call(static_cast<int>(i), "createConnection", forms.search(hosts[i], "searchHost")).value("privNr", 0u);
    });
    EXPECT_EQ(std::set<unsigned>(codes.begin(), codes.end()).size(), hosts.size());
    // a guest for each code, at once: each joins its own host
    const auto guests = newPlayers(hosts.size());
    std::vector<int64_t> joined(hosts.size());
    inThreads(hosts.size(), [&](size_t i) {
        const json r = call(static_cast<int>(i) + 1, "createConnection", forms.search(guests[i], "search", 0, codes[i]));
        EXPECT_EQ(r.value("status", ""), "gReady");
        joined[i] = r.value("gameId", int64_t{0});
    });
    EXPECT_EQ(std::set<int64_t>(joined.begin(), joined.end()).size(), hosts.size());
}

TEST_P(TwoServersOneDatabase, BothSidesAskingAtOnceGetOneRematch) {
    const auto seats = pairUp(newPlayers(24));
    std::map<int64_t, std::vector<std::string>> duels;
    for (const auto& s : seats) duels[s.gameId].push_back(s.sId);
    std::vector<std::pair<int64_t, std::string>> asks;
    for (const auto& [id, sides] : duels)
        for (const auto& sId : sides) asks.emplace_back(id, sId);
    std::vector<int64_t> answers(asks.size());
    // each side asks on its own server until the answer is yes, both sides at the same time
    inRounds(asks.size(), [&](size_t i) {
        const auto& [id, sId] = asks[i];
        Form f = ewld(sId);
        f["gameId"] = std::to_string(id);
        f["rematchGameId"] = "0";
        answers[i] = call(static_cast<int>(i), "rematchAsk", f).value("rematchGameId", int64_t{0});
        return answers[i] > 0;
    }, 2000);
    std::map<int64_t, std::set<int64_t>> rematchOf;
    for (size_t i = 0; i < asks.size(); ++i) rematchOf[asks[i].first].insert(answers[i]);
    std::set<int64_t> all;
    for (const auto& [id, next] : rematchOf) {
        ASSERT_EQ(next.size(), 1u) << "game " << id << " got more than one rematch";
        EXPECT_GT(*next.begin(), 0);
        all.insert(*next.begin());
    }
    EXPECT_EQ(all.size(), duels.size());
    // and no game was made beyond them
    for (int64_t id = *all.rbegin() + 1; id < *all.rbegin() + 20; ++id)
        EXPECT_FALSE(servers[0]->store->read([id](kvserver::StoreSession& db) { return db.game(id).has_value(); }));
    for (const auto& [id, next] : rematchOf)
        EXPECT_EQ(servers[1]->store->read([id = id](kvserver::StoreSession& db) { return db.game(id)->rematchId; }),
                  *next.begin());
}

TEST_P(TwoServersOneDatabase, AResultSentToBothServersAtOnceCountsOnce) {
    const auto seats = pairUp(newPlayers(2));
    const Seat& winner = seats[0];
    Form f = ewld(winner.sId);
    f.insert({{"gameId", std::to_string(winner.gameId)}, {"os", "win"}, {"deviceID", "d"}, {"status", "hReady"},
              {"gameResult", "win"}, {"expToAdd", "40"}, {"isLeague", "1"}});
    std::vector<uint64_t> places(16);
    inThreads(places.size(), [&](size_t i) { places[i] = call(static_cast<int>(i), "endGame", f).value("place", 0u); });
    EXPECT_EQ(std::set<uint64_t>(places.begin(), places.end()).size(), 1u) << "every resend gets the same place";
    const auto p = servers[0]->store->read([&](kvserver::StoreSession& db) { return db.player(winner.sId); });
    EXPECT_EQ(p->win, 1u);
    EXPECT_EQ(p->exp, 40u);
}

TEST_P(TwoServersOneDatabase, TheRestoreLimitIsSharedByBothServers) {
    const std::string owner = newPlayer(0);
    auto restore = [&](int side, const std::string& code) {
        Form f = ewld(code);
        f.insert({{"sIdActive", "clear"}, {"os", "and"}, {"gcmID", ""}});
        return call(side, "restoreData", f, "203.0.113.9").value("info", "");
    };
    std::vector<std::string> infos(10);
    inThreads(infos.size(), [&](size_t i) { infos[i] = restore(static_cast<int>(i), "NOONE" + std::to_string(i)); });
    for (const auto& info : infos) EXPECT_EQ(info, "noplayer");
    EXPECT_EQ(restore(0, owner), "error");
    EXPECT_EQ(restore(1, owner), "error");
}

// A poll is a read: it is answered while another process holds a writing transaction (SQLite:
// the file's write lock; PostgreSQL: the duel's row), which a write would have to wait for.
TEST_P(TwoServersOneDatabase, PollsAreAnsweredWhileAnotherProcessWrites) {
    const auto seats = pairUp(newPlayers(2));
    const int64_t id = seats[0].gameId;
    for (const Seat& s : seats) call(0, "checkActions", forms.checkForm(s.sId, id, 1));  // the first poll writes

    std::promise<void> holding, release;
    std::thread writer([&] {
        servers[1]->store->write([&](kvserver::StoreSession& db) {
            db.gameForUpdate(id);
            holding.set_value();
            release.get_future().wait_for(std::chrono::seconds(20));
        });
    });
    holding.get_future().wait();
    auto poll = std::async(std::launch::async, [&] { return call(0, "checkActions", forms.checkForm(seats[0].sId, id, 1)); });
    const bool answered = poll.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    writer.join();
    EXPECT_TRUE(answered) << "the poll waited for the writer";
    EXPECT_EQ(poll.get().value("info", ""), "ok");
}

KV_ON_BOTH_BACKENDS(TwoServersOneDatabase);

// Two server processes on one database, over HTTP.
class TwoServerProcesses : public kvtest::TestFolder, public kvtest::BackendTest {
protected:
    TwoServerProcesses() : TestFolder("kv-servers"), BackendTest((folder / "shared.db").string()) {}
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        rt::Config config;
        ASSERT_TRUE(config.loadFile(KV_CONFIG_FILE));
        cipher = CryptoCode::fromConfig(config).server;
        for (auto& s : servers) {
            s = std::make_unique<kvtest::ServerProcess>(database(), (folder / "server.log").string());
            ASSERT_GT(s->start(), 0) << s->log();
        }
    }
    void TearDown() override {
        for (auto& s : servers) s.reset();
    }
    json op(int server, const std::string& name, Form f) {
        f["controlNr"] = std::to_string(++controlNr);
        httplib::Client cli("127.0.0.1", servers[static_cast<size_t>(server)]->port());
        cli.set_connection_timeout(2, 0);
        cli.set_read_timeout(10, 0);
        auto res = cli.Post(("/" + name + ".php").c_str(), kvtest::formEncode(f), "application/x-www-form-urlencoded");
        if (!res || res->status != 200) return json::object();
        return json::parse(res->body, nullptr, false);
    }
    std::string newPlayer(int server) {
        return op(server, "getCheckSID", {{"ewld", cipher->encrypt("exp,0,win,0,lose,0,draw,0")}, {"sId", "clear"},
                                          {"appVer", "1.8.2"}, {"os", "win"}, {"lng", "1"}, {"deviceID", "id1"},
                                          {"hours", "9"}})
            .value("sId", "");
    }
    json poll(int server, const std::string& sId, const std::string& status, int64_t gameId) {
        return op(server, "createConnection",
                  {{"sId", sId}, {"status", status}, {"gameId", std::to_string(gameId)}, {"joinPrivNr", "0"},
                   {"appVer", "1.8.2"}, {"os", "win"}, {"lng", "1"}, {"deviceID", "id1"}, {"exp", "0"},
                   {"sendNotify", "0"}, {"forceHost", "0"}});
    }

    std::shared_ptr<CryptoCode> cipher;
    std::array<std::unique_ptr<kvtest::ServerProcess>, 2> servers;
    std::atomic<int64_t> controlNr{1'766'000'000'000};
};

TEST_P(TwoServerProcesses, ConcurrentSearchersPairWholeAcrossBothProcesses) {
    constexpr int kPlayers = 24;
    std::vector<Seat> seats(kPlayers);
    for (int i = 0; i < kPlayers; ++i) seats[static_cast<size_t>(i)].sId = newPlayer(i % 2);
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            Seat& s = seats[static_cast<size_t>(i)];
            std::string status = "search";
            // every player alternates between the two servers, at most 40 polls
            for (int n = 0; n < 40 && status != "hReady" && status != "gReady"; ++n) {
                const json r = poll((i + n) % 2, s.sId, status, s.gameId);
                if (r.contains("status")) {
                    status = r.value("status", status);
                    s.gameId = r.value("gameId", s.gameId);
                    s.myTurn = r.value("myTurn", "");
                }
                if (status == "hWait") std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            s.status = status;
        });
    }
    for (auto& t : threads) t.join();
    expectWholePairs(seats);
}

KV_ON_BOTH_BACKENDS(TwoServerProcesses);

} // namespace
