// Matches over HTTPS: the game server serves a certificate of a throwaway authority made by the
// test, and both clients trust that authority and check the host name (the bootstrap goes to the
// server by name, the operations to the address its reply gives). Then the refusals, while the
// server goes on serving the others: a client that trusts another authority and one sent to a
// server whose certificate names another host each show the lost-server screen in the player's
// language and log why, and a connection that stalls in the handshake is cut at the request
// deadline with its line in the server's log.
#include "E2EBotMatch.hpp"

#include "server/RawConnection.hpp"
#include "support/TestAuthority.hpp"

#include "core/McToast.hpp"
#include "home/McHome.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using kvtest::E2EPlayer;
using kvtest::TestAuthority;

namespace {

constexpr uint64_t kSeed = 9;
constexpr int kRequestSeconds = 3;

class HttpsMatch : public kvtest::E2EBotMatch {
protected:
    void SetUp() override {
        authority.emplace(dir / "tls", "ca");
        certificate = authority->issue("server", {"localhost", "127.0.0.1"});
        ASSERT_TRUE(open(serverArgs(certificate))) << server->log();
        for (E2EPlayer* p : {&a, &b}) p->curl.trustAuthorities(authority->certificateFile());
        useAddress(address("localhost", server->port()));
    }

    static std::vector<std::string> serverArgs(const TestAuthority::Issued& c) {
        return {"--tls-cert", c.certificateFile, "--tls-key", c.keyFile, "--request-seconds",
                std::to_string(kRequestSeconds)};
    }
    static std::string address(const std::string& host, int port) {
        return "https://" + host + ":" + std::to_string(port) + "/";
    }

    std::optional<TestAuthority> authority;
    TestAuthority::Issued certificate;
};

TEST_F(HttpsMatch, WholeMatchOverHttpsWithHostNamesChecked) {
    startBoth();
    for (E2EPlayer* p : {&a, &b})
        EXPECT_EQ(p->main().sd->serverURL, address("127.0.0.1", server->port())) << "the bootstrap's base address";
    toFirstTurn(kSeed);
    const unsigned expBefore[] = {a.so().exp(), b.so().exp()};
    kvtest::DuelBot bot(table(), kSeed * 31);
    const kvtest::MatchResult m = playOn(bot);
    expectEnded(m, database());
    EXPECT_GT(bot.stats.actions, 10u);
    expectResultScreens(m, expBefore, true);
}

TEST_F(HttpsMatch, RefusedCertificatesAndAStalledHandshakeLeaveTheOthersServed) {
    // held through the whole test: it must hold nothing the others need
    kvtest::RawConnection stalled(server->port());
    ASSERT_TRUE(stalled.send(std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)));

    kvtest::ServerProcess elsewhere((dir / "elsewhere.db").string(), (dir / "elsewhere.log").string(),
                                    serverArgs(authority->issue("elsewhere", {"game.example"})));
    ASSERT_GT(elsewhere.start(), 0) << elsewhere.log();
    const TestAuthority stranger(dir / "tls", "stranger-ca", "Another CA");

    struct Case {
        const char* name;
        std::string language, trusted, address;
        const char* why;  // in the client's log
        const char* prompt;
        const char* toast;
    };
    const std::vector<Case> cases = {
        {"a client that trusts another authority", "pl", stranger.certificateFile(),
         address("localhost", server->port()), "bootstrap attempt failed: SSL certificate problem",
         "ŁĄCZENIE Z SERWEREM...", "Upewnij się, że masz włączony internet."},
        {"a server whose certificate names another host", "en", authority->certificateFile(),
         address("localhost", elsewhere.port()),
         "bootstrap attempt failed: SSL: no alternative certificate subject name matches target host name 'localhost'",
         "CONNECTING TO SERVER...", "Make sure that you're online."},
    };
    for (const auto& c : cases) {
        rt::CurlHttpClient curl;
        curl.trustAuthorities(c.trusted);
        kvtest::ClientSetup s;
        s.answerBootstrap = false;
        s.http = &curl;
        s.manualPictures = true;
        s.osLanguage = c.language;
        kvtest::TestClient client(s, &clock);
        client.config.set(CONST::kServerAddressKey, c.address);
        client.seedAcceptedWarning();
        auto pumped = [&](auto cond) {
            return run([&] {
                curl.pump();
                return cond();
            }, 30);
        };
        ::testing::internal::CaptureStderr();
        Main& m = client.start();
        const bool atHome = pumped([&] { return m.initStep == 10 && m.sd && m.sd->retryCounter >= 2; });
        McHome* home = m.home_mc.get();
        bool prompted = false;
        if (atHome && home) {
            client.pressAt(30, 990);  // a tap beside the menu panel opens the menu
            prompted = pumped([&] {
                return home->isMenuOpen() && home->mcBtnStart->visible() && home->tapInfo_txt->text() == c.prompt;
            });
            client.press(*home->mcBtnStart);
        }
        const std::string traced = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(atHome && home) << c.name;
        EXPECT_FALSE(m.sd->isLoad) << c.name;
        EXPECT_TRUE(prompted) << c.name << ": " << home->tapInfo_txt->text();
        EXPECT_EQ(m.toast_mc->lastInfo, c.toast) << c.name;
        EXPECT_NE(traced.find(c.why), std::string::npos) << c.name << "\n" << traced;
    }

    // meanwhile the trusting clients are served, and the stalled handshake is cut at its deadline
    startBoth();
    EXPECT_TRUE(stalled.closedWithin(std::chrono::seconds(kRequestSeconds + 2)));
    // the line is written once the cut connection's handshake has ended
    auto logged = [this](const std::string& line) {
        for (int i = 0; i < 200 && server->log().find(line) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return server->log().find(line) != std::string::npos;
    };
    EXPECT_TRUE(logged("refused TLS handshake from 127.0.0.1: handshake deadline passed")) << server->log();
    EXPECT_TRUE(logged("refused TLS handshake from 127.0.0.1: tlsv1 alert unknown ca")) << server->log();
}

}  // namespace
