// The server's HTTP front speaking HTTPS, against the real executable on a free loopback port with
// a certificate of a throwaway authority: handshakes that stall are cut at the request deadline
// while normal clients are served, TLS 1.2 and later only, plain HTTP on the port refused, the
// request bounds and kept-alive connections as over plain HTTP (requests sent together answered
// at once), certificates the server cannot use, and SIGTERM.
#include "FrontProcess.hpp"
#include "RawConnection.hpp"
#include "TlsConnection.hpp"

#include "support/TestAuthority.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::RawConnection;
using kvtest::TlsConnection;
using ms = std::chrono::milliseconds;
using nlohmann::json;

// The start of a TLS ClientHello: a record header announcing 512 bytes, and the first of them.
const std::string kHelloStart("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);

class HttpsFrontProcess : public kvtest::FrontProcess {
protected:
    void SetUp() override {
        FrontProcess::SetUp();
        authority = std::make_unique<kvtest::TestAuthority>(dir / "tls", "ca");
        certificate = authority->issue("server", {"localhost", "127.0.0.1"});
        caFile = authority->certificateFile();
    }
    void startTls(std::vector<std::string> args) {
        args.insert(args.end(), {"--tls-cert", certificate.certificateFile, "--tls-key", certificate.keyFile});
        start(std::move(args));
    }
    std::unique_ptr<TlsConnection> connect(int maxVersion = 0) {
        auto c = std::make_unique<TlsConnection>(server->port(), caFile, "127.0.0.1", maxVersion);
        const std::string why = c->handshake();
        EXPECT_EQ(why, "");
        return c;
    }

    std::unique_ptr<kvtest::TestAuthority> authority;
    kvtest::TestAuthority::Issued certificate;
};

TEST_F(HttpsFrontProcess, StalledHandshakesAreCutAtTheRequestDeadlineWhileOthersAreServed) {
    startTls({"--request-seconds", "2", "--refusal-log-rate", "1000"});
    // silent after connecting, stalled in the middle of the ClientHello, silent after the handshake
    // (these are cut as idle ones, without a line)
    std::vector<std::unique_ptr<RawConnection>> silent, halfHello;
    std::vector<std::unique_ptr<TlsConnection>> shookHands;
    for (int i = 0; i < 200; ++i) silent.push_back(std::make_unique<RawConnection>(server->port()));
    for (int i = 0; i < 50; ++i) {
        halfHello.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(halfHello.back()->send(kHelloStart));
    }
    for (int i = 0; i < 10; ++i) shookHands.push_back(connect());
    const auto begin = std::chrono::steady_clock::now();
    int served = 0;
    while (std::chrono::steady_clock::now() - begin < ms(3000)) {
        ASSERT_TRUE(normalRequest()) << "request " << served << " behind stalled handshakes\n" << server->log();
        ++served;
    }
    EXPECT_GT(served, 3);
    for (auto& c : silent) EXPECT_TRUE(c->closedWithin(ms(2000)));
    for (auto& c : halfHello) EXPECT_TRUE(c->closedWithin(ms(2000)));
    for (auto& c : shookHands) EXPECT_TRUE(c->closedWithin(ms(2000)));
    EXPECT_EQ(awaitLogLines("refused TLS handshake from 127.0.0.1: handshake deadline passed", 250), 250)
        << server->log();
    EXPECT_TRUE(normalRequest());
}

TEST_F(HttpsFrontProcess, SpeaksTls12AndLaterOnly) {
    startTls({});
    struct Case {
        const char* name;
        int maxVersion;
        const char* version;  // null: refused
    };
    for (const Case& c : {Case{"TLS 1.0", TLS1_VERSION, nullptr}, Case{"TLS 1.1", TLS1_1_VERSION, nullptr},
                          Case{"TLS 1.2", TLS1_2_VERSION, "TLSv1.2"}, Case{"the newest", 0, "TLSv1.3"}}) {
        TlsConnection conn(server->port(), caFile, "127.0.0.1", c.maxVersion);
        const std::string why = conn.handshake();
        if (!c.version) {
            EXPECT_NE(why, "") << c.name;
            continue;
        }
        ASSERT_EQ(why, "") << c.name;
        EXPECT_EQ(conn.version(), c.version);
        ASSERT_TRUE(conn.send(rawPost("/getCheckSID.php", identityBody())));
        const std::string response = conn.readResponse();
        EXPECT_EQ(RawConnection::statusLine(response), "HTTP/1.1 200 OK") << c.name;
        EXPECT_EQ(json::parse(RawConnection::body(response), nullptr, false).value("token", ""), "getCheckSID");
    }
    EXPECT_GE(awaitLogLines("refused TLS handshake from 127.0.0.1: ", 2), 2) << server->log();

    // plain HTTP on the HTTPS port gets no HTTP answer
    RawConnection plain(server->port());
    ASSERT_TRUE(plain.send(rawPost("/getCheckSID.php", identityBody())));
    EXPECT_EQ(plain.readResponse(ms(2000)).find("HTTP/1.1 200"), std::string::npos);
    EXPECT_TRUE(plain.closedWithin(ms(2000)));
    EXPECT_GE(awaitLogLines("refused TLS handshake from 127.0.0.1: ", 3), 3) << server->log();
}

TEST_F(HttpsFrontProcess, BoundsAndKeptAliveConnectionsHoldAsOverPlainHttp) {
    startTls({"--idle-seconds", "2"});
    for (const auto& c : refusedRequests()) {
        auto conn = connect();
        conn->send(c.request);
        expectRefusal(*conn, c);
    }

    // one connection for several requests: one after the other, two in one record, and two in
    // records of their own sent together (taken in by the encryption layer with the first)
    auto conn = connect();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(conn->send(rawPost("/getCheckSID.php", identityBody())));
        ASSERT_EQ(RawConnection::statusLine(conn->readResponse()), "HTTP/1.1 200 OK") << i;
    }
    ASSERT_TRUE(conn->send(rawPost("/nothing.php", "a=1") + rawPost("/getCheckSID.php", identityBody())));
    EXPECT_EQ(RawConnection::statusLine(conn->readResponse()), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(RawConnection::statusLine(conn->readResponse()), "HTTP/1.1 200 OK");
    ASSERT_TRUE(conn->sendTogether({rawPost("/getCheckSID.php", identityBody()), rawPost("/nothing.php", "a=1")}));
    EXPECT_EQ(RawConnection::statusLine(conn->readResponse(ms(1500))), "HTTP/1.1 200 OK");
    EXPECT_EQ(RawConnection::statusLine(conn->readResponse(ms(1500))), "HTTP/1.1 404 Not Found")
        << "the second request waited for more bytes from the socket";
    EXPECT_TRUE(conn->closedWithin(ms(4000))) << "idle past its time-out";
}

TEST_F(HttpsFrontProcess, SigtermAnswersTheRequestUnderWayThenEndsTls) {
    startTls({});
    auto idle = connect();
    auto underWay = connect();
    const std::string request = rawPost("/getCheckSID.php", identityBody());
    const size_t half = request.size() - 20;
    ASSERT_TRUE(underWay->send(request.substr(0, half)));
    std::this_thread::sleep_for(ms(1000));  // the server has read the header, even on a loaded machine
    ASSERT_EQ(::kill(server->pid(), SIGTERM), 0);
    EXPECT_TRUE(idle->closedWithin(ms(10000)));
    ASSERT_TRUE(underWay->send(request.substr(half)));
    const std::string response = underWay->readResponse();
    EXPECT_EQ(RawConnection::statusLine(response), "HTTP/1.1 200 OK");
    EXPECT_NE(response.find("Connection: close"), std::string::npos) << response;
    EXPECT_TRUE(underWay->closedWithin(ms(10000)));
    EXPECT_EQ(server->kill(SIGTERM), 0);
}

TEST_F(HttpsFrontProcess, CertificatesItCannotUseStopTheStart) {
    const auto other = authority->issue("other", {"localhost"});
    std::ofstream(dir / "garbage.pem") << "not a certificate\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no such certificate file",
         {"--tls-cert", (dir / "missing.crt").string(), "--tls-key", certificate.keyFile},
         "cannot use the certificate"},
        {"a certificate file without a certificate",
         {"--tls-cert", (dir / "garbage.pem").string(), "--tls-key", certificate.keyFile},
         "cannot use the certificate"},
        {"no such key file", {"--tls-cert", certificate.certificateFile, "--tls-key", (dir / "missing.key").string()},
         "cannot use the private key"},
        {"the key of another certificate", {"--tls-cert", certificate.certificateFile, "--tls-key", other.keyFile},
         "key values mismatch"},
        {"a certificate without its key", {"--tls-cert", certificate.certificateFile}, "--tls-cert and --tls-key go together"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "server.log");
        kvtest::ServerProcess s((dir / "server.db").string(), (dir / "server.log").string(), c.args);
        EXPECT_EQ(s.start(), -1) << c.name;
        EXPECT_NE(s.log().find(c.message), std::string::npos) << c.name << ": " << s.log();
    }
}

} // namespace
