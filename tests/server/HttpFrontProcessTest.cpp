// The server's HTTP front against the real executable on a free loopback port: clients that hold
// connections idle, trickle a request or send far too much must not starve a normal client; sizes,
// deadlines, the connection cap, kept-alive connections, the client address behind a trusted
// proxy, the bounded refusal log and a SIGTERM that still answers the request under way.
#include "FrontProcess.hpp"
#include "RawConnection.hpp"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace {

using kvtest::RawConnection;
using ms = std::chrono::milliseconds;
using nlohmann::json;

// Launches the server executable afresh with options suited to each case, drives it over raw
// sockets, and judges it from outside: by the answers, by which sockets get closed, and by its
// log, memory figures or limits. start() has to come before server->port() is used, because the
// sockets connect to that running process. normalRequest() is the recurring probe for a healthy
// client, usually repeated after the abuse to show that service continues. Log lines are awaited
// rather than read once, since another process writes them in its own time.
class HttpFrontProcess : public kvtest::FrontProcess {};

TEST_F(HttpFrontProcess, IdleAndTricklingConnectionsDoNotStarveANormalClient) {
    // The high log rate matters to the count at the end: at a low one some of the 64 refusals
    // would be folded into a "left out" line and not be found one by one.
    start({"--request-seconds", "3", "--refusal-log-rate", "1000"});
    std::vector<std::unique_ptr<RawConnection>> idle, trickling;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(idle.back()->ok()) << i;
    }
    for (int i = 0; i < 64; ++i) {
        trickling.push_back(std::make_unique<RawConnection>(server->port()));
        // There is no blank line after the Host header, so the request stays unfinished and its
        // deadline keeps running.
        ASSERT_TRUE(trickling.back()->send("POST /checkActions.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    // a header line every 2 s; meanwhile normal clients come and go, each within its own deadline
    const auto begin = std::chrono::steady_clock::now();
    int served = 0, lineSent = 0;
    while (std::chrono::steady_clock::now() - begin < ms(4500)) {
        const auto elapsed = std::chrono::steady_clock::now() - begin;
        // With lineSent at 0 the first line is due at 2000 ms, with 1 the second at 4000 ms, so at
        // most two fit in the 4500 ms loop. The second comes after the 3 s deadline, when the
        // server may have closed the socket already, which is why the result of sendSome is
        // ignored.
        if (elapsed >= ms(2000 * (lineSent + 1))) {
            for (auto& t : trickling) t->sendSome("X-Slow: " + std::to_string(lineSent) + "\r\n", ms(100));
            ++lineSent;
        }
        ASSERT_TRUE(normalRequest()) << "request " << served << " behind idle and trickling connections";
        ++served;
    }
    EXPECT_GT(served, 3);
    // the trickling requests are cut at their deadline, the idle connections are still open
    for (auto& t : trickling) EXPECT_TRUE(t->closedWithin(ms(3000)));
    EXPECT_EQ(awaitLogLines("(408): request deadline passed", 64), 64) << server->log();
    // No request was begun on these, so the 3 s request deadline does not apply to them. The first
    // and the last opened stand for the thousand.
    EXPECT_FALSE(idle.front()->closedWithin(ms(10)));
    EXPECT_FALSE(idle.back()->closedWithin(ms(10)));
    EXPECT_TRUE(normalRequest());
}

TEST_F(HttpFrontProcess, HugeHeadersAreCutWithoutGrowingTheServer) {
    start({});
    // One request is served before the first reading, so that memory taken up by ordinary work
    // counts in the baseline and not as growth.
    ASSERT_TRUE(normalRequest());
    // VmHWM is the peak resident size and does not fall when memory is released, so a short spike
    // between the two readings still shows.
    const long peakBefore = statusKiB(server->pid(), "VmHWM");
    ASSERT_GT(peakBefore, 0);
    // 4 connections each try to send 25 MiB of header lines
    constexpr size_t kEach = 25u << 20;
    // Only whole lines of 129 bytes are added, so the chunk ends slightly above 1 MiB and repeated
    // chunks still form well-made header lines.
    std::string chunk;
    while (chunk.size() < (1u << 20)) chunk += "X-Pad: " + std::string(120, 'a') + "\r\n";
    // Shared by the four sender threads, hence atomic; it is compared only after all of them have
    // been joined.
    std::atomic<size_t> cutEarly{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) {
        senders.emplace_back([&] {
            RawConnection c(server->port());
            size_t sent = c.sendSome("POST /saveAction.php HTTP/1.1\r\nHost: 127.0.0.1\r\n", ms(1000));
            const auto end = std::chrono::steady_clock::now() + ms(10'000);
            while (sent < kEach && std::chrono::steady_clock::now() < end) {
                const size_t n = c.sendSome(chunk, ms(1000));
                sent += n;
                // A short write within its second means the server has stopped taking bytes, so
                // the sender gives up and the total stays below kEach.
                if (n < chunk.size()) break;
            }
            if (sent < kEach) ++cutEarly;
        });
    }
    for (auto& t : senders) t.join();
    EXPECT_EQ(cutEarly.load(), 4u) << "every connection is cut at the header bound";
    const long peakAfter = statusKiB(server->pid(), "VmHWM");
    // The figures are in KiB, so the allowance is 32 MiB. The clients offer 100 MiB together, and
    // a server that stored what it was sent would go well past it.
    EXPECT_LT(peakAfter - peakBefore, 32 * 1024) << "peak memory grew from " << peakBefore << " KiB to " << peakAfter;
    EXPECT_EQ(awaitLogLines("(431): request header fields too large", 4), 4) << server->log();
    EXPECT_TRUE(normalRequest());
}

TEST_F(HttpFrontProcess, OversizedOrMalformedRequestsGetAJsonErrorAndOneLogLine) {
    start({});
    const auto cases = refusedRequests();
    for (const auto& c : cases) {
        RawConnection conn(server->port());
        // The count of bytes sent is ignored, because the server may refuse and close before an
        // oversized request has been taken in full.
        conn.sendSome(c.request, ms(2000));
        expectRefusal(conn, c);
    }
    // At least one line per reason is enough here, as several cases may share a reason. The total
    // checked next ties the number of lines to the number of cases.
    for (const auto& c : cases)
        EXPECT_GE(awaitLogLines(std::string("): ") + c.reason, 1), 1) << c.name << "\n" << server->log();
    EXPECT_EQ(awaitLogLines("kolvena-server: refused ", static_cast<int>(cases.size())), static_cast<int>(cases.size()))
        << server->log();
    // a body above 8 KiB but within the bound reaches the handler
    RawConnection conn(server->port());
    // The padding alone is 7500 + 5500 = 13000 bytes, which clears the 12288 asserted below.
    const std::string body = identityBody() + "&padA=" + std::string(7500, 'p') + "&padB=" + std::string(5500, 'q');
    ASSERT_GT(body.size(), 12u * 1024);
    conn.send(rawPost("/getCheckSID.php", body));
    const std::string response = conn.readResponse();
    EXPECT_EQ(RawConnection::statusLine(response), "HTTP/1.1 200 OK");
    EXPECT_EQ(json::parse(RawConnection::body(response), nullptr, false).value("token", ""), "getCheckSID");
}

TEST_F(HttpFrontProcess, KeepsAConnectionAliveUntilItsIdleTimeOut) {
    start({"--idle-seconds", "1"});
    RawConnection conn(server->port());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(conn.send(rawPost("/getCheckSID.php", identityBody())));
        const std::string response = conn.readResponse();
        ASSERT_EQ(RawConnection::statusLine(response), "HTTP/1.1 200 OK") << i;
        EXPECT_EQ(json::parse(RawConnection::body(response), nullptr, false).value("token", ""), "getCheckSID");
    }
    // two requests sent at once are answered in order
    ASSERT_TRUE(conn.send(rawPost("/nothing.php", "a=1") + rawPost("/getCheckSID.php", identityBody())));
    EXPECT_EQ(RawConnection::statusLine(conn.readResponse()), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(RawConnection::statusLine(conn.readResponse()), "HTTP/1.1 200 OK");
    EXPECT_TRUE(conn.closedWithin(ms(4000))) << "idle past its time-out";
}

TEST_F(HttpFrontProcess, TheLongestIdleConnectionMakesRoomAtTheCap) {
    start({"--max-connections", "16", "--request-seconds", "3"});
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 16; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server->port()));
        // The pause keeps the order of acceptance equal to the order in the vector; without it,
        // idle[0] might not be the one idle longest.
        std::this_thread::sleep_for(ms(5));  // accepted in this order
    }
    // The 16 idle connections fill the cap, so this request is the seventeenth and gets in only if
    // one of them is dropped. That idle[1] stays open shows that no more than needed were closed.
    ASSERT_TRUE(normalRequest()) << server->log();
    EXPECT_TRUE(idle[0]->closedWithin(ms(2000))) << "the longest idle one is dropped";
    EXPECT_FALSE(idle[1]->closedWithin(ms(100)));
    // with every connection busy in a request, a new one is refused, and a normal client is served
    // again once those requests have passed their deadline
    for (size_t i = 1; i < idle.size(); ++i) ASSERT_TRUE(idle[i]->send("POST /x.php HTTP/1.1\r\n"));
    std::vector<std::unique_ptr<RawConnection>> more;
    bool refused = false;
    // The normal client's place may be free again, so the first newcomer can still be let in. It
    // starts a request of its own and fills that place, and a later attempt meets a full server;
    // hence up to four tries.
    for (int i = 0; i < 4 && !refused; ++i) {
        more.push_back(std::make_unique<RawConnection>(server->port()));
        more.back()->send("POST /x.php HTTP/1.1\r\n");
        refused = more.back()->closedWithin(ms(500));
    }
    EXPECT_TRUE(refused);
    EXPECT_GE(awaitLogLines("too many open connections", 1), 1) << server->log();
    // As long as the request deadline set at the start, so the unfinished requests sent before it
    // have run out by now.
    std::this_thread::sleep_for(ms(3000));
    EXPECT_TRUE(normalRequest());
}

TEST_F(HttpFrontProcess, RaisesItsOpenFileLimitToFitTheCap) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 2100) GTEST_SKIP() << "hard limit " << saved.rlim_max;
    // The server inherits this limit when it is started, so the low value must be set before
    // start(). It is put back right afterwards, as it also binds the test process. The hard limit
    // is kept, because the server can raise its soft limit no further than that.
    rlimit low{256, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    start({"--max-connections", "2000"});
    ::setrlimit(RLIMIT_NOFILE, &saved);
    std::ifstream in("/proc/" + std::to_string(server->pid()) + "/limits");
    unsigned long soft = 0;
    // In this table the soft limit begins at column 26, after the padded name. If the line is not
    // found, soft stays 0 and the check below fails.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Max open files", 0) == 0) soft = std::stoul(line.substr(26));
    EXPECT_GE(soft, 2000u);
    EXPECT_TRUE(normalRequest());
}

TEST_F(HttpFrontProcess, TheClientAddressComesFromATrustedProxysHeaderOnly) {
    struct Case {
        std::vector<std::string> args;
        std::string header;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {{}, "X-Forwarded-For: 203.0.113.7\r\n", "from 127.0.0.1 "},
        {{"--trusted-proxy", "127.0.0.1"}, "X-Forwarded-For: 198.51.100.1, 203.0.113.7\r\n", "from 203.0.113.7 "},
        {{"--trusted-proxy", "127.0.0.1"}, "X-Forwarded-For: 198.51.100.1, not-an-address\r\n", "from 127.0.0.1 "},
        {{"--trusted-proxy", "127.0.0.1", "--proxy-header", "X-Real-IP"}, "X-Real-IP: 2001:db8::5\r\n", "from 2001:db8::5 "},
        {{"--trusted-proxy", "127.0.0.2"}, "X-Forwarded-For: 203.0.113.7\r\n", "from 127.0.0.1 "},
    };
    for (const auto& c : cases) {
        server.reset();
        std::filesystem::remove(dir / "server.log");
        start(c.args);
        RawConnection conn(server->port());
        conn.send(rawPost("/nothing.php", "a=1", c.header));
        EXPECT_EQ(RawConnection::statusLine(conn.readResponse()), "HTTP/1.1 404 Not Found");
        EXPECT_EQ(awaitLogLines("refused POST /nothing.php " + c.logged, 1), 1) << c.header << server->log();
    }
}

TEST_F(HttpFrontProcess, AFloodOfRefusalsIsLoggedAtABoundedRate) {
    start({"--refusal-log-rate", "5"});
    RawConnection conn(server->port());
    constexpr int kRefused = 40;
    for (int i = 0; i < kRefused; ++i) {
        ASSERT_TRUE(conn.send(rawPost("/nothing.php", "a=1")));
        ASSERT_EQ(RawConnection::statusLine(conn.readResponse()), "HTTP/1.1 404 Not Found");
    }
    // every refusal is either written or counted in a "left out" line
    const std::regex leftOut(R"(kolvena-server: (\d+) more lines? left out)");
    int written = 0, counted = 0;
    // Polls for up to 3 s and counts the whole log anew each round, so counted goes back to 0. For
    // example, 5 written lines and one saying that 35 were left out make 40 and end the loop.
    for (int i = 0; i < 300 && written + counted < kRefused; ++i) {
        std::this_thread::sleep_for(ms(10));
        written = logLines("kolvena-server: refused ");
        counted = 0;
        const std::string log = server->log();
        for (auto it = std::sregex_iterator(log.begin(), log.end(), leftOut); it != std::sregex_iterator(); ++it)
            counted += std::stoi((*it)[1]);
    }
    EXPECT_EQ(written + counted, kRefused) << server->log();
    EXPECT_LT(written, kRefused);
    EXPECT_GE(written, 5);
}

TEST_F(HttpFrontProcess, SigtermAnswersTheRequestUnderWayAndClosesIdleConnections) {
    start({});
    const std::string body = identityBody();
    const std::string request = rawPost("/getCheckSID.php", body);
    // Cuts the request in the middle of its body: the first part holds the complete header and
    // about half of the body, so the server knows that more is to come.
    const size_t half = request.size() - body.size() / 2;
    RawConnection underWay(server->port()), idle(server->port());
    ASSERT_TRUE(underWay.send(request.substr(0, half)));
    std::this_thread::sleep_for(ms(300));  // the server has read the header
    ASSERT_EQ(::kill(server->pid(), SIGTERM), 0);
    EXPECT_TRUE(idle.closedWithin(ms(3000)));
    std::this_thread::sleep_for(ms(200));
    // The rest arrives only after the signal, so a full answer shows that the server waited for
    // the body while shutting down.
    ASSERT_TRUE(underWay.send(request.substr(half)));
    const std::string response = underWay.readResponse();
    EXPECT_EQ(RawConnection::statusLine(response), "HTTP/1.1 200 OK");
    EXPECT_EQ(json::parse(RawConnection::body(response), nullptr, false).value("token", ""), "getCheckSID");
    EXPECT_NE(response.find("Connection: close"), std::string::npos) << response;
    EXPECT_EQ(server->kill(SIGTERM), 0);
}

} // namespace
