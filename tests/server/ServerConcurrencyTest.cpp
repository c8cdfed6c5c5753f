// Many searchers at once, and two server processes on one database: every pairing stays whole.
#include "ServerTestSupport.hpp"
#include "support/ServerProcess.hpp"
#include "support/TestDir.hpp"

#include "runtime/Config.hpp"

#include <httplib.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

namespace {

using kvtest::Form;
using kvtest::ServerProcess;
using nlohmann::json;

class TwoServers : public ::testing::Test {
protected:
    void SetUp() override {
        dir = kvtest::freshTestDir("kv-servers");
        rt::Config config;
        ASSERT_TRUE(config.loadFile(KV_CONFIG_FILE));
        cipher = CryptoCode::fromConfig(config).server;
        for (auto& s : servers) {
            s = std::make_unique<ServerProcess>((dir / "shared.db").string(), (dir / "server.log").string());
            ASSERT_GT(s->start(), 0) << s->log();
        }
    }
    void TearDown() override {
        for (auto& s : servers) s.reset();
        std::filesystem::remove_all(dir);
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

    std::filesystem::path dir;
    std::shared_ptr<CryptoCode> cipher;
    std::array<std::unique_ptr<ServerProcess>, 2> servers;
    std::atomic<int64_t> controlNr{1'766'000'000'000};
};

TEST_F(TwoServers, ConcurrentSearchersPairWholeAcrossBothProcesses) {
    constexpr int kPlayers = 24;
    struct Seat {
        std::string sId, status, myTurn;
        int64_t gameId = 0;
    };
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

    std::map<int64_t, std::vector<const Seat*>> games;
    for (const auto& s : seats) {
        EXPECT_TRUE(s.status == "hReady" || s.status == "gReady") << s.sId << " ended in " << s.status;
        games[s.gameId].push_back(&s);
    }
    EXPECT_EQ(games.size(), static_cast<size_t>(kPlayers / 2));
    for (const auto& [id, pair] : games) {
        ASSERT_EQ(pair.size(), 2u) << "game " << id;
        EXPECT_NE(pair[0]->status, pair[1]->status) << "game " << id;
        EXPECT_NE(pair[0]->myTurn, pair[1]->myTurn) << "game " << id;
    }
}

} // namespace
