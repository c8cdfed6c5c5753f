#pragma once
// Two whole clients on one virtual clock, each with its own data folder and its own libcurl client,
// playing through the game server started as a child process on a free loopback port. Plain C++
// (no test framework), so that the tests and the bench share it.
#include "support/ServerProcess.hpp"
#include "support/TestClient.hpp"

#include "battle/McGame.hpp"
#include "core/CONST.hpp"
#include "core/McBtn.hpp"
#include "core/McInfo.hpp"
#include "core/SO.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameResult.hpp"
#include "online/McSS.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/CurlHttpClient.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

struct E2EPlayer {
    rt::CurlHttpClient curl;
    std::unique_ptr<TestClient> client;

    Main& main() { return *client->main; }
    GameConnect& gc() { return *client->main->gameConnect; }
    ServerFunctions& sf() { return *client->main->sf; }
    McGame& game() { return *client->main->game_mc; }
    SO& so() { return *client->main->so; }
};

class E2EPair {
public:
    // `folder` is made fresh and holds the server's database and log.
    explicit E2EPair(std::filesystem::path folder) : dir(std::move(folder)) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~E2EPair() {
        a.client.reset();
        b.client.reset();
        server.reset();
        second.reset();
    }
    E2EPair(const E2EPair&) = delete;
    E2EPair& operator=(const E2EPair&) = delete;

    // The server (with `serverArgs`) and both clients, which talk to it directly. False when the
    // server did not start.
    bool open(std::vector<std::string> serverArgs = {}) {
        server = std::make_unique<ServerProcess>(database().string(), (dir / "server.log").string(),
                                                 std::move(serverArgs));
        if (server->start() <= 0) return false;
        for (E2EPlayer* p : {&a, &b}) {
            ClientSetup s;
            s.answerBootstrap = false;
            s.http = &p->curl;
            s.manualPictures = true;
            p->client = std::make_unique<TestClient>(s, &clock);
            p->client->config.set(CONST::kServerAddressKey, server->baseAddress());
        }
        return true;
    }
    // A fresh server (database "relayed.db") behind a relay at `relayBase`: it names the relay as
    // the base address of its scripts, and both clients talk to the relay, so every request passes
    // it. Returns the server's port for the relay to forward to, or -1.
    int reopenBehind(const std::string& relayBase) {
        server = std::make_unique<ServerProcess>(relayedDatabase().string(), (dir / "server.log").string(),
                                                 std::vector<std::string>{"--base", relayBase});
        const int port = server->start();
        useAddress(relayBase);
        return port;
    }
    // Two server processes on one database (a file both open, or a PostgreSQL address): A talks
    // to `server`, B to `second`. With `relayBase`, `server` names the relay as the base address of
    // its scripts and A talks to the relay. Call before startBoth; false when a server did not start.
    bool openTwo(const std::string& sharedDatabase, const std::string& relayBase = {}) {
        std::vector<std::string> args;
        if (!relayBase.empty()) args = {"--base", relayBase};
        server = std::make_unique<ServerProcess>(sharedDatabase, (dir / "server.log").string(), args);
        second = std::make_unique<ServerProcess>(sharedDatabase, (dir / "second.log").string());
        if (server->start() <= 0 || second->start() <= 0) return false;
        a.client->config.set(CONST::kServerAddressKey, relayBase.empty() ? server->baseAddress() : relayBase);
        b.client->config.set(CONST::kServerAddressKey, second->baseAddress());
        return true;
    }
    std::string serverLogs() const { return server->log() + (second ? second->log() : std::string()); }

    std::filesystem::path database() const { return dir / "server.db"; }
    std::filesystem::path relayedDatabase() const { return dir / "relayed.db"; }

    // Both clients talk to `base` instead of the server itself (call before startBoth).
    void useAddress(const std::string& base) {
        for (E2EPlayer* p : {&a, &b}) p->client->config.set(CONST::kServerAddressKey, base);
    }

    // Lets the HTTP transfers of both clients finish (bounded: a few milliseconds of real time).
    void settle() {
        for (int i = 0; i < 40; ++i) {
            a.curl.pump();
            b.curl.pump();
            if (a.curl.inFlight() == 0 && b.curl.inFlight() == 0) return;
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }
    // Runs the shared clock in frames, the transfers settled at every frame, until the condition
    // holds or `virtualSeconds` have passed (and never longer than `realSeconds`).
    template <class Cond>
    bool run(Cond cond, double virtualSeconds, double realSeconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        for (double t = 0; t <= virtualSeconds && std::chrono::steady_clock::now() < end; t += kFrame) {
            settle();
            if (cond()) return true;
            clock.advance(kFrame);
        }
        settle();
        return cond();
    }
    void runFor(double virtualSeconds) {
        run([] { return false; }, virtualSeconds);
    }

    // Both clients through the start-up to the home screen, bootstrap and identity answered.
    bool startBoth() {
        for (E2EPlayer* p : {&a, &b}) {
            p->client->seedAcceptedWarning();
            p->client->start();
        }
        return run([this] { return ready(a) && ready(b); }, 60);
    }
    static bool ready(E2EPlayer& p) {
        Main& m = p.main();
        return m.initStep == 10 && m.sd && m.sd->isLoad && m.sf && m.sf->isCheckedID;
    }
    static bool inDuel(E2EPlayer& p) { return p.gc().connected() && p.game().visible(); }
    // Both have replayed the other's proposal and opening hand.
    static bool setUpDone(E2EPlayer& p) { return p.game().proposeEnemyMorale > 0 && p.gc().isEnemyAC; }

    static constexpr double kFrame = 0.05;
    rt::VirtualClock clock;
    std::filesystem::path dir;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<ServerProcess> second;  // the other process on the same database, when there are two
    E2EPlayer a, b;
};

}  // namespace kvtest
