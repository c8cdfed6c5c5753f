// The libcurl client against the game server's HTTP front speaking HTTPS in this process, with
// certificates of a throwaway authority: the authority given to the client is trusted and the host
// name still checked, and a client's successive requests share one kept-alive connection (counted
// where the front accepts them).
#include "runtime/CurlHttpClient.hpp"
#include "support/TestAuthority.hpp"

#include "http/HttpFront.hpp"
#include "http/TlsContext.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using kvtest::TestAuthority;

// The front on a free loopback port, on a thread of its own, answering every request with its body.
class TlsFront {
public:
    TlsFront(const TestAuthority::Issued& certificate, kvhttp::HttpLimits limits = {}) {
        std::string error;
        auto tls = kvhttp::TlsContext::fromFiles(certificate.certificateFile, certificate.keyFile, error);
        EXPECT_TRUE(tls) << error;
        limits.workerThreads = 2;
        limits.ioThreads = 1;
        front = std::make_unique<kvhttp::HttpFront>(
            [](const kvhttp::HttpRequest& r) { return kvhttp::HttpAnswer{200, "text/plain", r.body, {}}; }, limits,
            [this](const std::string& line) {
                std::lock_guard lock(mutex);
                lines.push_back(line);
            },
            tls);
        port = front->bind("127.0.0.1", 0);
        thread = std::thread([this] { front->run(); });
    }
    ~TlsFront() {
        front->stop();
        thread.join();
    }
    std::string url(const std::string& host, const std::string& path = "/echo") const {
        return "https://" + host + ":" + std::to_string(port) + path;
    }
    std::vector<std::string> log() {
        std::lock_guard lock(mutex);
        return lines;
    }

    std::unique_ptr<kvhttp::HttpFront> front;
    int port = -1;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> lines;
};

struct Outcome {
    std::optional<int> status;
    std::string body;
    std::optional<std::string> failure;
};

// One POST, pumped to its end (at most 10 s of real time).
Outcome postAndWait(rt::CurlHttpClient& c, const std::string& url, const std::string& text) {
    Outcome o;
    c.post(
        url, {{"t", text}},
        [&o](int s, const std::string& b) {
            o.status = s;
            o.body = b;
        },
        [&o](const std::string& why) { o.failure = why; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!o.status && !o.failure && std::chrono::steady_clock::now() < end) {
        c.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return o;
}

class CurlHttpClientTls : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("kv-curl-tls-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        authority.emplace(dir, "ca");
        stranger.emplace(dir, "stranger-ca", "Another CA");
        certificate = authority->issue("server", {"localhost", "127.0.0.1"});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::optional<TestAuthority> authority, stranger;
    TestAuthority::Issued certificate;
};

TEST_F(CurlHttpClientTls, TrustsTheGivenAuthorityAndStillChecksTheHostName) {
    const auto elsewhere = authority->issue("elsewhere", {"game.example", "192.0.2.7"});
    struct Case {
        const char* name;
        const TestAuthority::Issued* served;
        const std::string* trusted;  // null: the system's authorities alone
        const char* host;
        const char* failure;  // null: served
    };
    const std::vector<Case> cases = {
        {"the authority given, by address", &certificate, &authority->certificateFile(), "127.0.0.1", nullptr},
        {"the authority given, by name", &certificate, &authority->certificateFile(), "localhost", nullptr},
        {"no authority given", &certificate, nullptr, "127.0.0.1", "SSL certificate problem"},
        {"another authority given", &certificate, &stranger->certificateFile(), "127.0.0.1", "SSL certificate problem"},
        {"a certificate for other names", &elsewhere, &authority->certificateFile(), "127.0.0.1",
         "no alternative certificate subject name matches target host name '127.0.0.1'"},
        {"a certificate for other names, by name", &elsewhere, &authority->certificateFile(), "localhost",
         "no alternative certificate subject name matches target host name 'localhost'"},
    };
    for (const auto& c : cases) {
        TlsFront server(*c.served);
        rt::CurlHttpClient client;
        if (c.trusted) client.trustAuthorities(*c.trusted);
        const Outcome o = postAndWait(client, server.url(c.host), "ł€");
        if (!c.failure) {
            EXPECT_EQ(o.status, 200) << c.name << ": " << o.failure.value_or("");
            EXPECT_EQ(o.body, "t=%C5%82%E2%82%AC") << c.name;
            continue;
        }
        ASSERT_TRUE(o.failure) << c.name;
        EXPECT_NE(o.failure->find(c.failure), std::string::npos) << c.name << ": " << *o.failure;
        EXPECT_FALSE(o.status) << c.name;
    }
}

TEST_F(CurlHttpClientTls, SuccessiveRequestsShareOneKeptAliveConnection) {
    kvhttp::HttpLimits limits;
    limits.idleTimeout = std::chrono::seconds(1);
    TlsFront server(certificate, limits);
    rt::CurlHttpClient client;
    client.trustAuthorities(authority->certificateFile());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(postAndWait(client, server.url("localhost"), std::to_string(i)).body, "t=" + std::to_string(i));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a pause between polls
    }
    EXPECT_EQ(server.front->acceptedConnections(), 1u) << "one connection, one handshake";

    // a client of its own makes a connection of its own
    rt::CurlHttpClient other;
    other.trustAuthorities(authority->certificateFile());
    EXPECT_EQ(postAndWait(other, server.url("localhost"), "x").status, 200);
    EXPECT_EQ(server.front->acceptedConnections(), 2u);

    // once the server has closed the idle connection, the next request goes out on a new one
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Outcome after = postAndWait(client, server.url("localhost"), "later");
    EXPECT_EQ(after.status, 200) << after.failure.value_or("");
    EXPECT_EQ(server.front->acceptedConnections(), 3u);
    EXPECT_TRUE(server.log().empty()) << server.log().front();
}

}  // namespace
