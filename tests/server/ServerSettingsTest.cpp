/*
 * Checks how the command line, the settings file and the environment become server settings,
 * without starting a server. Apart from the direct portOf() checks, a case builds a fresh
 * ServerSettings, hands its arguments to parse() and reads the resulting port, limits, thread
 * count, base address or warnings. parse() returns false and fills the error text when it refuses.
 * Environment variables are shared by the whole process, so an override is set just before one
 * parse and removed right after it.
 */
#include "ServerSettings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kvserver::ServerSettings;

TEST(ServerSettings, PortComesFromTheServerAddressWithItsEnvironmentOverride) {
    struct Case {
        const char* address;
        int port;
    };
    // Only the first two yield a port. The -1 cases are an https and an IPv6 address that name no
    // port, a port above 65535, and an address without a scheme.
    for (const Case& c : {Case{"http://127.0.0.1:8787/", 8787}, Case{"http://localhost:9000", 9000},
                          Case{"https://game.example/", -1}, Case{"http://[::1]/", -1}, Case{"http://h:99999/", -1},
                          Case{"127.0.0.1:80", -1}})
        EXPECT_EQ(ServerSettings::portOf(c.address), c.port) << c.address;

    ServerSettings s;
    std::string error;
    bool help = false;
    ::setenv("KOLVENA_SERVERADDRESS", "http://127.0.0.1:9123/", 1);
    // No --port is given, so the 9123 expected below can come only from the overridden server
    // address.
    ASSERT_TRUE(s.parse({"--config", KV_CONFIG_FILE}, error, help)) << error;
    ::unsetenv("KOLVENA_SERVERADDRESS");
    EXPECT_EQ(s.port, 9123);

    ServerSettings given;
    // Port 0 is a real choice here and must not be taken for "not given". The base address comes
    // without its final slash, and parse() adds it.
    ASSERT_TRUE(given.parse({"--config", KV_CONFIG_FILE, "--port", "0", "--base", "http://10.0.0.2:1"}, error, help));
    EXPECT_EQ(given.port, 0) << "--port wins over the settings";
    EXPECT_EQ(given.baseAddress, "http://10.0.0.2:1/");
}

TEST(ServerSettings, TheFrontsLimitsComeFromTheCommandLine) {
    ServerSettings s;
    std::string error;
    bool help = false;
    // Each limit gets a value of its own, so an option stored in the wrong field shows up.
    // --trusted-proxy may be repeated and adds to the list in the order given.
    ASSERT_TRUE(s.parse({"--threads", "4", "--io-threads", "3", "--max-connections", "500", "--idle-seconds", "7",
                         "--request-seconds", "4", "--max-header-bytes", "4096", "--max-headers", "20",
                         "--max-body-bytes", "2048", "--refusal-log-rate", "9", "--trusted-proxy", "10.0.0.9",
                         "--trusted-proxy", "::1", "--proxy-header", "X-Real-IP"},
                        error, help))
        << error;
    const auto& h = s.http;
    EXPECT_EQ(h.workerThreads, 4);
    EXPECT_EQ(h.ioThreads, 3);
    EXPECT_EQ(h.maxConnections, 500u);
    EXPECT_EQ(h.idleTimeout, std::chrono::seconds(7));
    EXPECT_EQ(h.requestTimeout, std::chrono::seconds(4));
    EXPECT_EQ(h.maxHeaderBytes, 4096u);
    EXPECT_EQ(h.maxHeaderCount, 20u);
    EXPECT_EQ(h.maxBodyBytes, 2048u);
    EXPECT_EQ(h.refusalLinesPerSecond, 9u);
    EXPECT_EQ(h.trustedProxies, (std::vector<std::string>{"10.0.0.9", "::1"}));
    EXPECT_EQ(h.proxyHeader, "X-Real-IP");

    ServerSettings defaults;
    // An empty command line is valid and leaves the defaults standing.
    ASSERT_TRUE(defaults.parse({}, error, help));
    EXPECT_EQ(defaults.http.maxBodyBytes, 16u * 1024) << "the body bound is the form reader's";
    EXPECT_TRUE(defaults.http.trustedProxies.empty()) << "no proxy is trusted unless configured";
}

TEST(ServerSettings, RequestThreadsDependOnTheDatabaseUnlessGiven) {
    struct Case {
        std::vector<std::string> args;
        int threads;
    };
    // Both PostgreSQL schemes select the larger backend's default, while a plain path or no --db
    // at all means SQLite. An explicit --threads holds whether it stands before or after --db, so
    // choosing the backend must not overwrite it.
    for (const auto& c : std::vector<Case>{
             {{}, ServerSettings::kSqliteThreads},
             {{"--db", "/var/lib/kolvena/server.db"}, ServerSettings::kSqliteThreads},
             {{"--db", "postgresql://kv@10.0.0.5:5432/kolvena"}, ServerSettings::kPostgresThreads},
             {{"--db", "postgres://kv@10.0.0.5/kolvena"}, ServerSettings::kPostgresThreads},
             {{"--threads", "5"}, 5},
             {{"--threads", "5", "--db", "postgresql://kv@10.0.0.5/kolvena"}, 5},
             {{"--db", "postgresql://kv@10.0.0.5/kolvena", "--threads", "200"}, 200},
         }) {
        ServerSettings s;
        std::string error;
        bool help = false;
        ASSERT_TRUE(s.parse(c.args, error, help)) << error;
        EXPECT_EQ(s.http.workerThreads, c.threads) << ::testing::PrintToString(c.args);
    }
}

TEST(ServerSettings, RefusesMalformedCommandLines) {
    // Several values sit just past a bound: 65536 for the port, 16385 for a body of at most 16384
    // bytes, 0 for counts that start at 1. A proxy must be a numeric address, a header name may
    // hold no space, and the certificate and key are accepted only as a pair, also when another
    // option follows.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--port"}, {"--port", "x"}, {"--port", "65536"}, {"--threads", "0"}, {"--what", "1"},
             {"--io-threads", "0"}, {"--max-connections", "1"}, {"--idle-seconds", "0"}, {"--request-seconds", "-1"},
             {"--max-header-bytes", "100"}, {"--max-body-bytes", "16385"}, {"--max-headers", "x"},
             {"--refusal-log-rate", "0"}, {"--trusted-proxy", "proxy.example"}, {"--proxy-header", "X Bad"},
             {"--proxy-header", ""}, {"--tls-cert", "server.crt"}, {"--tls-key", "server.key"},
             {"--tls-key", "server.key", "--port", "0"}}) {
        ServerSettings s;
        std::string error;
        bool help = false;
        EXPECT_FALSE(s.parse(args, error, help)) << args[0];
        // A refusal must leave a text behind as well as return false, since that text is all a
        // user gets to see.
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServerSettings, TheBaseAddressAndTheWarningsFollowTheEncryptionAndTheListeningAddress) {
    struct Case {
        std::vector<std::string> args;
        const char* base;
        bool exposed;   // plain HTTP that other machines reach
        bool wildcard;  // the default base reaches no other machine
    };
    const std::vector<std::string> tls = {"--tls-cert", "s.crt", "--tls-key", "s.key"};
    // Takes its list by value and appends the certificate pair to that copy, so each row of the
    // table stays independent of the others.
    auto with = [&tls](std::vector<std::string> a, bool encrypted) {
        if (encrypted) a.insert(a.end(), tls.begin(), tls.end());
        return a;
    };
    // Loopback addresses raise no warning. An outside address over plain HTTP raises the exposure
    // warning, and encryption removes it. A wildcard address raises the base warning until --base
    // is given; defaultBase() still follows the bind address even then. IPv6 addresses are put in
    // brackets.
    const std::vector<Case> cases = {
        {{}, "http://127.0.0.1:8787/", false, false},
        {with({}, true), "https://127.0.0.1:8787/", false, false},
        {{"--bind", "localhost"}, "http://localhost:8787/", false, false},
        {{"--bind", "127.0.0.9"}, "http://127.0.0.9:8787/", false, false},
        {{"--bind", "::1"}, "http://[::1]:8787/", false, false},
        {{"--bind", "192.168.1.20"}, "http://192.168.1.20:8787/", true, false},
        {with({"--bind", "192.168.1.20"}, true), "https://192.168.1.20:8787/", false, false},
        {{"--bind", "0.0.0.0"}, "http://0.0.0.0:8787/", true, true},
        {with({"--bind", "::"}, true), "https://[::]:8787/", false, true},
        {with({"--bind", "0.0.0.0", "--base", "https://game.example:8787/"}, true), "https://0.0.0.0:8787/", false, false},
    };
    for (const auto& c : cases) {
        ServerSettings s;
        std::string error;
        bool help = false;
        std::vector<std::string> args = {"--port", "8787"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_TRUE(s.parse(args, error, help)) << error;
        // Only a label for failures: for the bind rows it is the address, for the row with
        // encryption alone the certificate name. Rows that are not empty hold at least two
        // arguments, so index 1 exists.
        const std::string at = c.args.empty() ? "defaults" : c.args[1];
        EXPECT_EQ(s.defaultBase(8787), c.base) << at;
        EXPECT_EQ(!s.exposureWarning().empty(), c.exposed) << at;
        EXPECT_EQ(!s.baseWarning().empty(), c.wildcard) << at;
        if (c.exposed) EXPECT_NE(s.exposureWarning().find("without --tls-cert"), std::string::npos);
    }
}

} // namespace
