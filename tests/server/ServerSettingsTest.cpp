#include "ServerSettings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using kvserver::ServerSettings;

TEST(ServerSettings, PortComesFromTheServerAddressWithItsEnvironmentOverride) {
    struct Case {
        const char* address;
        int port;
    };
    for (const Case& c : {Case{"http://127.0.0.1:8787/", 8787}, Case{"http://localhost:9000", 9000},
                          Case{"https://game.example/", -1}, Case{"http://[::1]/", -1}, Case{"http://h:99999/", -1},
                          Case{"127.0.0.1:80", -1}})
        EXPECT_EQ(ServerSettings::portOf(c.address), c.port) << c.address;

    ServerSettings s;
    std::string error;
    bool help = false;
    ::setenv("KOLVENA_SERVERADDRESS", "http://127.0.0.1:9123/", 1);
    ASSERT_TRUE(s.parse({"--config", KV_CONFIG_FILE}, error, help)) << error;
    ::unsetenv("KOLVENA_SERVERADDRESS");
    EXPECT_EQ(s.port, 9123);

    ServerSettings given;
    ASSERT_TRUE(given.parse({"--config", KV_CONFIG_FILE, "--port", "0", "--base", "http://10.0.0.2:1"}, error, help));
    EXPECT_EQ(given.port, 0) << "--port wins over the settings";
    EXPECT_EQ(given.baseAddress, "http://10.0.0.2:1/");
}

TEST(ServerSettings, RefusesMalformedCommandLines) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--port"}, {"--port", "x"}, {"--port", "65536"}, {"--threads", "0"}, {"--what", "1"}}) {
        ServerSettings s;
        std::string error;
        bool help = false;
        EXPECT_FALSE(s.parse(args, error, help)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
