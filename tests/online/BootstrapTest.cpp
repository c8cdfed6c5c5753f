// The bootstrap: its form, the delay list, the notice, the retries and the replies that are not
// the server's.
#include "OnlineFixture.hpp"

#include <gtest/gtest.h>

using kvtest::OnlineClient;

// Follows one bootstrap from the enciphered form to the values taken from the reply. The fields
// are read back with the client's own cipher, since the form does not hold them in plain text.
TEST(Bootstrap, SendsEachFieldEncipheredAndReadsTheReply) {
    // With false the client is left with its first serverData request sent and unanswered, so the
    // test can supply the reply itself.
    OnlineClient c("WIN 10", false);
    ASSERT_EQ(c.count("serverData"), 1u);
    auto& r = c.last("serverData");
    EXPECT_EQ(r.url, c.main().constants->serverDataUrl);
    // The bootstrap carries no control number, unlike game requests such as checkActions, whose
    // replies are matched by it.
    EXPECT_FALSE(r.field("controlNr"));
    auto& cc = *c.main().ccNew;
    EXPECT_EQ(cc.decrypt(r.get("os")), "win");
    EXPECT_EQ(cc.decrypt(r.get("appVer")), "1.8.2");
    EXPECT_EQ(cc.decrypt(r.get("lng")), std::to_string(c.so().lng()));
    EXPECT_EQ(cc.decrypt(r.get("forConfirm")), c.main().appXML->forConfirm());
    // The parts are separated by "||": first the five delays, then the notice. Splitting the
    // notice at "#" keeps empty pieces, also the last one, which gives 9 entries with the status
    // in front and "Hello" at index 2.
    c.bootstrap("7#4#6#30#1.5||info#x#Hello#b#OK##g#Later#");
    EXPECT_TRUE(c.sd().isLoad);
    EXPECT_EQ(c.sd().serverURL, OnlineClient::kBase);
    EXPECT_EQ(c.sd().status, "info");
    ASSERT_EQ(c.sd().info_array.size(), 9u);
    EXPECT_EQ(c.sd().info_array[2], "Hello");
    auto& g = c.gc();
    EXPECT_EQ(g.delayCreate, 7);
    EXPECT_EQ(g.delayMyTurn, 4);
    EXPECT_EQ(g.delayEnemyTurn, 6);
    EXPECT_EQ(g.delayConnectionLost, 30);
    EXPECT_EQ(g.delayReSave, 1.5);
    EXPECT_EQ(c.client.exitCalls, 0);
}

// The five positions are read independently, and a piece counts only if all of it is a plain,
// finite number above zero. In "0#-1#abc##2.5" the first four keep 5, 5, 5 and 65 and only the
// last becomes 2.5. A short list leaves the rest at their defaults, and pieces after the fifth are
// ignored.
TEST(Bootstrap, DelayListKeepsEveryDefaultItCannotRead) {
    struct Case {
        const char* list;
        double create, myTurn, enemyTurn, lost, reSave;
    } cases[] = {
        {"9", 9, 5, 5, 65, 2},
        {"0#-1#abc##2.5", 5, 5, 5, 65, 2.5},
        {"1#2#3#4#5#6#7", 1, 2, 3, 4, 5},
        {"", 5, 5, 5, 65, 2},
        {"2.5x#inf#nan#1e999#3", 5, 5, 5, 65, 3},
        {" 4#+4#0x10#4#4", 5, 5, 5, 4, 4},
    };
    for (const auto& k : cases) {
        OnlineClient c("WIN 10", false);
        c.gc().setDelays(k.list);
        const auto& g = c.gc();
        EXPECT_EQ(g.delayCreate, k.create) << k.list;
        EXPECT_EQ(g.delayMyTurn, k.myTurn) << k.list;
        EXPECT_EQ(g.delayEnemyTurn, k.enemyTurn) << k.list;
        EXPECT_EQ(g.delayConnectionLost, k.lost) << k.list;
        EXPECT_EQ(g.delayReSave, k.reSave) << k.list;
    }
}

// The first 66 failures each lead to one more request, and the 67th ends the program instead.
TEST(Bootstrap, RetriesEveryTwoAndAHalfSecondsAndQuitsAtThe67thFailure) {
    OnlineClient c("WIN 10", false);
    for (unsigned attempt = 1; attempt <= 66; ++attempt) {
        ASSERT_EQ(c.count("serverData"), attempt);
        c.http().fail(*c.http().last("serverData"));
        // 2.375 and 0.125 are exact in binary and add up to exactly 2.5, so the retry falls on the
        // step without rounding trouble.
        c.advance(2.375);
        ASSERT_EQ(c.count("serverData"), attempt) << "not before 2.5 s";
        c.advance(0.125);
    }
    EXPECT_EQ(c.client.exitCalls, 0);
    ASSERT_EQ(c.count("serverData"), 67u);
    c.http().fail(*c.http().last("serverData"));
    EXPECT_EQ(c.client.exitCalls, 1);
    // Four retry intervals pass to show that no timer is left running after the exit.
    c.advance(10);
    EXPECT_EQ(c.count("serverData"), 67u);
}

// 70 failures go past the 67 that end the program on desktop, and each is still followed by a new
// request, giving 71 with the first.
TEST(Bootstrap, OnIOSTheAttemptsGoOn) {
    OnlineClient c("IOS 17", false);
    for (int i = 0; i < 70; ++i) {
        c.http().fail(*c.http().last("serverData"));
        c.advance(2.5);
    }
    EXPECT_EQ(c.count("serverData"), 71u);
}

// The HTTP request succeeds in every row, so it is the content of the reply that makes it count as
// a failure and start the usual retry.
TEST(Bootstrap, RepliesThatAreNotTheServersCountAsFailures) {
    struct Case {
        const char* what;
        std::function<std::string(OnlineClient&)> body;
        std::string problemMentions;
    } cases[] = {
        {"a portal page", [](OnlineClient&) { return std::string("<html>login</html>"); }, ""},
        {"empty", [](OnlineClient&) { return std::string(); }, ""},
        {"huge", [](OnlineClient&) { return std::string(1 << 20, 'A'); }, ""},
        {"plain http off this machine",
         [](OnlineClient& c) { return c.enc("http://game.example/kv/||5#5#5#65#2||ok"); }, "https://"},
        {"no base address", [](OnlineClient& c) { return c.enc("||5#5#5#65#2||ok"); }, "http"},
        {"a file address", [](OnlineClient& c) { return c.enc("file:///etc/||1||ok"); }, "http"},
    };
    for (const auto& k : cases) {
        OnlineClient c("WIN 10", false);
        c.http().complete(*c.http().last("serverData"), k.body(c));
        EXPECT_FALSE(c.sd().isLoad) << k.what;
        EXPECT_EQ(c.sd().serverURL, "") << k.what;
        // The file address comes with a delay list of 1, so the unchanged 5 shows that nothing is
        // taken from a reply whose address is refused.
        EXPECT_EQ(c.gc().delayCreate, 5) << k.what;
        EXPECT_NE(c.sd().addressProblem.find(k.problemMentions), std::string::npos) << k.what;
        c.advance(2.5);
        EXPECT_EQ(c.count("serverData"), 2u) << k.what << ": tried again";
    }
}

// The reply holds only the address. It is accepted, and a missing slash at its end is added so
// that script names can be appended.
TEST(Bootstrap, AReplyWithMissingPartsKeepsTheirDefaults) {
    OnlineClient c("WIN 10", false);
    c.http().complete(*c.http().last("serverData"), c.enc("https://game.example/kv"));
    EXPECT_TRUE(c.sd().isLoad);
    EXPECT_EQ(c.sd().serverURL, "https://game.example/kv/");
    EXPECT_EQ(c.gc().delayConnectionLost, 65);
    EXPECT_EQ(c.sd().status, "");
    EXPECT_TRUE(c.sd().info_array.empty());
}

TEST(Bootstrap, OnlyTheFirstReplyCountsAndFQuitQuits) {
    OnlineClient c("WIN 10", false);
    c.http().complete(*c.http().last("serverData"), c.enc("https://a.example/||9||fQuit#x#Bye"));
    EXPECT_EQ(c.client.exitCalls, 1);
    // The second reply is handed directly to the handler, as a late one could be. Neither its
    // address nor its delay of 1 replaces what the first reply set.
    c.sd().serverDataHandler(c.enc("https://b.example/||1||ok"));
    EXPECT_EQ(c.sd().serverURL, "https://a.example/");
    EXPECT_EQ(c.gc().delayCreate, 9);
}

// The parts are built by hand because the refused address has to be in the settings before CONST
// reads them and before ServerData is made.
TEST(Bootstrap, ARefusedSettingsAddressSendsNothing) {
    kvtest::ClientSetup s = kvtest::onlineSetup();
    kvtest::TestClient t(s);
    t.config.set(CONST::kServerAddressKey, "http://game.example/");
    Main& m = t.startWithCoreServices();
    // Order matters here: CONST needs the Jux, and ServerData finds both through Main when it
    // starts.
    m.jux = std::make_shared<Jux>(t.clock, 1);
    m.constants = std::make_shared<CONST>(&t.config, *m.jux);
    m.sd = std::make_shared<ServerData>(m);
    EXPECT_EQ(t.http.requests().size(), 0u);
    EXPECT_NE(m.sd->addressProblem.find("https://"), std::string::npos);
    EXPECT_NE(ServerData::refusedAddressText(1, "x").find("Adres serwera"), std::string::npos);
    // Failed attempts would have ended the program after about 66 * 2.5 = 165 s. Passing 200 s
    // without an exit shows that a refused address does not enter the retry count.
    t.advance(200);
    EXPECT_EQ(t.exitCalls, 0);
}
