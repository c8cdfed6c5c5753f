#include "support/InProcessServer.hpp"

#include "runtime/Clock.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(InProcessServer, RepliesArriveAtTheNextPumpOnTheTestClock) {
    rt::VirtualClock clock(1'800'000'000'000);
    auto cipher = std::make_shared<CryptoCode>("Kv7!test");
    kvtest::InProcessServer server(clock, cipher);
    std::vector<std::pair<int, std::string>> replies;
    auto keep = [&](int status, const std::string& body) { replies.emplace_back(status, body); };
    server.post("http://127.0.0.1:8787/getCheckSID.php",
                {{"ewld", cipher->encrypt("exp,0,win,0,lose,0,draw,0")}, {"sId", "clear"}, {"appVer", "1.8.2"},
                 {"os", "win"}, {"lng", "1"}, {"deviceID", "id1"}, {"hours", "3"}, {"controlNr", "1800000000000"}},
                keep, nullptr);
    server.post("http://127.0.0.1:8787/saveV4VC.php", {{"sId", "NOBODY"}, {"amount", "1"}, {"controlNr", "5"}}, keep,
                nullptr);
    EXPECT_TRUE(replies.empty());
    server.pump();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].first, 200);
    EXPECT_EQ(nlohmann::json::parse(replies[0].second).value("token", ""), "getCheckSID");
    EXPECT_EQ(replies[1].first, 403);
    EXPECT_EQ(server.refused(), 1u);
}

} // namespace
