// The libcurl client against a small HTTP server on a free loopback port (in this process): fields
// arrive exactly as sent, replies and statuses come back through pump(), and the bounds hold.
#include "runtime/BitmapData.hpp"
#include "runtime/CurlHttpClient.hpp"
#include "runtime/FileLoader.hpp"
#include "runtime/PictureLoader.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

// Each route provokes one behaviour of the client. The server runs in its own thread, so the test
// thread is free to pump the client while a request is being answered.
class LoopbackServer {
public:
    LoopbackServer() {
        // Writes each decoded field on its own line, so a test sees what a server makes of the
        // form. The /raw route returns the body still encoded.
        srv.Post("/echo", [](const httplib::Request& q, httplib::Response& r) {
            std::string out;
            for (const auto& [k, v] : q.params) out += k + "=" + v + "\n";
            r.set_content(out, "text/plain");
        });
        srv.Post("/raw", [](const httplib::Request& q, httplib::Response& r) { r.set_content(q.body, "text/plain"); });
        srv.Post("/big", [](const httplib::Request&, httplib::Response& r) {
            // 3 MiB, three times the body limit set in the bounds test.
            r.set_content(std::string(3u << 20, 'x'), "text/plain");
        });
        srv.Post("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("no such script", "text/plain");
        });
        srv.Post("/slow", [](const httplib::Request&, httplib::Response& r) {
            // Longer than the 400 ms time-out of the bounds test, yet short enough that stopping
            // the server is not held up for long.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            r.set_content("late", "text/plain");
        });
        srv.Get("/avatar.png", [](const httplib::Request&, httplib::Response& r) {
            auto pic = rt::BitmapData::create(3, 2, 0xFF336699);
            const rt::Bytes png = pic->encodePng();
            r.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        srv.Get("/text.png", [](const httplib::Request&, httplib::Response& r) { r.set_content("no picture", "text/plain"); });
        srv.Get("/huge.png", [](const httplib::Request&, httplib::Response& r) {
            // 40000 bytes is more than the 32 * 1024 = 32768 allowed in the picture test.
            r.set_content(std::string(40000, 'x'), "image/png");
        });
        // The port is bound before the thread starts, so url() is usable as soon as the
        // constructor returns.
        port = srv.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { srv.listen_after_bind(); });
        // Waits at most about 2 s for the server to run, so that the first request or a very early
        // stop() does not meet a server still starting.
        for (int i = 0; i < 2000 && !srv.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        srv.stop();
        // The thread has to be joined after stop(), because destroying a joinable std::thread ends
        // the program.
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server srv;
    int port = 0;
    std::thread thread;
};

// Exactly one of status and failure is expected to be set. Both are optional, so a test can tell
// "not yet" from an answer, even one with an empty body.
struct Outcome {
    std::optional<int> status;
    std::string body;
    std::optional<std::string> failure;
    bool done() const { return status || failure; }
};

// The callbacks hold a reference to o, so it must stay alive for as long as the client may still
// call them.
void post(rt::CurlHttpClient& c, const std::string& url, const rt::FormFields& f, Outcome& o) {
    c.post(
        url, f,
        [&o](int s, const std::string& b) {
            o.status = s;
            o.body = b;
        },
        [&o](const std::string& why) { o.failure = why; });
}

// Pumps until the outcome is in, at most `seconds` of real time.
bool pumpUntil(rt::CurlHttpClient& c, const Outcome& o, double seconds = 5) {
    // A steady clock keeps the limit right if the system time is changed during the run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!o.done() && std::chrono::steady_clock::now() < end) {
        // Results are delivered only from inside pump(), so without this call the loop would wait
        // out its whole time.
        c.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return o.done();
}

}  // namespace

// The fields are encoded by the client and decoded by the server, and must come out unchanged.
TEST(CurlHttpClient, FieldsArriveExactlyAsSent) {
    LoopbackServer s;
    rt::CurlHttpClient c;
    Outcome o;
    // Contains the characters that have a meaning in a form or an address, a "%20" that must not
    // be decoded twice, and letters of more than one byte.
    const std::string tricky = "a+b c&d=e#f%20g|ł€\"'<>";
    post(c, s.url("/echo"), {{"userData", tricky}, {"nr", "12"}, {"empty", ""}}, o);
    ASSERT_TRUE(pumpUntil(c, o));
    ASSERT_FALSE(o.failure) << *o.failure;
    EXPECT_EQ(*o.status, 200);
    EXPECT_NE(o.body.find("userData=" + tricky + "\n"), std::string::npos) << o.body;
    EXPECT_NE(o.body.find("nr=12\n"), std::string::npos);
    // An empty value is still sent as a field and not dropped.
    EXPECT_NE(o.body.find("empty=\n"), std::string::npos);
    EXPECT_EQ(c.inFlight(), 0u);
}

// The frame loop pumps every frame while the client is busy and sleeps otherwise: busy from the
// post (or a refusal) until its outcome is delivered.
TEST(CurlHttpClient, BusyWhileATransferOrARefusalWaits) {
    LoopbackServer s;
    rt::CurlHttpClient c;
    EXPECT_FALSE(c.busy());
    Outcome o, refused;
    post(c, s.url("/raw"), {{"a", "1"}}, o);
    EXPECT_TRUE(c.busy());
    ASSERT_TRUE(pumpUntil(c, o));
    EXPECT_FALSE(c.busy());
    // The address is refused without any network traffic, but the client stays busy until the
    // refusal has been delivered by the next pump().
    post(c, "http://game.example/x.php", {}, refused);
    EXPECT_TRUE(c.busy());
    c.pump();
    EXPECT_TRUE(refused.failure);
    EXPECT_FALSE(c.busy());
}

// Names and values are both encoded, and a space becomes %20, not a plus sign. Encoding goes byte
// by byte, so the two UTF-8 bytes of "ł" become %C5%82.
TEST(CurlHttpClient, FormEncodingKeepsOnlyUnreservedBytes) {
    EXPECT_EQ(rt::CurlHttpClient::encodeForm({{"a b", "x+y=z&"}, {"k", "~-._AZaz09"}}),
              "a%20b=x%2By%3Dz%26&k=~-._AZaz09");
    EXPECT_EQ(rt::CurlHttpClient::encodeForm({{"t", "ł"}}), "t=%C5%82");
}

// All twelve are started before the first pump. Each reply repeats its own request, so a result
// delivered to the wrong callback would show as a different number.
TEST(CurlHttpClient, ManyRequestsAtOnceAllComplete) {
    LoopbackServer s;
    rt::CurlHttpClient c;
    Outcome o[12];
    for (int i = 0; i < 12; ++i) post(c, s.url("/raw"), {{"i", std::to_string(i)}}, o[i]);
    EXPECT_EQ(c.inFlight(), 12u);
    // The wait goes in order, but one pump may finish several transfers; for those already done
    // pumpUntil returns at once.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(pumpUntil(c, o[i])) << i;
        EXPECT_EQ(o[i].body, "i=" + std::to_string(i));
    }
}

// An HTTP error is still a reply: it arrives through the first callback with status and body. The
// failure callback is for requests that bring no usable reply.
TEST(CurlHttpClient, ErrorStatusComesBackWithItsBody) {
    LoopbackServer s;
    rt::CurlHttpClient c;
    Outcome o;
    post(c, s.url("/missing"), {}, o);
    ASSERT_TRUE(pumpUntil(c, o));
    EXPECT_EQ(*o.status, 404);
    EXPECT_EQ(o.body, "no such script");
}

// Covers the size limit, the time limit and two refused addresses in one client, so a failing
// request must not disturb its neighbours.
TEST(CurlHttpClient, BoundsAndRefusalsFail) {
    LoopbackServer s;
    rt::CurlHttpClient::Limits lim;
    // With 1 MiB and 400 ms, /big exceeds only the size limit while /slow exceeds only the time
    // limit.
    lim.maxBodyBytes = 1u << 20;
    lim.totalTimeoutMs = 400;
    rt::CurlHttpClient c(lim);

    Outcome big, slow, remote, other;
    post(c, s.url("/big"), {}, big);
    post(c, s.url("/slow"), {}, slow);
    post(c, "http://game.example/serverData.php", {}, remote);
    post(c, "ftp://127.0.0.1/x", {}, other);
    // refused addresses never reach the network and fail at the next pump, not inside post()
    EXPECT_FALSE(remote.done());
    c.pump();
    ASSERT_TRUE(remote.failure);
    EXPECT_NE(remote.failure->find("https://"), std::string::npos) << *remote.failure;
    ASSERT_TRUE(other.failure);

    ASSERT_TRUE(pumpUntil(c, big));
    ASSERT_TRUE(big.failure);
    // The wording is checked so that a failure for another reason, such as the time-out, does not
    // pass for the size limit.
    EXPECT_NE(big.failure->find("larger than"), std::string::npos) << *big.failure;
    ASSERT_TRUE(pumpUntil(c, slow));
    EXPECT_TRUE(slow.failure) << "a reply after the time-out must not arrive";
}

// A refused connection must end in the failure callback and not leave the request waiting.
TEST(CurlHttpClient, NobodyListeningFails) {
    // a free port, closed again at once
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // The port field is still zero, which lets the system choose a free one; getsockname then
    // tells which it was. Closing the socket leaves nobody listening there.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    const int port = ntohs(a.sin_port);
    ::close(fd);
    rt::CurlHttpClient c;
    Outcome o;
    post(c, "http://127.0.0.1:" + std::to_string(port) + "/x.php", {}, o);
    ASSERT_TRUE(pumpUntil(c, o));
    EXPECT_TRUE(o.failure);
}

// The second post() is made from inside the first one's callback, and so while pump() is still
// delivering. The client must allow a new transfer to be added at that moment.
TEST(CurlHttpClient, ACallbackMayPostAgain) {
    LoopbackServer s;
    rt::CurlHttpClient c;
    Outcome second;
    Outcome first;
    c.post(
        s.url("/raw"), {{"n", "1"}},
        [&](int st, const std::string& b) {
            first.status = st;
            first.body = b;
            post(c, s.url("/raw"), {{"n", "2"}}, second);
        },
        [&](const std::string& w) { first.failure = w; });
    ASSERT_TRUE(pumpUntil(c, first));
    // The first wait ends as soon as the first outcome is in, so the second request needs its own.
    ASSERT_TRUE(pumpUntil(c, second));
    EXPECT_EQ(second.body, "n=2");
}

// Remote pictures (avatars by address) come through the client's GET with a bounded body; anything
// that is not a picture, too large, not found or off the address rule fails once, never decodes.
TEST(CurlHttpClient, RemotePicturesLoadThroughGetWithTheirBound) {
    LoopbackServer s;
    rt::CurlHttpClient c;
    rt::TestFileLoader files;
    rt::FilePictureLoader pictures(files);
    // The loader uses this client for web addresses and gets its own bound for the body. Both the
    // client and the file loader are declared earlier and so outlive it.
    pictures.setRemote(&c, 32 * 1024);

    struct Case {
        std::string url;
        bool loads;
    };
    const Case cases[] = {
        {s.url("/avatar.png"), true},
        {s.url("/text.png"), false},
        {s.url("/huge.png"), false},
        {s.url("/missing.png"), false},
        {"http://avatars.example/a.png", false},  // plain HTTP off this machine
    };
    for (const Case& k : cases) {
        // Both callbacks raise the same counter, so a load that reports twice, or reports success
        // and failure, is caught.
        int outcomes = 0;
        rt::BitmapDataPtr got;
        std::string why;
        pictures.load(
            k.url,
            [&](rt::BitmapDataPtr p) {
                ++outcomes;
                got = std::move(p);
            },
            [&](const std::string& w) {
                ++outcomes;
                why = w;
            });
        // The limit lets a load that never reports end as a failed check instead of a hanging
        // test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (outcomes == 0 && std::chrono::steady_clock::now() < end) {
            c.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A few more pumps after the outcome give a wrong second report the chance to arrive
        // before the count is checked.
        for (int i = 0; i < 5; ++i) c.pump();
        EXPECT_EQ(outcomes, 1) << k.url;
        EXPECT_EQ(got != nullptr, k.loads) << k.url << ": " << why;
        if (got) {
            // Size and colour match the 3 by 2 picture the server encoded. PNG is lossless, so the
            // pixel can be compared exactly.
            EXPECT_EQ(got->width(), 3);
            EXPECT_EQ(got->pixel(1, 1), 0xFF336699u);
        }
    }
}
