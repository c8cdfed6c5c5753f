// The game server's handlers and storage without HTTP: duels played as fast as the request
// threads go (half polls, half action posts, as in a duel), first by one server, then by two
// servers on the same database (each a store of its own, as two processes have), each server's
// threads pinned to processors of their own. Reports requests per second and the time of a
// request (p50, p99), and two servers against one in the same run.
//   ./build-release/bench_store [--db FILE|postgresql://...] [--duels 2000] [--seconds 10]
//       [--threads 4] [--cpus 4-5/6-7] [--runs 3]
// --threads is per server; --cpus gives one processor list per server.
#include "CpuList.hpp"
#include "Percentile.hpp"
#include "support/InProcessServer.hpp"

#include "GameServer.hpp"
#include "GameStore.hpp"
#include "core/CryptoCode.hpp"
#include "runtime/Config.hpp"

#include <nlohmann/json.hpp>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Form = std::map<std::string, std::string>;

// The map hands over its fields sorted by name, so the order in the body doesn't depend on the
// order in which a caller set them.
std::string encode(const Form& f) { return kvtest::InProcessServer::encode(rt::FormFields(f.begin(), f.end())); }

// Milliseconds since the Unix epoch, given to each GameServer as its time source. The measurements
// use the steady Clock instead, so a change of the system time can't distort them.
int64_t wallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

struct Server {
    Server(const std::string& db, std::shared_ptr<CryptoCode> cipher)
        : store(kvserver::GameStore::open(db)), server(*store, std::move(cipher), kvserver::ServerRules{}, wallMs) {}
    // Must stay declared before server: members are built in this order, and server is built from
    // *store. Destruction runs the other way, so the store outlives the server.
    std::unique_ptr<kvserver::GameStore> store;
    kvserver::GameServer server;
};

// One side of a duel. During play() a single thread owns each Player, so the counters need no
// lock. They carry over from run to run, so the action numbers go on where the last run stopped.
struct Player {
    std::string sId;
    int64_t gameId = 0;
    unsigned sent = 0, seen = 0;
};

class Bench {
public:
    Bench(std::shared_ptr<CryptoCode> cipher) : cipher_(std::move(cipher)) {}

    // Takes the form by value, so the control number goes into a copy. An answer that isn't JSON
    // comes back as a discarded value instead of an exception; one with a status other than 200 is
    // counted in failures and still parsed.
    nlohmann::json call(Server& s, const std::string& op, Form f) {
        f["controlNr"] = std::to_string(++controlNr_);
        const auto r = s.server.handle(op + ".php", encode(f), "application/x-www-form-urlencoded", "192.0.2.1");
        if (r.status != 200) ++failures;
        return nlohmann::json::parse(r.body, nullptr, false);
    }
    Form search(const Player& p, const std::string& status) const {
        return {{"sId", p.sId}, {"status", status}, {"gameId", std::to_string(p.gameId)}, {"joinPrivNr", "0"},
                {"appVer", "1.8.2"}, {"os", "win"}, {"lng", "1"}, {"deviceID", "id1"}, {"exp", "0"},
                {"sendNotify", "0"}, {"forceHost", "0"}};
    }
    // One request of the duel traffic: a poll or the next action.
    void step(Server& s, Player& p, bool poll) {
        const std::string id = std::to_string(p.gameId);
        if (poll) {
            // Polls ask for the action after the last one seen: with seen = 4 the request carries
            // nr 5, and confirmData encrypts that same number followed by sId and game id.
            const unsigned nr = p.seen + 1;
            const auto r = call(s, "checkActions", {{"nr", std::to_string(nr)}, {"sId", p.sId}, {"status", "hReady"},
                                                    {"gameId", id}, {"isLeague", "1"},
                                                    {"confirmData", cipher_->encrypt(std::to_string(nr) + p.sId + id)}});
            // The object check matters because value() throws on other JSON types, and an
            // exception leaving a pool thread would end the program. Progress is made only if the
            // answer starts at the number asked for.
            if (r.is_object() && r.value("firstEnemyActionNr", 0u) == nr) {
                const std::string a = r.value("enemyActions", "");
                // '#' separates actions, so the count is one more than the separators: "a#b#c"
                // holds two and moves seen from 4 to 7.
                p.seen += 1 + static_cast<unsigned>(std::count(a.begin(), a.end(), '#'));
            }
        } else if (p.sent < 9999) {
            // The text uses the count before the increment and nr the count after it: the first
            // action is "M,0,9" with nr 1, the seventeenth "M,0,9" again with nr 17.
            const std::string text = "M," + std::to_string(p.sent % 16) + ",9";
            ++p.sent;
            call(s, "saveAction", {{"nr", std::to_string(p.sent)}, {"sId", p.sId}, {"gameId", id}, {"userData", text},
                                   {"confirmData", cipher_->encrypt(text + id)}});
        }
    }
    std::string identity(Server& s) {
        return call(s, "getCheckSID", {{"ewld", cipher_->encrypt("exp,0,win,0,lose,0,draw,0")}, {"sId", "clear"},
                                       {"appVer", "1.8.2"}, {"os", "win"}, {"lng", "1"}, {"deviceID", "id1"},
                                       {"hours", "1"}})
            .value("sId", "");
    }

    // Atomic because the threads of both servers share one Bench; controlNr_ is atomic for the
    // same reason, which keeps the control numbers distinct.
    std::atomic<size_t> failures{0};

private:
    std::shared_ptr<CryptoCode> cipher_;
    std::atomic<int64_t> controlNr_{1'766'000'000'000};
};

struct Figures {
    double perSecond = 0, p50 = 0, p99 = 0;
};

// Every thread of every server plays its own share of the players, alternately a poll and an
// action, for `seconds`.
Figures play(Bench& b, std::vector<std::unique_ptr<Server>>& servers, size_t used, std::vector<Player>& players,
             int threadsPer, const std::vector<std::string>& cpus, int seconds) {
    const size_t threads = used * static_cast<size_t>(threadsPer);
    // One list per thread, all created before the threads start, so each thread appends to its own
    // without a lock and the outer vector never moves.
    std::vector<std::vector<double>> times(threads);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> pool;
    for (size_t t = 0; t < threads; ++t) {
        // t is captured by value since the loop goes on changing it; the rest is captured by
        // reference and stays valid because the pool is joined before the function returns.
        pool.emplace_back([&, t] {
            const size_t k = t % used;  // the server of this thread
            if (k < cpus.size()) {
                // The thread pins itself before its first request. A server without a list of its
                // own leaves its threads unpinned.
                const cpu_set_t set = cpuList(cpus[k]);
                pthread_setaffinity_np(pthread_self(), sizeof set, &set);
            }
            std::vector<Player*> mine;
            // Deals the players out by stride, so none is shared. With 4 threads on two servers,
            // thread 0 takes players 0, 4, 8 on the first server and thread 1 takes 1, 5, 9 on the
            // second: the two sides of a duel meet only through the database.
            for (size_t i = t; i < players.size(); i += threads) mine.push_back(&players[i]);
            bool poll = true;
            // With more threads than players some get none; the empty check ends those at once and
            // keeps the modulo from dividing by zero. A request begun before the end is finished
            // and counted.
            for (size_t n = 0; Clock::now() < end && !mine.empty(); ++n, poll = !poll) {
                const auto t0 = Clock::now();
                b.step(*servers[k], *mine[n % mine.size()], poll);
                times[t].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        });
    }
    for (auto& t : pool) t.join();
    std::vector<double> all;
    for (auto& v : times) all.insert(all.end(), v.begin(), v.end());
    Figures f;
    f.perSecond = static_cast<double>(all.size()) / seconds;
    f.p50 = percentile(all, 0.50);
    f.p99 = percentile(all, 0.99);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    int duels = 2000, seconds = 10, threads = 4, runs = 3;
    std::string db, cpuLists;
    // Options are read in pairs, so a last option without a value is ignored. A value that isn't a
    // number becomes 0 and is raised to the minimum of 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--duels") duels = std::clamp(std::atoi(v.c_str()), 1, 100000);
        else if (a == "--seconds") seconds = std::clamp(std::atoi(v.c_str()), 1, 600);
        else if (a == "--threads") threads = std::clamp(std::atoi(v.c_str()), 1, 64);
        else if (a == "--runs") runs = std::clamp(std::atoi(v.c_str()), 1, 20);
        else if (a == "--db") db = v;
        else if (a == "--cpus") cpuLists = v;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("kv-bench-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    if (db.empty()) db = (dir / "store.db").string();
    const std::vector<std::string> cpus = cpuListsPerProcess(cpuLists);

    rt::Config config;
    config.loadFile(KV_CONFIG_FILE);
    const auto cipher = CryptoCode::fromConfig(config).server;
    Bench b(cipher);
    std::vector<std::unique_ptr<Server>> servers;
    // Both servers are opened up front; in the one-server runs the second stays open but gets no
    // requests.
    for (int k = 0; k < 2; ++k) servers.push_back(std::make_unique<Server>(db, cipher));

    // the duels, paired on the first server; the sides take turns over the threads
    std::vector<Player> players(static_cast<size_t>(duels) * 2);
    for (auto& p : players) p.sId = b.identity(*servers[0]);
    for (size_t d = 0; d < players.size(); d += 2) {
        Player &h = players[d], &g = players[d + 1];
        // The int64_t default also sets the type that value() returns; a plain 0 would narrow the
        // id to int. The id must be stored before the hWait call, which sends it back.
        h.gameId = b.call(*servers[0], "createConnection", b.search(h, "search")).value("gameId", int64_t{0});
        g.gameId = b.call(*servers[0], "createConnection", b.search(g, "search")).value("gameId", int64_t{0});
        b.call(*servers[0], "createConnection", b.search(h, "hWait"));
    }
    std::printf("%d duels on %s; %d request threads per server, servers pinned to %s; %d s per run\n", duels,
                kvserver::GameStore::isPostgresAddress(db) ? "PostgreSQL" : "SQLite", threads,
                cpuLists.empty() ? "any processor" : cpuLists.c_str(), seconds);
    std::vector<double> ratios;
    for (int r = 0; r < runs; ++r) {
        // Each pair of runs is made back to back and compared only with itself, so slow drift of
        // the machine, or a growing database, weighs less on the ratio.
        const Figures one = play(b, servers, 1, players, threads, cpus, seconds);
        const Figures two = play(b, servers, 2, players, threads, cpus, seconds);
        std::printf("one server: %7.0f requests/s, p50 %.3f ms, p99 %.3f ms | two servers: %7.0f requests/s, p50 %.3f "
                    "ms, p99 %.3f ms | two/one %.2fx\n",
                    one.perSecond, one.p50, one.p99, two.perSecond, two.p50, two.p99, two.perSecond / one.perSecond);
        ratios.push_back(two.perSecond / one.perSecond);
    }
    std::sort(ratios.begin(), ratios.end());
    // With 3 runs this is the middle ratio, index 1; with an even number it is the upper of the
    // two middle ones.
    std::printf("two servers / one: median %.2fx (from %.2fx to %.2fx); failures %zu\n", ratios[ratios.size() / 2],
                ratios.front(), ratios.back(), b.failures.load());
    // The stores must be closed before their directory is deleted. A database named with --db lies
    // outside this step unless it was put in that directory.
    servers.clear();
    std::filesystem::remove_all(dir);
    // Failures from the set-up calls count here as well as those from the timed runs.
    return b.failures == 0 ? 0 : 1;
}
