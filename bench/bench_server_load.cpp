// Load run of the game server on loopback: N duels (2N clients) polling and sending actions at
// the client's rates for a bounded time. Reports reply times (p50, p99, max), requests served,
// the servers' CPU use and, on SQLite, the largest -wal seen (sampled every 0.1 s).
//   ./build/bench_server_load [--duels 1000] [--seconds 30] [--workers 48] [--threads 16]
//       [--db FILE|postgresql://...] [--servers N] [--server-cpus 4-5/6-7]
// --servers starts N processes on the one database, client i talking to process i mod N (so the
// two sides of a duel are on different ones); --server-cpus pins them, one list per process.
#include "CpuList.hpp"
#include "support/InProcessServer.hpp"
#include "support/ServerProcess.hpp"

#include "core/CryptoCode.hpp"
#include "runtime/Config.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Form = std::map<std::string, std::string>;

std::string encode(const Form& f) { return kvtest::InProcessServer::encode(rt::FormFields(f.begin(), f.end())); }

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), {});
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Pins every thread of a running process.
void pin(pid_t pid, const std::string& list) {
    const cpu_set_t set = cpuList(list);
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        sched_setaffinity(std::atoi(task.path().filename().c_str()), sizeof set, &set);
}

struct Player {
    int port = 0;  // the server process it talks to
    std::string sId;
    int64_t gameId = 0;
    bool host = false;
    unsigned sent = 0, seen = 0;  // own actions sent, opponent actions received
    Clock::time_point nextPoll, nextAction;
};

class Load {
public:
    explicit Load(std::shared_ptr<CryptoCode> cipher) : cipher_(std::move(cipher)) {}

    // one request; returns the JSON reply (null on failure) and records its time when `record`
    nlohmann::json call(int port, const std::string& op, Form f, bool record) {
        f["controlNr"] = std::to_string(++controlNr_);
        httplib::Client cli("127.0.0.1", port);
        cli.set_connection_timeout(5, 0);
        cli.set_read_timeout(5, 0);
        const auto t0 = Clock::now();
        auto res = cli.Post(("/" + op + ".php").c_str(), encode(f), "application/x-www-form-urlencoded");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (record) {
            std::lock_guard lock(mutex_);
            times_.push_back(ms);
            if (!res || res->status != 200) ++failures_;
        }
        if (!res || res->status != 200) return nullptr;
        return nlohmann::json::parse(res->body, nullptr, false);
    }
    std::string enc(const std::string& s) const { return cipher_->encrypt(s); }

    std::vector<double> times_;
    size_t failures_ = 0;
    std::mutex mutex_;

private:
    std::shared_ptr<CryptoCode> cipher_;
    std::atomic<int64_t> controlNr_{1'766'000'000'000};
};

Form poll(const Player& p, const std::string& status) {
    return {{"sId", p.sId}, {"status", status}, {"gameId", std::to_string(p.gameId)}, {"joinPrivNr", "0"},
            {"appVer", "1.8.2"}, {"os", "win"}, {"lng", "1"}, {"deviceID", "id1"}, {"exp", "0"},
            {"sendNotify", "0"}, {"forceHost", "0"}};
}

} // namespace

int main(int argc, char** argv) {
    int duels = 1000, seconds = 30, workers = 48, threads = 16, count = 1;
    std::string db, serverCpus;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (a == "--duels") duels = std::clamp(v, 1, 20000);
        else if (a == "--seconds") seconds = std::clamp(v, 1, 600);
        else if (a == "--workers") workers = std::clamp(v, 1, 256);
        else if (a == "--threads") threads = std::clamp(v, 1, 256);
        else if (a == "--servers") count = std::clamp(v, 1, 8);
        else if (a == "--db") db = argv[i + 1];
        else if (a == "--server-cpus") serverCpus = argv[i + 1];
    }
    const auto dir = std::filesystem::temp_directory_path() / ("kv-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    if (db.empty()) db = (dir / "load.db").string();
    std::vector<std::unique_ptr<kvtest::ServerProcess>> servers;
    std::vector<int> ports;
    std::stringstream cpuLists(serverCpus);
    for (int k = 0; k < count; ++k) {
        servers.push_back(std::make_unique<kvtest::ServerProcess>(
            db, (dir / ("load" + std::to_string(k) + ".log")).string(), std::vector<std::string>{"--threads", std::to_string(threads)}));
        const int port = servers.back()->start();
        if (port <= 0) {
            std::fprintf(stderr, "bench_server_load: a server did not start\n%s", servers.back()->log().c_str());
            return 1;
        }
        ports.push_back(port);
        if (std::string list; std::getline(cpuLists, list, '/') && !list.empty()) pin(servers.back()->pid(), list);
    }
    rt::Config config;
    config.loadFile(KV_CONFIG_FILE);
    Load load(CryptoCode::fromConfig(config).server);

    // set-up: identities and pairings, one duel after the other
    std::vector<Player> players(static_cast<size_t>(duels) * 2);
    for (size_t i = 0; i < players.size(); ++i) players[i].port = ports[i % ports.size()];
    const auto setupStart = Clock::now();
    for (auto& p : players) {
        const auto r = load.call(p.port, "getCheckSID", {{"ewld", load.enc("exp,0,win,0,lose,0,draw,0")}, {"sId", "clear"},
                                                 {"appVer", "1.8.2"}, {"os", "win"}, {"lng", "1"},
                                                 {"deviceID", "id1"}, {"hours", "1"}}, false);
        if (r.is_object()) p.sId = r.value("sId", "");
    }
    for (size_t d = 0; d < players.size(); d += 2) {
        Player &h = players[d], &g = players[d + 1];
        h.host = true;
        auto w = load.call(h.port, "createConnection", poll(h, "search"), false);
        h.gameId = w.is_object() ? w.value("gameId", int64_t{0}) : 0;
        auto r = load.call(g.port, "createConnection", poll(g, "search"), false);
        g.gameId = r.is_object() ? r.value("gameId", int64_t{0}) : 0;
        load.call(h.port, "createConnection", poll(h, "hWait"), false);
    }
    const double setupS = std::chrono::duration<double>(Clock::now() - setupStart).count();

    // load: every client polls every 5 s; the side to move sends an action every 2.5 s and the
    // turn passes every 20 s
    std::mt19937 rng(11);
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    for (auto& p : players) {
        p.nextPoll = start + std::chrono::milliseconds(rng() % 5000);
        p.nextAction = start + std::chrono::milliseconds(rng() % 2500);
    }
    const auto end = start + std::chrono::seconds(seconds);
    auto serversCpu = [&] {
        double sum = 0;
        for (const auto& s : servers) sum += cpuSeconds(s->pid());
        return sum;
    };
    const double cpu0 = serversCpu();
    // the largest write-ahead log through the run (SQLite)
    std::atomic<bool> sampling{true};
    std::atomic<int64_t> walMax{-1};
    std::thread walSampler([&] {
        if (db.rfind("postgres", 0) == 0) return;
        while (sampling) {
            std::error_code ec;
            const auto n = std::filesystem::file_size(db + "-wal", ec);
            if (!ec) walMax = std::max<int64_t>(walMax, static_cast<int64_t>(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w) {
        pool.emplace_back([&, w] {
            std::vector<Player*> mine;
            for (size_t i = static_cast<size_t>(w); i < players.size(); i += static_cast<size_t>(workers))
                mine.push_back(&players[i]);
            while (true) {
                Player* next = nullptr;
                bool isPoll = true;
                Clock::time_point due = Clock::time_point::max();
                for (Player* p : mine) {
                    if (p->nextPoll < due) due = p->nextPoll, next = p, isPoll = true;
                    if (p->nextAction < due) due = p->nextAction, next = p, isPoll = false;
                }
                if (!next || due >= end) break;
                std::this_thread::sleep_until(due);
                Player& p = *next;
                const std::string id = std::to_string(p.gameId);
                if (isPoll) {
                    const unsigned nr = p.seen + 1;
                    auto r = load.call(p.port, "checkActions", {{"nr", std::to_string(nr)}, {"sId", p.sId}, {"status", "hReady"},
                                                        {"gameId", id}, {"isLeague", "1"},
                                                        {"confirmData", load.enc(std::to_string(nr) + p.sId + id)}}, true);
                    if (r.is_object() && r.value("firstEnemyActionNr", 0u) == nr) {
                        const std::string a = r.value("enemyActions", "");
                        p.seen += 1 + static_cast<unsigned>(std::count(a.begin(), a.end(), '#'));
                    }
                    p.nextPoll += std::chrono::seconds(5);
                } else {
                    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(due - start).count();
                    const bool myTurn = ((elapsed / 20) % 2 == 0) == p.host;
                    if (myTurn && p.sent < 9999) {
                        const std::string text = "M," + std::to_string(p.sent % 16) + ",9";
                        ++p.sent;
                        load.call(p.port, "saveAction", {{"nr", std::to_string(p.sent)}, {"sId", p.sId}, {"gameId", id},
                                                 {"userData", text}, {"confirmData", load.enc(text + id)}}, true);
                    }
                    p.nextAction += std::chrono::milliseconds(2500);
                }
            }
        });
    }
    for (auto& t : pool) t.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = serversCpu() - cpu0;
    sampling = false;
    walSampler.join();
    for (auto& s : servers) s->kill(SIGTERM);

    auto& t = load.times_;
    std::sort(t.begin(), t.end());
    auto pct = [&](double q) { return t.empty() ? 0.0 : t[std::min(t.size() - 1, static_cast<size_t>(q * t.size()))]; };
    std::printf("duels %d (clients %zu), set-up %.1f s, load %.1f s, requests %zu (%.0f/s), failures %zu\n", duels,
                players.size(), setupS, wall, t.size(), static_cast<double>(t.size()) / wall, load.failures_);
    std::printf("reply time ms: p50 %.3f  p99 %.3f  max %.3f\n", pct(0.50), pct(0.99), t.empty() ? 0.0 : t.back());
    std::printf("server CPU (%zu process%s): %.2f s over %.1f s = %.1f%% of one core\n", servers.size(),
                servers.size() > 1 ? "es" : "", cpu, wall, 100.0 * cpu / wall);
    if (walMax >= 0) std::printf("-wal: at most %.1f MiB\n", static_cast<double>(walMax) / (1 << 20));
    std::filesystem::remove_all(dir);
    return load.failures_ == 0 ? 0 : 1;
}
