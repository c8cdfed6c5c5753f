// The parts of the HTTP front that need no network: the connection registry and its cap, the
// rate-bounded log on a hand-moved clock, the client address behind a proxy, the worker pool's
// stop, and the routing of request paths to scripts.
#include "GameRoutes.hpp"
#include "http/ClientAddress.hpp"
#include "http/ConnectionRegistry.hpp"
#include "http/RateLimitedLog.hpp"
#include "http/WorkerPool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using kvhttp::ConnectionRegistry;

TEST(ConnectionRegistry, AtTheCapTheLongestIdleIsDroppedAndBusyOnesNever) {
    ConnectionRegistry r(3);
    std::vector<int> dropped;
    // Makes the callback the registry calls when it drops a connection. Each one appends its id,
    // so `dropped` shows who was dropped and in what order.
    auto dropOf = [&](int id) { return [&dropped, id] { dropped.push_back(id); }; };
    ASSERT_TRUE(r.admit(1, dropOf(1)));
    ASSERT_TRUE(r.admit(2, dropOf(2)));
    ASSERT_TRUE(r.admit(3, dropOf(3)));
    ASSERT_TRUE(r.setBusy(1));  // 1 is busy: 2 has been idle longest
    // The registry is full with three, so admitting 4 calls the callback of 2 before `admit`
    // returns.
    ASSERT_TRUE(r.admit(4, dropOf(4)));
    EXPECT_EQ(dropped, std::vector<int>{2});
    EXPECT_FALSE(r.setBusy(2)) << "a dropped connection cannot start a request";
    // Going idle puts 1 at the back: the order is now 3, 4, 1, so the next admission drops 3.
    r.setIdle(1);  // now idle after 3 and 4
    ASSERT_TRUE(r.admit(5, dropOf(5)));
    EXPECT_EQ(dropped, (std::vector<int>{2, 3}));
    EXPECT_EQ(r.open(), 3u);

    ASSERT_TRUE(r.setBusy(4));
    ASSERT_TRUE(r.setBusy(5));
    ASSERT_TRUE(r.setBusy(1));
    EXPECT_FALSE(r.admit(6, dropOf(6))) << "every connection busy: the new one is refused";
    // A release frees the place without calling the callback: 5 does not appear in `dropped`
    // below.
    r.release(5);
    EXPECT_TRUE(r.admit(6, dropOf(6)));
    r.release(42);  // unknown: ignored
    EXPECT_EQ(r.open(), 3u);
    // Connections 4 and 1 are still busy; 6 has just been admitted and counts as idle until it
    // starts a request.
    EXPECT_EQ(r.idle(), 1u);

    r.dropIdle();
    EXPECT_EQ(dropped, (std::vector<int>{2, 3, 6}));
    EXPECT_EQ(r.open(), 2u);
    // Unlike `dropIdle`, this drops the busy 4 and 1 as well, which brings the callbacks to five.
    // Their order is left open, so only the number is checked.
    r.dropAll();
    EXPECT_EQ(r.open(), 0u);
    EXPECT_EQ(dropped.size(), 5u);
}

TEST(RateLimitedLog, WritesAtMostNLinesASecondAndCountsTheRest) {
    int64_t now = 10'000;
    std::vector<std::string> out;
    // The log reads the time through the lambda, so changing `now` is enough to move it on.
    kvhttp::RateLimitedLog log([&](const std::string& l) { out.push_back(l); }, 3, [&] { return now; });
    for (int i = 0; i < 10; ++i) log.write("line " + std::to_string(i));
    EXPECT_EQ(out, (std::vector<std::string>{"line 0", "line 1", "line 2"}));
    // The first second began at 10000. At 10999 it is still running; one more millisecond ends it,
    // and the flush then reports the 10 - 3 = 7 lines held back.
    now += 999;
    log.flush();
    EXPECT_EQ(out.size(), 3u) << "the second is not over yet";
    now += 1;
    log.flush();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3], "7 more lines left out (at most 3 a second)");
    log.flush();
    EXPECT_EQ(out.size(), 4u) << "counted once";

    // After the pause a new second starts with nothing to report. Three lines pass and "d" is the
    // one left out, so the count uses the singular.
    now += 5000;
    log.write("a");
    log.write("b");
    log.write("c");
    log.write("d");
    now += 1000;
    log.write("e");  // a new second: the count comes first
    EXPECT_EQ(out, (std::vector<std::string>{"line 0", "line 1", "line 2", "7 more lines left out (at most 3 a second)",
                                             "a", "b", "c", "1 more line left out (at most 3 a second)", "e"}));
}

TEST(ClientAddress, APeerThatIsATrustedProxyNamesTheClient) {
    // With no proxies listed the header name is empty and a header value is ignored: the peer is
    // the client.
    const kvhttp::ClientAddress none({}, "X-Forwarded-For");
    EXPECT_EQ(none.header(), "");
    EXPECT_EQ(none.of("127.0.0.1", "203.0.113.7"), "127.0.0.1");

    const kvhttp::ClientAddress proxied({"10.1.1.1", "::1"}, "X-Forwarded-For");
    EXPECT_EQ(proxied.header(), "X-Forwarded-For");
    struct Case {
        const char* peer;
        const char* header;
        const char* client;
    };
    for (const Case& c : {Case{"10.1.1.1", "203.0.113.7", "203.0.113.7"},
                          Case{"10.1.1.1", "198.51.100.1, 203.0.113.7", "203.0.113.7"},  // the proxy's own entry
                          Case{"10.1.1.1", " 198.51.100.1 ,\t2001:db8::5 ", "2001:db8::5"},
                          Case{"::1", "203.0.113.7", "203.0.113.7"},
                          Case{"10.1.1.1", "", "10.1.1.1"},
                          Case{"10.1.1.1", "203.0.113.7, unknown", "10.1.1.1"},
                          Case{"10.1.1.1", "203.0.113.7,", "10.1.1.1"},
                          Case{"10.1.1.1", "999.1.1.1", "10.1.1.1"},
                          Case{"10.1.1.2", "203.0.113.7", "10.1.1.2"}})
        EXPECT_EQ(proxied.of(c.peer, c.header), c.client) << c.peer << " / " << c.header;
}

TEST(WorkerPool, StopRunsWhatIsQueuedThenRefusesMore) {
    std::atomic<int> ran{0};
    kvhttp::WorkerPool pool(2);
    for (int i = 0; i < 50; ++i) pool.post([&] { ++ran; });
    // `stop` returns after the queued jobs have run, so the count can be read at once. The counter
    // is atomic because two workers raise it.
    pool.stop();
    EXPECT_EQ(ran.load(), 50);
    pool.post([&] { ++ran; });
    EXPECT_EQ(ran.load(), 50);
}

// The pool has a single worker, and the first job holds it until `release` is set, so the ten jobs
// posted after it must stay in the queue.
TEST(WorkerPool, DiscardingDropsOnlyTheJobsNotYetBegun) {
    std::atomic<int> ran{0};
    std::atomic<bool> begun{false}, release{false};
    kvhttp::WorkerPool pool(1);
    pool.post([&] {
        begun = true;
        while (!release) std::this_thread::yield();
        ++ran;
    });
    for (int i = 0; i < 10; ++i) pool.post([&] { ++ran; });
    while (!begun) std::this_thread::yield();
    // The wait above makes sure the first job has left the queue; otherwise it could be discarded
    // too and the count would be 11.
    EXPECT_EQ(pool.discardQueued(), 10u);
    // Must come before `stop`, which waits for the running job; that job would otherwise spin
    // forever.
    release = true;
    pool.stop();
    EXPECT_EQ(ran.load(), 1) << "the job under way finished; the queued ones never ran";
}

TEST(GameRoutes, OnlyAPostOfAScriptNameReachesTheServer) {
    struct Case {
        const char* target;
        const char* script;
    };
    // An empty result means the target is refused. A query is cut off first; a missing leading
    // slash, a further slash, a percent escape, an empty name or another extension each lead to
    // refusal.
    for (const Case& c : {Case{"/getCheckSID.php", "getCheckSID.php"}, Case{"/serverData.php?x=1", "serverData.php"},
                          Case{"/a_1.php", "a_1.php"}, Case{"/.php", ""}, Case{"/../etc/passwd.php", ""},
                          Case{"/dir/a.php", ""}, Case{"getCheckSID.php", ""}, Case{"/a.php5", ""},
                          Case{"/a%41.php", ""}, Case{"/", ""}, Case{"", ""}})
        EXPECT_EQ(kvserver::GameRoutes::scriptOf(c.target), c.script) << c.target;
    // The limit applies to the name without its extension: 64 characters pass and 65 do not.
    EXPECT_EQ(kvserver::GameRoutes::scriptOf("/" + std::string(64, 'a') + ".php"), std::string(64, 'a') + ".php");
    EXPECT_EQ(kvserver::GameRoutes::scriptOf("/" + std::string(65, 'a') + ".php"), "");
}

} // namespace
