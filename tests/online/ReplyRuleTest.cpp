// The request channel: request format, the reply rule (latest request of a name only), reading of
// reply values, and the in-flight rule of the two polls.
#include "OnlineFixture.hpp"

#include "battle/McPoints.hpp"
#include "online/ServerReply.hpp"
#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

using kvtest::OnlineClient;
using nlohmann::json;

// number() is meant for unsigned 32-bit values and gives 0 for what it cannot read: -3, "x1",
// 4294967296 (one past the range) and "12 " with its trailing space. 2.9 is cut to 2, while text()
// keeps "2.9". A boolean, a null and a missing key have the text "".
TEST(ServerReply, ReadsNumbersAndTextsLeniently) {
    auto r = ServerReply::parse(R"({"a":5,"b":"7","c":-3,"d":"x1","e":2.9,"f":true,"g":"4294967296","h":null,
                                    "i":"true","j":1800000000123,"k":"1800000000123","l":1.8e12,"m":"12 "})");
    ASSERT_TRUE(r);
    struct Case {
        const char* key;
        unsigned number;
        const char* text;
    } cases[] = {{"a", 5, "5"},  {"b", 7, "7"},          {"c", 0, "-3"}, {"d", 0, "x1"},   {"e", 2, "2.9"},
                 {"f", 0, ""},   {"g", 0, "4294967296"}, {"h", 0, ""},   {"zz", 0, ""},    {"m", 0, "12 "}};
    for (const auto& c : cases) {
        EXPECT_EQ(r->number(c.key), c.number) << c.key;
        EXPECT_EQ(r->text(c.key), c.text) << c.key;
    }
    EXPECT_TRUE(r->isTextTrue("i"));
    EXPECT_FALSE(r->isTextTrue("f"));  // a JSON true is not the text "true"
    // 13-digit stamps do not fit 32 bits, so they need integer(). It takes a number, a numeric
    // text and a real such as 1.8e12; "x1" gives no value.
    EXPECT_EQ(r->integer("j"), 1800000000123);
    EXPECT_EQ(r->integer("k"), 1800000000123);
    EXPECT_EQ(r->integer("l"), 1800000000000);
    EXPECT_FALSE(r->integer("d"));
}

TEST(ServerReply, RefusesWhatIsNoObject) {
    for (const std::string body : {"", "plain text", "[1,2]", "\"token\"", "42", "{\"a\":", "null"})
        EXPECT_FALSE(ServerReply::parse(body)) << body;
    EXPECT_FALSE(ServerReply::parse(std::string(ServerReply::kMaxBody + 1, ' ')));
    EXPECT_FALSE(ServerReply::parse(std::string(100, '[') + std::string(100, ']')));
    // This body is a well-formed object with a token key, so its 40 nested arrays are the one
    // ground for refusing it.
    std::string deep = "{\"token\":" + std::string(40, '[') + std::string(40, ']') + "}";
    EXPECT_FALSE(ServerReply::parse(deep));
}

TEST(RequestChannel, PostsFormToBasePlusNameWithItsStamp) {
    OnlineClient c;
    c.so().setSId("AB12CD");
    c.sf().saveV4VC(17);
    auto& r = c.last("saveV4VC");
    EXPECT_EQ(r.url, std::string(OnlineClient::kBase) + "saveV4VC.php");
    EXPECT_EQ(r.get("sId"), "AB12CD");
    EXPECT_EQ(r.get("amount"), "17");
    EXPECT_EQ(r.get("controlNr").size(), 13u);
    // The stamp posted is the one remembered under the request's name; the reply rule compares a
    // reply with this entry.
    EXPECT_EQ(std::stoll(r.get("controlNr")), c.sf().controlNr.at("saveV4VC"));
}

TEST(RequestChannel, NothingGoesOutWithoutABaseAddress) {
    OnlineClient c("WIN 10", false);
    c.sf().saveV4VC(3);
    EXPECT_EQ(c.count("saveV4VC"), 0u);
}

// The reply rule, on saveDecks (whose accepted reply marks the decks' looks as sent).
TEST(ReplyRule, TakesOnlyTheReplyToTheLatestRequestOfItsName) {
    // The body comes from a function because the stamp is known only once the request is out. A
    // 13-digit stamp fits a double exactly, which lets the real form match.
    struct Case {
        const char* what;
        std::function<std::string(OnlineClient&, int64_t stamp)> body;
        bool accepted;
    } cases[] = {
        {"matching", [](OnlineClient&, int64_t s) { return json{{"token", "saveDecks"}, {"controlNr", s}}.dump(); }, true},
        {"stamp as text", [](OnlineClient&, int64_t s) { return json{{"token", "saveDecks"}, {"controlNr", std::to_string(s)}}.dump(); }, true},
        {"stamp as real", [](OnlineClient&, int64_t s) { return json{{"token", "saveDecks"}, {"controlNr", double(s)}}.dump(); }, true},
        {"older stamp", [](OnlineClient&, int64_t s) { return json{{"token", "saveDecks"}, {"controlNr", s - 1}}.dump(); }, false},
        {"no stamp", [](OnlineClient&, int64_t) { return json{{"token", "saveDecks"}}.dump(); }, false},
        {"stamp of another name", [](OnlineClient& c, int64_t) { return json{{"token", "saveDecks"}, {"controlNr", c.sf().setControlNr("x") + 5}}.dump(); }, false},
        {"token of a name never sent", [](OnlineClient&, int64_t s) { return json{{"token", "getAccountInfo2"}, {"controlNr", s}}.dump(); }, false},
        {"empty token", [](OnlineClient&, int64_t s) { return json{{"token", ""}, {"controlNr", s}}.dump(); }, false},
        {"token as number", [](OnlineClient&, int64_t s) { return json{{"token", 5}, {"controlNr", s}}.dump(); }, false},
        {"no token", [](OnlineClient&, int64_t s) { return json{{"controlNr", s}}.dump(); }, false},
        {"empty object", [](OnlineClient&, int64_t) { return std::string("{}"); }, false},
        {"plain text", [](OnlineClient&, int64_t) { return std::string("Service Unavailable"); }, false},
        {"array", [](OnlineClient&, int64_t s) { return "[" + std::to_string(s) + "]"; }, false},
    };
    for (const auto& k : cases) {
        OnlineClient c;
        c.sf().saveDecks();
        const size_t i = *c.http().last("saveDecks");
        const int64_t stamp = c.sf().controlNr.at("saveDecks");
        // Completed raw, not through answer(), which would fill in the missing token or stamp that
        // some cases are about.
        c.http().complete(i, k.body(c, stamp));
        EXPECT_EQ(c.so().sentDecks(), k.accepted) << k.what;
    }
}

TEST(ReplyRule, AnOlderRequestsReplyIsDroppedEvenWhenItComesLast) {
    OnlineClient c;
    c.sf().saveDecks();
    const size_t first = *c.http().last("saveDecks");
    c.advance(0.01);
    c.sf().saveDecks();
    const size_t second = *c.http().last("saveDecks");
    // answer() copies the stamp from the request it settles, so both replies are well formed; the
    // first fails because the second post has replaced the stored stamp. The {} is a null JSON
    // value that becomes an object when the token is written into it.
    c.answer(first, {});
    EXPECT_FALSE(c.so().sentDecks());
    c.answer(second, {});
    EXPECT_TRUE(c.so().sentDecks());
}

TEST(ReplyRule, ErrorStatusesAndTransportFailuresChangeNothing) {
    OnlineClient c;
    c.sf().saveDecks();
    auto& r = c.last("saveDecks");
    // This body would be accepted with a good status, so the 500 alone makes the client ignore it.
    const std::string ok = json{{"token", "saveDecks"}, {"controlNr", std::stoll(r.get("controlNr"))}}.dump();
    c.http().complete(*c.http().last("saveDecks"), ok, 500);
    EXPECT_FALSE(c.so().sentDecks());
    c.sf().saveDecks();
    c.http().fail(*c.http().last("saveDecks"), "connection refused");
    EXPECT_FALSE(c.so().sentDecks());
}

TEST(ReplyRule, AnyAcceptedReplyHidesTheNoInternetWarningOfAShownBattle) {
    OnlineClient c;
    c.toDuel();
    ASSERT_TRUE(c.game().visible());
    ASSERT_TRUE(c.game().points_mc->isInternetProblem) << "the first poll arms the warning";
    // An unrelated request is enough: toDuel() leaves the first poll unanswered, so it is the
    // saveV4VC reply that clears the flag. The text is checked a second later, when its alpha has
    // reached 0.
    c.sf().saveV4VC(1);
    c.answer("saveV4VC");
    EXPECT_FALSE(c.game().points_mc->isInternetProblem);
    c.advance(1.0);
    EXPECT_EQ(c.game().points_mc->internet_txt->alpha(), 0.0);
}

// --- the in-flight rule of the two polls

TEST(InFlightRule, ALostPollReplySkipsTheNextPollAndTheCountsResetThreeSecondsLater) {
    // A poll goes out only while countSend equals countReceive. The failed one leaves 1 and 0, so
    // the second call posts nothing and schedules the reset; the steps of 2.9 s and 0.1 s lead up
    // to its 3 s. Without the reset, one lost reply would block polling for good.
    OnlineClient c;
    c.sf().checkActions(1);
    ASSERT_EQ(c.count("checkActions"), 1u);
    c.http().fail(*c.http().last("checkActions"));  // no reply: the counts stay 1 and 0
    c.sf().checkActions(1);
    EXPECT_EQ(c.count("checkActions"), 1u) << "skipped while a reply is outstanding";
    c.advance(2.9);
    c.sf().createConnection();
    EXPECT_EQ(c.count("createConnection"), 0u) << "the matchmaking poll shares the rule";
    c.advance(0.1);
    EXPECT_EQ(c.sf().countSend, 0u);
    c.sf().checkActions(1);
    EXPECT_EQ(c.count("checkActions"), 2u);
}

TEST(InFlightRule, APostCancelsThePendingResets) {
    OnlineClient c;
    c.sf().checkActions(1);
    c.sf().checkActions(1);  // skipped: a reset in 3 s
    c.answer("checkActions", {{"firstEnemyActionNr", 0}});
    // Sent and received stand at 1/0 after the first post, 1/1 after the answer and 2/1 here. Were
    // the old reset to run, it would zero the counts with this reply still outstanding and let
    // another poll out beside it.
    c.sf().checkActions(1);  // counts equal again: goes out, cancels the reset
    EXPECT_EQ(c.count("checkActions"), 2u);
    c.advance(3.5);
    EXPECT_EQ(c.sf().countSend, 2u) << "the reset was cancelled by the post";
}

TEST(InFlightRule, AStaleOrDroppedPollReplyDoesNotCountAsReceived) {
    OnlineClient c;
    c.sf().checkActions(1);
    const size_t first = *c.http().last("checkActions");
    // Equal counts let a second poll go out although the first was not answered.
    c.sf().resetCounter();
    c.advance(0.01);
    c.sf().checkActions(1);
    c.answer(first, {});  // older stamp: dropped
    EXPECT_EQ(c.sf().countReceive, 0u);
    c.http().complete(*c.http().last("checkActions"), "<html>proxy</html>");
    EXPECT_EQ(c.sf().countReceive, 0u);
}

TEST(RequestChannel, RepliesAfterTheChannelIsGoneAreDropped) {
    OnlineClient c("WIN 10", false);
    c.bootstrap();
    c.main().sd = std::make_shared<ServerData>(c.main());  // a second attempt still under way
    const size_t boot = *c.http().last("serverData");
    c.main().sd->serverURL = OnlineClient::kBase;
    c.sf().saveDecks();
    const size_t decks = *c.http().last("saveDecks");
    // Both objects are released while their requests are open. The transport must still settle
    // these and return true, but the callbacks must not reach what is gone; the last 10 s give
    // timers left behind a chance to run.
    c.main().sf.reset();
    c.main().sd.reset();
    EXPECT_TRUE(c.http().complete(decks, "{}"));
    EXPECT_TRUE(c.http().fail(boot));
    c.advance(10);
}
