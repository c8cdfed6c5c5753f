#pragma once
// The fixture of the tests that run the server's HTTP front in the real executable on a free
// loopback port: a fresh folder, the server started with given options, a normal client's
// identity request (over HTTPS when `caFile` names the authority to trust), raw requests and the
// server's log lines.
#include "RawConnection.hpp"
#include "ServerTestSupport.hpp"
#include "support/ServerProcess.hpp"
#include "support/TestDir.hpp"

#include "http/OpenFileLimit.hpp"
#include "runtime/Config.hpp"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace kvtest {

class FrontProcess : public ::testing::Test {
protected:
    using ms = std::chrono::milliseconds;

    void SetUp() override {
        dir = freshTestDir("kv-front");
        rt::Config config;
        ASSERT_TRUE(config.loadFile(KV_CONFIG_FILE));
        cipher = CryptoCode::fromConfig(config).server;
        kvhttp::OpenFileLimit::raiseTo(4096);  // this test process holds many connections
    }
    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(dir);
    }
    void start(std::vector<std::string> args) {
        server = std::make_unique<ServerProcess>((dir / "server.db").string(), (dir / "server.log").string(),
                                                 std::move(args));
        ASSERT_GT(server->start(), 0) << server->log();
    }

    std::string identityBody() {
        return formEncode({{"ewld", cipher->encrypt("exp,0,win,0,lose,0,draw,0")}, {"sId", "clear"},
                           {"appVer", "1.8.2"}, {"os", "win"}, {"lng", "1"}, {"deviceID", "id1"},
                           {"hours", "9"}, {"controlNr", std::to_string(++controlNr)}});
    }
    // A normal client's identity request with its own deadline of `seconds`; true when it was served.
    bool normalRequest(int seconds = 3) {
        auto ask = [&](auto& cli) {
            cli.set_connection_timeout(seconds, 0);
            cli.set_read_timeout(seconds, 0);
            cli.set_write_timeout(seconds, 0);
            auto res = cli.Post("/getCheckSID.php", identityBody(), "application/x-www-form-urlencoded");
            return res && res->status == 200 &&
                   nlohmann::json::parse(res->body, nullptr, false).value("token", "") == "getCheckSID";
        };
        if (caFile.empty()) {
            httplib::Client cli("127.0.0.1", server->port());
            return ask(cli);
        }
        httplib::SSLClient cli("127.0.0.1", server->port());
        cli.set_ca_cert_path(caFile.c_str());
        cli.enable_server_certificate_verification(true);
        return ask(cli);
    }
    static std::string rawPost(const std::string& path, const std::string& body, const std::string& extra = {}) {
        return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
               extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    int logLines(const std::string& containing) const {
        std::istringstream lines(server->log());
        int n = 0;
        for (std::string line; std::getline(lines, line);) n += line.find(containing) != std::string::npos;
        return n;
    }
    // waits up to 3 s for `count` lines holding `containing`
    int awaitLogLines(const std::string& containing, int count) const {
        for (int i = 0; i < 300 && logLines(containing) < count; ++i) std::this_thread::sleep_for(ms(10));
        return logLines(containing);
    }
    // Requests the front refuses by its bounds or as malformed: each answered with its status and
    // the reason in a JSON error, then closed.
    struct RefusedRequest {
        const char* name;
        std::string request;
        int status;
        const char* reason;
    };
    static std::vector<RefusedRequest> refusedRequests() {
        std::string manyFields;
        for (int i = 0; i < 100; ++i) manyFields += "X-F" + std::to_string(i) + ": 1\r\n";
        std::string chunked = "POST /saveAction.php HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < 20; ++i) chunked += "400\r\n" + std::string(1024, 'a') + "\r\n";
        chunked += "0\r\n\r\n";
        return {
            {"a header field of 9 KiB",
             rawPost("/saveAction.php", "nr=1", "X-Big: " + std::string(9 * 1024, 'b') + "\r\n"), 431,
             "request header fields too large"},
            {"100 header fields", rawPost("/saveAction.php", "nr=1", manyFields), 431, "too many request header fields"},
            {"a body of 20 KiB", rawPost("/saveAction.php", "nr=1&x=" + std::string(20 * 1024, 'x')), 413,
             "request body too large"},
            {"a chunked body of 20 KiB", chunked, 413, "request body too large"},
            {"a broken request line", "BAD REQUEST LINE\r\n\r\n", 400, "malformed HTTP request"},
        };
    }
    // The answer to a refused request sent on `conn`, and the close after it.
    template <class Connection>
    static void expectRefusal(Connection& conn, const RefusedRequest& c) {
        const std::string response = conn.readResponse();
        EXPECT_EQ(RawConnection::statusLine(response).substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << c.name;
        const auto body = nlohmann::json::parse(RawConnection::body(response), nullptr, false);
        EXPECT_EQ(body.value("error", ""), c.reason) << c.name << ": " << response.substr(0, 200);
        EXPECT_TRUE(conn.closedWithin(ms(3000))) << c.name;
    }

    static long statusKiB(pid_t pid, const std::string& key) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
        return -1;
    }

    std::filesystem::path dir;
    std::shared_ptr<CryptoCode> cipher;
    std::unique_ptr<ServerProcess> server;
    std::string caFile;  // empty: plain HTTP
    int64_t controlNr = 1'766'000'000'000;
};

} // namespace kvtest
