// Open-loop load of the game server on loopback, beside a bare server on the same HTTP front (a
// fixed reply, no storage) as the reference, both under the same load on the same processors.
// N duels (2N clients): every client polls every 5 s, the side to move posts an action every
// 2.5 s and the turn passes every 20 s. Every request is sent when it is due, whether or not the
// earlier ones were answered; its time is counted from when it was due, so a server (or a load
// generator) that falls behind shows in the figures. Replies later than 1 s are counted as late;
// requests not answered 10 s after the run as missing. The load runs --warmup seconds before the
// measured ones (its connections opened, over TLS their handshakes done), left out of the figures.
//   ./build-release/bench_server_load [--duels 1000] [--seconds 30] [--warmup 5] [--servers 1] [--server-cpus 0-3]
//       [--load-cpus 4-7] [--load-threads 4] [--db FILE|postgresql://...] [--postgres] [--pg-cpus 8-9]
//       [--threads N] [--io-threads N] [--idle N] [--trickling N] [--close] [--no-bare] [--no-game]
//       [--tls] [--connect-seconds 5]
// --servers N runs N processes of each server (the game's on one database), client i talking to
// process i mod N; --server-cpus pins them, one list per process ("0-1/2-3"; one list pins all).
// --postgres gives the game server a fresh database on a throwaway PostgreSQL cluster, pinned to
// --pg-cpus.
// --idle and --trickling hold that many extra connections open through the run: idle ones, and
// ones that send a header line every 2 s (plain TCP, also against an HTTPS server). --close sends
// every request on a new connection. --tls runs each server a second time over HTTPS, with a
// certificate of a throwaway authority that the load checks. After its run the bare front takes
// new connections as fast as it completes them for --connect-seconds (over TLS a full handshake
// each), one request on each.
#include "CpuList.hpp"
#include "Percentile.hpp"
#include "support/InProcessServer.hpp"
#include "support/PgCluster.hpp"
#include "support/ServerProcess.hpp"
#include "support/TestAuthority.hpp"

#include "GameStore.hpp"
#include "core/CryptoCode.hpp"
#include "http/OpenFileLimit.hpp"
#include "runtime/Config.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using Form = std::map<std::string, std::string>;

constexpr auto kRequestTimeout = std::chrono::seconds(10);
constexpr double kLateMs = 1000.0;
constexpr size_t kMaxConnectionsPerThread = 1000;  // then requests queue (their wait counts)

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

// A running process and its children.
std::vector<pid_t> processTree(pid_t root) {
    std::vector<pid_t> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const pid_t pid = std::atoi(e.path().filename().c_str());
        if (pid <= 0) continue;
        std::ifstream in(e.path() / "stat");
        std::string s((std::istreambuf_iterator<char>(in)), {});
        const size_t close = s.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(s.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (pid == root || parent == root) out.push_back(pid);
    }
    return out;
}

// Pins a running process and its children (all their threads), as `taskset -a` does for one.
void pinProcessTree(pid_t root, const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    std::error_code ec;
    for (const pid_t pid : processTree(root))
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
            ::sched_setaffinity(std::atoi(task.path().filename().c_str()), sizeof set, &set);
}

// CPU time of a process and its children (those running now), in seconds.
double treeCpuSeconds(pid_t root) {
    double sum = 0;
    for (const pid_t pid : processTree(root)) sum += cpuSeconds(pid);
    return sum;
}

std::vector<int> allowedCpus() {
    cpu_set_t set;
    std::vector<int> out;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) out.push_back(c);
    return out;
}

void pinSelf(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

struct Outcome {
    bool ok = false;  // a 200 reply
    std::string body;
    std::string error;  // why not: the HTTP status or the connection's error
    Clock::time_point sentAt{};  // when it was written on a connection
};
using Done = std::function<void(const Outcome&)>;

// The event-driven HTTP client of one load thread: keeps a pool of connections to each server
// process (kept alive unless `closeEach`), opens more as requests are due while others are under
// way, and queues a request only when the pools are at their bound. With `tls` every connection is
// HTTPS (the certificate and the address checked), a new one costing a full handshake.
class LoadClient {
public:
    LoadClient(const std::vector<int>& ports, bool closeEach, unsigned sourceSeed, net::ssl::context* tls = nullptr)
        : closeEach_(closeEach), source_(sourceSeed), tls_(tls), idle_(ports.size()) {
        for (int port : ports)
            servers_.emplace_back(net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
    }

    net::io_context io;
    std::atomic<size_t> connections{0};  // opened so far (with TLS: handshakes completed)

    // A request to server process `server` (an index into the ports given).
    void send(size_t server, std::string target, std::string body, Done done) {
        start(Job{server, std::move(target), std::move(body), std::move(done), false});
    }

private:
    struct Job {
        size_t server;
        std::string target, body;
        Done done;
        bool retried;
        Clock::time_point sentAt{};
    };
    class Conn {
    public:
        explicit Conn(size_t server) : server(server) {}
        virtual ~Conn() = default;
        virtual void connectThen(Job job) = 0;
        virtual void run(Job job) = 0;
        virtual void close() = 0;
        const size_t server;
    };
    template <class Stream>
    class ConnOn : public Conn, public std::enable_shared_from_this<ConnOn<Stream>> {
    public:
        static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;
        ConnOn(LoadClient& owner, size_t server) : Conn(server), owner_(owner), stream_(make(owner)) {}
        void connectThen(Job job) override {
            // spread the connections over several loopback source addresses, so that ports last
            beast::error_code ec;
            auto& sock = lowest().socket();
            sock.open(tcp::v4(), ec);
            int yes = 1;
            ::setsockopt(sock.native_handle(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
            const unsigned src = 2 + (owner_.source_++ % 8);
            sock.bind(tcp::endpoint(net::ip::make_address_v4("127.0.0." + std::to_string(src)), 0), ec);
            lowest().expires_after(kRequestTimeout);
            lowest().async_connect(owner_.servers_[this->server], [self = this->shared_from_this(), job = std::move(job)](beast::error_code e) mutable {
                if (e) return self->owner_.failed(self, std::move(job), false, "connect: " + e.message());
                self->lowest().socket().set_option(tcp::no_delay(true), e);
                if constexpr (kTls) {
                    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(self->stream_.native_handle()), "127.0.0.1");
                    self->stream_.async_handshake(net::ssl::stream_base::client, [self, job = std::move(job)](beast::error_code h) mutable {
                        if (h) return self->owner_.failed(self, std::move(job), false, "handshake: " + h.message());
                        ++self->owner_.connections;
                        self->run(std::move(job));
                    });
                } else {
                    ++self->owner_.connections;
                    self->run(std::move(job));
                }
            });
        }
        void run(Job job) override {
            job_ = std::move(job);
            job_.sentAt = Clock::now();
            req_ = {http::verb::post, job_.target, 11};
            req_.set(http::field::host, "127.0.0.1");
            req_.set(http::field::content_type, "application/x-www-form-urlencoded");
            req_.body() = job_.body;
            req_.keep_alive(!owner_.closeEach_);
            req_.prepare_payload();
            res_ = {};
            lowest().expires_after(kRequestTimeout);
            http::async_write(stream_, req_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
                if (ec) return self->owner_.failed(self, std::move(self->job_), self->served_ > 0, "write: " + ec.message());
                http::async_read(self->stream_, self->buffer_, self->res_, [self](beast::error_code e, size_t) {
                    if (e) return self->owner_.failed(self, std::move(self->job_), self->served_ > 0, "read: " + e.message());
                    self->lowest().expires_never();
                    ++self->served_;
                    const unsigned status = self->res_.result_int();
                    Outcome o{status == 200, std::move(self->res_.body()), status == 200 ? "" : "HTTP " + std::to_string(status),
                              self->job_.sentAt};
                    Done done = std::move(self->job_.done);
                    self->owner_.finished(self, self->res_.keep_alive() && !self->owner_.closeEach_);
                    done(o);
                });
            });
        }
        void close() override {
            beast::error_code ignored;
            lowest().socket().close(ignored);
        }

    private:
        static Stream make(LoadClient& owner) {
            if constexpr (kTls) return Stream(owner.io, *owner.tls_);
            else return Stream(owner.io);
        }
        beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

        LoadClient& owner_;
        Stream stream_;
        beast::flat_buffer buffer_;
        http::request<http::string_body> req_;
        http::response<http::string_body> res_;
        Job job_;
        unsigned served_ = 0;
    };
    std::shared_ptr<Conn> newConnection(size_t server) {
        if (tls_) return std::make_shared<ConnOn<beast::ssl_stream<beast::tcp_stream>>>(*this, server);
        return std::make_shared<ConnOn<beast::tcp_stream>>(*this, server);
    }

    void start(Job job) {
        auto& idle = idle_[job.server];
        if (!idle.empty() && !job.retried) {
            auto c = idle.back();
            idle.pop_back();
            return c->run(std::move(job));
        }
        if (open_ >= kMaxConnectionsPerThread) {
            // at the bound, an idle connection to another process makes room
            for (auto& other : idle_)
                if (!other.empty()) {
                    other.back()->close();
                    other.pop_back();
                    --open_;
                    break;
                }
        }
        if (open_ < kMaxConnectionsPerThread) {
            ++open_;
            const size_t server = job.server;
            return newConnection(server)->connectThen(std::move(job));
        }
        waiting_.push_back(std::move(job));
    }
    void finished(const std::shared_ptr<Conn>& c, bool reusable) {
        if (!reusable) {
            c->close();
            --open_;
        } else {
            idle_[c->server].push_back(c);
        }
        if (!waiting_.empty()) {
            Job next = std::move(waiting_.front());
            waiting_.pop_front();
            start(std::move(next));
        }
    }
    // A kept-alive connection the server has closed meanwhile (its idle time-out) fails its next
    // request at once: that request is sent again once, on a new connection, as HTTP clients do.
    void failed(const std::shared_ptr<Conn>& c, Job job, bool wasReused, const std::string& why) {
        c->close();
        --open_;
        if (wasReused && !job.retried) {
            job.retried = true;
            return start(std::move(job));
        }
        Done done = std::move(job.done);
        if (!waiting_.empty()) {
            Job next = std::move(waiting_.front());
            waiting_.pop_front();
            start(std::move(next));
        }
        done(Outcome{false, {}, why});
    }

    std::vector<tcp::endpoint> servers_;
    bool closeEach_;
    unsigned source_;
    net::ssl::context* tls_;
    size_t open_ = 0;
    std::vector<std::vector<std::shared_ptr<Conn>>> idle_;  // by server process
    std::deque<Job> waiting_;
};

struct Request {
    size_t server;  // the process it goes to
    std::string target, body;
};

// Runs `count` requests on `client`, at most `window` at a time, and returns when all are answered.
void runBatch(LoadClient& client, size_t count, size_t window, const std::function<Request(size_t)>& make,
              const std::function<void(size_t, const Outcome&)>& done) {
    size_t next = 0;
    std::function<void()> launch = [&] {
        if (next >= count) return;
        const size_t i = next++;
        Request r = make(i);
        client.send(r.server, std::move(r.target), std::move(r.body), [&, i](const Outcome& o) {
            done(i, o);
            launch();
        });
    };
    for (size_t k = 0; k < std::min(window, count); ++k) net::post(client.io, launch);
    client.io.restart();
    client.io.run();
}

struct Player {
    size_t server = 0;  // the process it talks to
    std::string sId;
    int64_t gameId = 0;
    bool host = false, paired = false;
    unsigned sent = 0, seen = 0;  // own actions sent, opponent actions received
};

Form poll(const Player& p, const std::string& status) {
    return {{"sId", p.sId}, {"status", status}, {"gameId", std::to_string(p.gameId)}, {"joinPrivNr", "0"},
            {"appVer", "1.8.2"}, {"os", "win"}, {"lng", "1"}, {"deviceID", "id1"}, {"exp", "0"},
            {"sendNotify", "0"}, {"forceHost", "0"}};
}

// Identities and pairings through the game server's own operations, a few hundred at a time.
bool setUpDuels(LoadClient& client, const CryptoCode& cipher, std::vector<Player>& players) {
    int64_t controlNr = 1'700'000'000'000;
    auto stamped = [&](Form f) {
        f["controlNr"] = std::to_string(++controlNr);
        return encode(f);
    };
    const std::string ewld = cipher.encrypt("exp,0,win,0,lose,0,draw,0");
    runBatch(client, players.size(), 256,
             [&](size_t i) {
                 return Request{players[i].server, "/getCheckSID.php",
                                stamped({{"ewld", ewld}, {"sId", "clear"}, {"appVer", "1.8.2"}, {"os", "win"},
                                         {"lng", "1"}, {"deviceID", "id1"}, {"hours", "1"}})};
             },
             [&](size_t i, const Outcome& o) {
                 const auto j = nlohmann::json::parse(o.body, nullptr, false);
                 if (o.ok && j.is_object()) players[i].sId = j.value("sId", "");
             });
    // Searchers join the oldest open search; one that finds none waits as a host ("hWait") and
    // learns of its guest ("hReady") at a later poll.
    std::vector<size_t> waiting;
    auto pollAll = [&](const std::vector<size_t>& who, bool first) {
        std::vector<size_t> still;
        runBatch(client, who.size(), 128,
                 [&](size_t k) {
                     const Player& p = players[who[k]];
                     return Request{p.server, "/createConnection.php", stamped(poll(p, first ? "search" : "hWait"))};
                 },
                 [&](size_t k, const Outcome& o) {
                     Player& p = players[who[k]];
                     const auto j = nlohmann::json::parse(o.body, nullptr, false);
                     const std::string status = o.ok && j.is_object() ? j.value("status", "") : "";
                     if (j.is_object() && j.value("gameId", int64_t{0}) > 0) p.gameId = j.value("gameId", int64_t{0});
                     if (status == "hReady" || status == "gReady") {
                         p.paired = true;
                         p.host = status == "hReady";
                     } else if (status == "hWait") {
                         still.push_back(who[k]);
                     }
                 });
        return still;
    };
    constexpr size_t kChunk = 512;
    for (size_t from = 0; from < players.size(); from += kChunk) {
        std::vector<size_t> chunk;
        for (size_t i = from; i < std::min(players.size(), from + kChunk); ++i)
            if (!players[i].sId.empty()) chunk.push_back(i);
        auto hosts = pollAll(chunk, true);
        waiting.insert(waiting.end(), hosts.begin(), hosts.end());
        waiting = pollAll(waiting, false);
    }
    for (int round = 0; round < 3 && !waiting.empty(); ++round) waiting = pollAll(waiting, false);
    return std::count_if(players.begin(), players.end(), [](const Player& p) { return p.paired; }) > 0;
}

struct Stats {
    std::vector<float> latencyMs;  // of answered requests, from their due time
    std::vector<float> poolWaitMs;  // of the same, from their due time to their write on a connection
    size_t failed = 0, late = 0;
    std::map<std::string, size_t> failures;  // by reason
    std::atomic<size_t> sent{0}, completed{0};
};

// One load thread: its players, their schedule, its client.
class LoadThread {
public:
    LoadThread(const std::vector<int>& ports, bool closeEach, unsigned seed, const CryptoCode& cipher, bool readReplies,
               net::ssl::context* tls)
        : client(ports, closeEach, seed, tls), cipher_(cipher), readReplies_(readReplies), timer_(client.io) {}

    // Requests due from `start` to `end`, those due before `measureFrom` sent but left out of the figures.
    void schedule(Player* p, Clock::time_point start, Clock::time_point measureFrom, Clock::time_point end,
                  std::mt19937& rng) {
        players_.push_back(p);
        const uint32_t idx = static_cast<uint32_t>(players_.size() - 1);
        heap_.push({start + std::chrono::milliseconds(rng() % 5000), idx, true});
        heap_.push({start + std::chrono::milliseconds(rng() % 2500), idx, false});
        start_ = start;
        measureFrom_ = measureFrom;
        end_ = end;
    }
    void run() {
        auto work = net::make_work_guard(client.io);
        net::post(client.io, [this] { tick(); });
        client.io.run();
    }
    void stop() { client.io.stop(); }

    LoadClient client;
    Stats stats;

private:
    struct Event {
        Clock::time_point due;
        uint32_t player;
        bool poll;
        bool operator>(const Event& o) const { return due > o.due; }
    };

    void tick() {
        const auto now = Clock::now();
        while (!heap_.empty() && heap_.top().due <= now) {
            Event e = heap_.top();
            heap_.pop();
            fire(e);
            e.due += e.poll ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(2500);
            if (e.due < end_) heap_.push(e);
        }
        if (heap_.empty()) return;
        timer_.expires_at(heap_.top().due);
        timer_.async_wait([this](beast::error_code ec) {
            if (!ec) tick();
        });
    }

    void fire(const Event& e) {
        Player& p = *players_[e.player];
        const std::string id = std::to_string(p.gameId);
        Form f;
        std::string target;
        unsigned nr = 0;
        if (e.poll) {
            nr = p.seen + 1;
            target = "/checkActions.php";
            f = {{"nr", std::to_string(nr)}, {"sId", p.sId}, {"status", "hReady"}, {"gameId", id}, {"isLeague", "1"},
                 {"confirmData", cipher_.encrypt(std::to_string(nr) + p.sId + id)}};
        } else {
            const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(e.due - start_).count();
            const bool myTurn = ((elapsed / 20) % 2 == 0) == p.host;
            if (!myTurn || p.sent >= 9999) return;
            const std::string text = "M," + std::to_string(p.sent % 16) + ",9";
            ++p.sent;
            target = "/saveAction.php";
            f = {{"nr", std::to_string(p.sent)}, {"sId", p.sId}, {"gameId", id}, {"userData", text},
                 {"confirmData", cipher_.encrypt(text + id)}};
        }
        f["controlNr"] = std::to_string(++controlNr_);
        const bool measured = e.due >= measureFrom_;
        if (measured) ++stats.sent;
        client.send(p.server, target, encode(f), [this, due = e.due, poll = e.poll, nr, &p, measured](const Outcome& o) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
            if (!measured) {
                if (o.ok && poll && readReplies_) seen(p, nr, o.body);
                return;
            }
            if (!o.ok) {
                ++stats.failed;
                ++stats.failures[o.error];
            } else {
                stats.latencyMs.push_back(static_cast<float>(ms));
                stats.poolWaitMs.push_back(std::chrono::duration<float, std::milli>(o.sentAt - due).count());
                if (ms > kLateMs) ++stats.late;
                if (poll && readReplies_) seen(p, nr, o.body);
            }
            stats.completed.fetch_add(1, std::memory_order_relaxed);
        });
    }

    // The opponent's actions a poll from action `nr` on brought.
    static void seen(Player& p, unsigned nr, const std::string& body) {
        const auto j = nlohmann::json::parse(body, nullptr, false);
        if (j.is_object() && j.value("firstEnemyActionNr", 0u) == nr) {
            const std::string a = j.value("enemyActions", "");
            p.seen = std::max(p.seen, nr + static_cast<unsigned>(std::count(a.begin(), a.end(), '#')));
        }
    }

    const CryptoCode& cipher_;
    bool readReplies_;
    net::steady_timer timer_;
    std::vector<Player*> players_;
    std::priority_queue<Event, std::vector<Event>, std::greater<>> heap_;
    Clock::time_point start_, measureFrom_, end_;
    int64_t controlNr_ = 1'760'000'000'000;
};

// Extra connections held through the run: idle ones, and ones that trickle a header line every
// 2 s (and connect again once the server cuts them).
class SlowClients {
public:
    SlowClients(int port, int idle, int trickling) : port_(port) {
        for (int i = 0; i < idle; ++i) idle_.push_back(connectTo());
        for (int i = 0; i < trickling; ++i) trickling_.push_back(startTrickle());
        if (!trickling_.empty()) thread_ = std::thread([this] { loop(); });
    }
    ~SlowClients() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : idle_) ::close(fd);
        for (int fd : trickling_) ::close(fd);
    }
    size_t reconnects() const { return reconnects_; }

private:
    int connectTo() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    int startTrickle() const {
        const int fd = connectTo();
        const std::string line = "POST /checkActions.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        return fd;
    }
    void loop() {
        while (!stop_) {
            for (int i = 0; i < 20 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (int& fd : trickling_) {
                const std::string line = "X-Slow: 1\r\n";
                if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) <= 0) {
                    ::close(fd);
                    fd = startTrickle();
                    ++reconnects_;
                }
            }
        }
    }
    int port_;
    std::vector<int> idle_, trickling_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> reconnects_{0};
    std::thread thread_;
};

struct Options {
    int duels = 1000, seconds = 30, warmup = 5, loadThreads = 4, idle = 0, trickling = 0, connectSeconds = 5, servers = 1;
    std::vector<std::vector<int>> serverCpus;  // one list per process (or one for all)
    std::vector<int> loadCpus, pgCpus;
    std::string db, threads, ioThreads;
    bool close = false, bare = true, game = true, tls = false, postgres = false;
};

// Both servers' certificate over HTTPS, from a throwaway authority, and the load's side of it.
struct TlsSetup {
    explicit TlsSetup(const std::filesystem::path& dir)
        : authority(dir / "tls", "ca"), certificate(authority.issue("server", {"127.0.0.1"})) {
        client.load_verify_file(authority.certificateFile());
        client.set_verify_mode(net::ssl::verify_peer);
    }
    kvtest::TestAuthority authority;
    kvtest::TestAuthority::Issued certificate;
    net::ssl::context client{net::ssl::context::tls_client};
};

// Closed loop for `seconds`: on each load thread 64 connections under way at a time, each opened
// for one request (and over TLS a full handshake) and closed. Returns the connections completed a
// second; `failed` counts the others.
double connectionRate(int port, net::ssl::context* tls, int threads, int seconds, size_t& failed) {
    constexpr size_t kWindow = 64;
    const std::string body = "nr=1&sId=P00000&status=hReady&gameId=1&isLeague=1&confirmData=x&controlNr=1";
    std::atomic<size_t> done{0}, bad{0};
    const auto begin = Clock::now();
    const auto end = begin + std::chrono::seconds(seconds);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            LoadClient client({port}, true, 100u + static_cast<unsigned>(t), tls);
            std::function<void()> launch = [&] {
                if (Clock::now() >= end) return;
                client.send(0, "/checkActions.php", body, [&](const Outcome& o) {
                    ++(o.ok ? done : bad);
                    launch();
                });
            };
            for (size_t k = 0; k < kWindow; ++k) net::post(client.io, launch);
            client.io.run();
        });
    }
    for (auto& t : running) t.join();
    failed = bad;
    return static_cast<double>(done) / std::chrono::duration<double>(Clock::now() - begin).count();
}

struct Result {
    bool started = false;
    size_t duels = 0;
    double offered = 0, answered = 0, p50 = 0, p99 = 0, max = 0, cpuShare = 0, connectionsPerSecond = 0;
    double poolWaitP99 = 0, pgCpuShare = -1, loadCpuShare = 0;
    size_t late = 0, missing = 0, failed = 0, reconnects = 0, connections = 0, connectionsMeasured = 0, connectFailed = 0;
    std::map<std::string, size_t> failures;
    double walMaxMiB = -1, walEndMiB = -1, setupS = 0;
};

// One server (its processes) under the load, over HTTPS when `tls` is given; the bare front also
// through the connection-rate phase after it, on its first process.
Result runLoad(const std::string& name, const std::string& binary, bool game, const Options& opt,
               const std::vector<std::vector<int>>& serverCpus, const std::filesystem::path& dir,
               const CryptoCode& cipher, TlsSetup* tls, kvtest::PgCluster* pg) {
    Result r;
    std::string db = (dir / "unused.db").string();
    if (game && pg) db = pg->freshDatabase();
    else if (game) db = opt.db.empty() ? (dir / (name + ".db")).string() : opt.db;
    if (db.empty()) {
        std::fprintf(stderr, "bench_server_load: no database for %s on the PostgreSQL cluster\n", name.c_str());
        return r;
    }
    const bool sqlite = game && !kvserver::GameStore::isPostgresAddress(db);
    net::ssl::context* client = tls ? &tls->client : nullptr;
    std::vector<std::string> args;
    if (tls)
        args.insert(args.end(), {"--tls-cert", tls->certificate.certificateFile, "--tls-key", tls->certificate.keyFile});
    if (!opt.threads.empty()) args.insert(args.end(), {"--threads", opt.threads});
    if (!opt.ioThreads.empty()) args.insert(args.end(), {"--io-threads", opt.ioThreads});
    args.insert(args.end(), {"--max-connections", "19000"});
    std::vector<std::unique_ptr<kvtest::ServerProcess>> servers;
    std::vector<int> ports;
    for (int k = 0; k < opt.servers; ++k) {
        servers.push_back(std::make_unique<kvtest::ServerProcess>(
            db, (dir / (name + std::to_string(k) + ".log")).string(), args, binary));
        servers.back()->pinTo(serverCpus[static_cast<size_t>(k) % serverCpus.size()]);
        ports.push_back(servers.back()->start());
        if (ports.back() <= 0) {
            std::fprintf(stderr, "bench_server_load: %s (process %d) did not start\n%s", name.c_str(), k,
                         servers.back()->log().c_str());
            return r;
        }
    }
    const int port = ports.front();
    r.started = true;

    // the sides of a duel meet on different processes
    std::vector<Player> players(static_cast<size_t>(opt.duels) * 2);
    for (size_t i = 0; i < players.size(); ++i) players[i].server = i % ports.size();
    const auto setupStart = Clock::now();
    if (game) {
        LoadClient setup(ports, false, 1, client);
        setUpDuels(setup, cipher, players);
    } else {
        for (size_t i = 0; i < players.size(); ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "P%05zu", i % 100000);
            players[i] = Player{i % ports.size(), code, static_cast<int64_t>(i / 2 + 1), i % 2 == 0, true, 0, 0};
        }
    }
    r.setupS = std::chrono::duration<double>(Clock::now() - setupStart).count();
    r.duels = static_cast<size_t>(std::count_if(players.begin(), players.end(), [](const Player& p) { return p.paired; })) / 2;

    SlowClients slow(port, opt.idle, opt.trickling);
    std::vector<std::unique_ptr<LoadThread>> threads;
    for (int t = 0; t < opt.loadThreads; ++t)
        threads.push_back(std::make_unique<LoadThread>(ports, opt.close, 7u * static_cast<unsigned>(t), cipher, game, client));
    std::mt19937 rng(11);
    const auto start = Clock::now() + std::chrono::milliseconds(300);
    const auto measureFrom = start + std::chrono::seconds(opt.warmup);
    const auto end = measureFrom + std::chrono::seconds(opt.seconds);
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].paired) threads[i % threads.size()]->schedule(&players[i], start, measureFrom, end, rng);

    const std::string wal = db + "-wal";
    auto walMiB = [&]() -> double {
        if (!sqlite) return -1.0;
        std::error_code ec;
        const auto size = std::filesystem::file_size(wal, ec);
        return ec ? -1.0 : static_cast<double>(size) / (1 << 20);
    };
    std::vector<std::thread> running;
    for (auto& t : threads) running.emplace_back([&t] { t->run(); });
    std::this_thread::sleep_until(start);
    auto opened = [&] {
        size_t n = 0;
        for (auto& t : threads) n += t->client.connections;
        return n;
    };
    while (Clock::now() < measureFrom) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        r.walMaxMiB = std::max(r.walMaxMiB, walMiB());
    }
    const size_t openedBefore = opened();
    auto serversCpu = [&] {
        double sum = 0;
        for (const auto& s : servers) sum += cpuSeconds(s->pid());
        return sum;
    };
    const double cpu0 = serversCpu();
    const double pgCpu0 = pg ? treeCpuSeconds(pg->pid()) : 0, loadCpu0 = cpuSeconds(::getpid());
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        r.walMaxMiB = std::max(r.walMaxMiB, walMiB());
    }
    const double cpu = serversCpu() - cpu0;
    if (pg && game) r.pgCpuShare = 100.0 * (treeCpuSeconds(pg->pid()) - pgCpu0) / opt.seconds;
    r.loadCpuShare = 100.0 * (cpuSeconds(::getpid()) - loadCpu0) / opt.seconds;
    // the replies still under way get up to their time-out
    auto pending = [&] {
        size_t n = 0;
        for (auto& t : threads) n += t->stats.sent - t->stats.completed.load();
        return n;
    };
    const auto grace = Clock::now() + kRequestTimeout;
    while (pending() > 0 && Clock::now() < grace) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    r.walEndMiB = walMiB();
    r.missing = pending();
    for (auto& t : threads) t->stop();
    for (auto& t : running) t.join();
    r.connections = opened();
    r.connectionsMeasured = r.connections - openedBefore;
    r.reconnects = slow.reconnects();
    if (!game && opt.connectSeconds > 0)
        r.connectionsPerSecond = connectionRate(port, client, opt.loadThreads, opt.connectSeconds, r.connectFailed);
    for (auto& server : servers) {
        const auto stopAt = Clock::now();
        const int exit = server->kill(SIGTERM);
        if (exit != 0) {
            const std::string log = server->log();
            std::fprintf(stderr,
                         "bench_server_load: %s did not stop cleanly (exit %d after %.1f s); its log ends:\n%s\n",
                         name.c_str(), exit, std::chrono::duration<double>(Clock::now() - stopAt).count(),
                         log.substr(log.size() > 600 ? log.size() - 600 : 0).c_str());
        }
    }

    std::vector<double> all, poolWait;
    size_t sent = 0;
    for (auto& t : threads) {
        all.insert(all.end(), t->stats.latencyMs.begin(), t->stats.latencyMs.end());
        poolWait.insert(poolWait.end(), t->stats.poolWaitMs.begin(), t->stats.poolWaitMs.end());
        sent += t->stats.sent;
        r.failed += t->stats.failed;
        for (const auto& [why, n] : t->stats.failures) r.failures[why] += n;
        r.late += t->stats.late;
    }
    std::sort(all.begin(), all.end());
    r.offered = static_cast<double>(sent) / opt.seconds;
    r.answered = static_cast<double>(all.size()) / opt.seconds;
    r.p50 = percentile(all, 0.50);
    r.p99 = percentile(all, 0.99);
    r.poolWaitP99 = percentile(std::move(poolWait), 0.99);
    r.max = all.empty() ? 0 : all.back();
    r.cpuShare = 100.0 * cpu / opt.seconds;
    return r;
}

void print(const std::string& name, const Result& r, bool showWal) {
    std::printf("%-12s duels %zu (set-up %.1f s): offered %.0f req/s, answered %.0f req/s; from the due time "
                "p50 %.2f ms, p99 %.2f ms, max %.1f ms; late (>1 s) %zu, missing %zu, failed %zu; server CPU %.0f%% "
                "of one core",
                name.c_str(), r.duels, r.setupS, r.offered, r.answered, r.p50, r.p99, r.max, r.late, r.missing,
                r.failed, r.cpuShare);
    if (r.pgCpuShare >= 0) std::printf("; PostgreSQL CPU %.0f%%", r.pgCpuShare);
    std::printf("; load CPU %.0f%%; p99 waiting in the load for a connection %.2f ms", r.loadCpuShare, r.poolWaitP99);
    if (showWal && r.walMaxMiB >= 0) std::printf("; -wal max %.1f MiB, end %.1f MiB", r.walMaxMiB, r.walEndMiB);
    std::printf("; %zu connections opened (%zu in the measured run)", r.connections, r.connectionsMeasured);
    if (r.reconnects) std::printf("; trickling connections cut %zu times", r.reconnects);
    std::printf("\n");
    if (r.connectionsPerSecond > 0)
        std::printf("%-12s   new connections, each with %sone request: %.0f a second (%zu failed)\n", "",
                    name.find("TLS") != std::string::npos ? "a full TLS handshake and " : "", r.connectionsPerSecond,
                    r.connectFailed);
    for (const auto& [why, n] : r.failures) std::printf("%-12s   failed: %zu x %s\n", "", n, why.c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--close") opt.close = true;
        else if (a == "--no-bare") opt.bare = false;
        else if (a == "--no-game") opt.game = false;
        else if (a == "--tls") opt.tls = true;
        else if (a == "--connect-seconds") opt.connectSeconds = std::clamp(std::atoi(v.c_str()), 0, 600), ++i;
        else if (a == "--duels") opt.duels = std::clamp(std::atoi(v.c_str()), 1, 20000), ++i;
        else if (a == "--seconds") opt.seconds = std::clamp(std::atoi(v.c_str()), 1, 600), ++i;
        else if (a == "--warmup") opt.warmup = std::clamp(std::atoi(v.c_str()), 0, 120), ++i;
        else if (a == "--load-threads") opt.loadThreads = std::clamp(std::atoi(v.c_str()), 1, 64), ++i;
        else if (a == "--idle") opt.idle = std::clamp(std::atoi(v.c_str()), 0, 5000), ++i;
        else if (a == "--trickling") opt.trickling = std::clamp(std::atoi(v.c_str()), 0, 1000), ++i;
        else if (a == "--servers") opt.servers = std::clamp(std::atoi(v.c_str()), 1, 8), ++i;
        else if (a == "--server-cpus") {
            for (const std::string& list : cpuListsPerProcess(v)) opt.serverCpus.push_back(cpuNumbers(list));
            ++i;
        } else if (a == "--load-cpus") opt.loadCpus = cpuNumbers(v), ++i;
        else if (a == "--pg-cpus") opt.pgCpus = cpuNumbers(v), ++i;
        else if (a == "--postgres") opt.postgres = true;
        else if (a == "--db") opt.db = v, ++i;
        else if (a == "--threads") opt.threads = v, ++i;
        else if (a == "--io-threads") opt.ioThreads = v, ++i;
        else {
            std::fprintf(stderr, "bench_server_load: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    kvhttp::OpenFileLimit::raiseTo(20000);
    // the servers run where they are pinned, or wherever this process may run
    const std::vector<std::vector<int>> serverCpus =
        opt.serverCpus.empty() ? std::vector<std::vector<int>>{allowedCpus()} : opt.serverCpus;
    if (!opt.loadCpus.empty()) pinSelf(opt.loadCpus);
    kvtest::PgCluster* pg = nullptr;
    if (opt.postgres) {
        std::string why;
        pg = kvtest::PgCluster::shared(&why);
        if (!pg) {
            std::fprintf(stderr, "bench_server_load: no PostgreSQL cluster: %s\n", why.c_str());
            return 1;
        }
        if (!opt.pgCpus.empty()) pinProcessTree(pg->pid(), opt.pgCpus);
    }

    const auto dir = std::filesystem::temp_directory_path() / ("kv-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    rt::Config config;
    config.loadFile(KV_CONFIG_FILE);
    const auto cipher = CryptoCode::fromConfig(config).server;

    auto cpus = [](const std::vector<int>& v) {
        std::string s;
        for (int c : v) s += (s.empty() ? "" : ",") + std::to_string(c);
        return s.empty() ? std::string("any") : s;
    };
    std::string serverLists;
    for (const auto& l : opt.serverCpus) serverLists += (serverLists.empty() ? "" : " / ") + cpus(l);
    std::printf("%d duels for %d s after %d s of warm-up, every request due on its own schedule; %d process%s of each server on cpus %s, "
                "load (%d threads) on cpus %s; %s; %d idle and %d trickling connections beside\n",
                opt.duels, opt.seconds, opt.warmup, opt.servers, opt.servers > 1 ? "es" : "",
                serverLists.empty() ? "any" : serverLists.c_str(), opt.loadThreads, cpus(opt.loadCpus).c_str(),
                opt.close ? "a new connection per request" : "kept-alive connections", opt.idle, opt.trickling);
    if (pg) std::printf("game database on a throwaway PostgreSQL cluster (pid %d) on cpus %s\n", pg->pid(),
                        cpus(opt.pgCpus).c_str());
    std::unique_ptr<TlsSetup> tls = opt.tls ? std::make_unique<TlsSetup>(dir) : nullptr;
    // each server plain, then (with --tls) over HTTPS
    Result bare, bareTls, game, gameTls;
    if (opt.bare) {
        bare = runLoad("bare", KV_BARE_SERVER_BIN, false, opt, serverCpus, dir, *cipher, nullptr, pg);
        if (bare.started) print("bare front", bare, false);
        if (tls) bareTls = runLoad("bare-tls", KV_BARE_SERVER_BIN, false, opt, serverCpus, dir, *cipher, tls.get(), pg);
        if (bareTls.started) print("bare TLS", bareTls, false);
    }
    if (opt.game) {
        game = runLoad("game", KV_SERVER_BIN, true, opt, serverCpus, dir, *cipher, nullptr, pg);
        if (game.started) print("game server", game, true);
        if (tls) gameTls = runLoad("game-tls", KV_SERVER_BIN, true, opt, serverCpus, dir, *cipher, tls.get(), pg);
        if (gameTls.started) print("game TLS", gameTls, true);
    }
    auto ratio = [](const char* what, const Result& x, const Result& y) {
        if (x.started && y.started && y.p99 > 0) std::printf("p99 from the due time, %s: %.2f\n", what, x.p99 / y.p99);
    };
    ratio("game server / bare front", game, bare);
    ratio("bare front over TLS / plain", bareTls, bare);
    ratio("game server over TLS / plain", gameTls, game);
    ratio("game server over TLS / bare front plain", gameTls, bare);
    if (bare.connectionsPerSecond > 0 && bareTls.connectionsPerSecond > 0)
        std::printf("new connections a second, bare front over TLS (a handshake each) / plain: %.3f\n",
                    bareTls.connectionsPerSecond / bare.connectionsPerSecond);
    std::filesystem::remove_all(dir);
    bool ok = true;
    for (const Result* r : {&bare, &bareTls, &game, &gameTls}) {
        const bool wanted = (r == &bare || r == &bareTls ? opt.bare : opt.game) && (r == &bare || r == &game || opt.tls);
        if (wanted) ok = ok && r->started && r->failed == 0 && r->missing == 0;
    }
    return ok ? 0 : 1;
}
