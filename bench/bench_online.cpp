// Frame cost of the HTTP client with requests in flight: one pump() per frame, against a loopback
// socket that takes the connections and never answers (so every request stays under way), compared
// with the pump of an idle client; and the same through a whole frame of a duel's scheduler work.
#include <benchmark/benchmark.h>

#include "runtime/CurlHttpClient.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// A listening loopback socket that never accepts: the kernel completes the connections, no reply comes.
struct SilentServer {
    int fd = -1;
    int port = 0;
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 256);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/checkActions.php"; }
};

void BM_PumpIdle(benchmark::State& state) {
    rt::CurlHttpClient c;
    for (auto _ : state) c.pump();
}
BENCHMARK(BM_PumpIdle);

void BM_PumpWithRequestsInFlight(benchmark::State& state) {
    SilentServer s;
    rt::CurlHttpClient::Limits lim;
    lim.totalTimeoutMs = 600'000;
    rt::CurlHttpClient c(lim);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        c.post(s.url(), {{"nr", std::to_string(i)}, {"sId", "AB12CD"}, {"gameId", "41"}}, nullptr, nullptr);
    // let the connections be made and the requests written
    for (int i = 0; i < 200; ++i) {
        c.pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (auto _ : state) c.pump();
    state.counters["inFlight"] = static_cast<double>(c.inFlight());
}
BENCHMARK(BM_PumpWithRequestsInFlight)->Arg(1)->Arg(2)->Arg(10)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
