// Matchmaking, private games, results and the rematch, in process on a hand-moved clock.
#include "ServerTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::Form;
using kvtest::ServerHarness;
using nlohmann::json;

int64_t idOf(const json& j, const char* key = "gameId") { return j.value(key, int64_t{0}); }

class ServerPairing : public kvtest::BackendTest {};
class ServerPrivateGame : public kvtest::BackendTest {};
class ServerMatchFields : public kvtest::BackendTest {};
class ServerResults : public kvtest::BackendTest {};

TEST_P(ServerPairing, TwoQuickSearchersGetOneGameAndExactlyOneFirstMove) {
    ServerHarness h{database()};
    const std::string a = h.newPlayer(2500), b = h.newPlayer();
    h.call("saveDecks", {{"sId", a}, {"deck0", "1,2,3,4,Wilki"}, {"deck1", "1,1,1,1,x"}, {"deck2", "1,1,1,1,y"}});
    const json wait = h.poll(a, "search");
    EXPECT_EQ(wait.value("status", ""), "hWait");
    EXPECT_EQ(wait.value("privNr", -1), 0) << "a quick host shows no code";
    const int64_t id = idOf(wait);
    ASSERT_GT(id, 0);

    h.now += 5000;
    const json guest = h.poll(b, "search");
    EXPECT_EQ(guest.value("status", ""), "gReady");
    EXPECT_EQ(idOf(guest), id);
    EXPECT_EQ(guest.value("enemyName", ""), "Wilki");
    EXPECT_EQ(guest.value("enemyLevel", 0), 3);  // 2500 experience: levels of 1000 and 1250

    h.now += 5000;
    const json host = h.poll(a, "hWait", id);
    EXPECT_EQ(host.value("status", ""), "hReady");
    EXPECT_EQ(idOf(host), id);
    ASSERT_TRUE(host["myTurn"].is_string());
    EXPECT_NE(host.value("myTurn", ""), guest.value("myTurn", "")) << "exactly one side moves first";
    EXPECT_TRUE(host.value("myTurn", "") == "true" || guest.value("myTurn", "") == "true");
}

TEST_P(ServerPairing, ALostReadyAnswerIsGivenAgain) {
    ServerHarness h{database()};
    const std::string a = h.newPlayer(), b = h.newPlayer();
    const int64_t id = idOf(h.poll(a, "search"));
    const json first = h.poll(b, "search");
    ASSERT_EQ(first.value("status", ""), "gReady");
    // the reply was lost: the guest polls again in its old status
    h.now += 8000;
    const json again = h.poll(b, "search");
    EXPECT_EQ(again.value("status", ""), "gReady");
    EXPECT_EQ(idOf(again), id);
    EXPECT_EQ(again.value("myTurn", ""), first.value("myTurn", ""));
    // likewise the host, twice
    EXPECT_EQ(h.poll(a, "hWait", id).value("status", ""), "hReady");
    EXPECT_EQ(h.poll(a, "hWait", id).value("status", ""), "hReady");
}

TEST_P(ServerPairing, TwoWaitingHostsFindEachOther) {
    ServerHarness h{database()};
    const std::string a = h.newPlayer(), b = h.newPlayer();
    const int64_t ga = idOf(h.poll(a, "search", 0, 0, true));
    const int64_t gb = idOf(h.poll(b, "search", 0, 0, true));
    ASSERT_NE(ga, gb);
    const json joined = h.poll(a, "hWait", ga);  // a no longer forces hosting
    EXPECT_EQ(joined.value("status", ""), "gReady");
    EXPECT_EQ(idOf(joined), gb);
    EXPECT_EQ(h.poll(b, "hWait", gb).value("status", ""), "hReady");
    EXPECT_TRUE(h.game(ga)->closed);
}

TEST_P(ServerPairing, SilentOrCancelledHostsAreNotJoined) {
    ServerHarness h{database()};
    const std::string a = h.newPlayer(), b = h.newPlayer(), c = h.newPlayer();
    const int64_t stale = idOf(h.poll(a, "search"));
    h.now += 25'000;  // a stopped polling
    const json bWait = h.poll(b, "search");
    EXPECT_EQ(bWait.value("status", ""), "hWait");
    EXPECT_NE(idOf(bWait), stale);

    h.call("cancelSearch", {{"sId", b}, {"gameId", std::to_string(idOf(bWait))}});
    const json cWait = h.poll(c, "search");
    EXPECT_EQ(cWait.value("status", ""), "hWait") << "the cancelled search must not be joined";
    EXPECT_NE(idOf(cWait), idOf(bWait));
}

TEST_P(ServerPairing, LeagueSearchersMeetOnlyInTheirLeague) {
    ServerHarness h{database()};
    const std::string a = h.newPlayer(), b = h.newPlayer(), c = h.newPlayer();
    const json wait = h.poll(a, "searchLeague66");
    EXPECT_EQ(wait.value("status", ""), "hWait");
    EXPECT_EQ(wait.value("privNr", -1), 0);
    EXPECT_EQ(h.poll(b, "search").value("status", ""), "hWait");
    const json ready = h.poll(c, "searchLeague66");
    EXPECT_EQ(ready.value("status", ""), "gReady");
    EXPECT_EQ(ready.value("privNr", 0), 66);
    EXPECT_EQ(idOf(ready), idOf(wait));
}

TEST_P(ServerPrivateGame, HostGetsACodeAndTheGuestWithThatCodeJoins) {
    ServerHarness h{database()};
    const std::string host = h.newPlayer(), guest = h.newPlayer(), stranger = h.newPlayer();
    const json wait = h.poll(host, "searchHost");
    ASSERT_EQ(wait.value("status", ""), "hWait");
    const unsigned code = wait.value("privNr", 0u);
    EXPECT_GE(code, 1000u);
    EXPECT_LE(code, 9999u);
    const int64_t id = idOf(wait);
    // the host's later polls keep the code; a quick searcher does not land in it
    EXPECT_EQ(h.poll(host, "hWait", id, code).value("privNr", 0u), code);
    EXPECT_EQ(h.poll(stranger, "search").value("status", ""), "hWait");
    // the host cannot join itself, a wrong code finds nothing
    EXPECT_EQ(h.poll(host, "search", 0, code).value("status", ""), "gNotF");
    const unsigned wrong = code == 9999 ? 1000 : code + 1;
    EXPECT_EQ(h.poll(guest, "search", 0, wrong).value("status", ""), "gNotF");

    const int64_t hostGame = idOf(h.poll(host, "searchHost"));
    const unsigned code2 = h.poll(host, "hWait", hostGame, 0).value("privNr", 0u);
    const json joined = h.poll(guest, "search", 0, code2);
    EXPECT_EQ(joined.value("status", ""), "gReady");
    EXPECT_EQ(joined.value("privNr", 0u), code2);
    EXPECT_EQ(h.poll(host, "hWait", idOf(joined), code2).value("status", ""), "hReady");
}

TEST_P(ServerPrivateGame, OpenCodesAreNeverHandedOutTwice) {
    ServerHarness h{database()};
    std::set<unsigned> codes;
    for (int i = 0; i < 40; ++i) codes.insert(h.poll(h.newPlayer(), "searchHost").value("privNr", 0u));
    EXPECT_EQ(codes.size(), 40u);
}

TEST_P(ServerMatchFields, RefusesBadMatchmakingFields) {
    ServerHarness h{database()};
    const std::string a = h.newPlayer();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"status", "searchLeague50"}, {"status", ""},      {"gameId", "-1"},     {"joinPrivNr", "10000"},
        {"sendNotify", "yes"},        {"forceHost", "2"},  {"exp", "1e9"},       {"sId", "clear"},
        {"os", "ios "},               {"lng", "pl"},
    };
    for (const auto& [field, value] : cases) {
        Form f = h.search(a, "search");
        f[field] = value;
        EXPECT_EQ(h.raw("createConnection", f).status, 400) << field << "=" << value;
    }
    EXPECT_EQ(h.raw("createConnection", h.search("NOBODY", "search")).status, 403);
    EXPECT_FALSE(h.openGameOf(a)) << "a refused poll opened a search";
}

TEST_P(ServerResults, EndGameRanksByExperienceAndCountsOnce) {
    ServerHarness h{database()};
    const auto d = h.quickDuel();
    const std::string rich = h.newPlayer(100'000);
    (void)rich;
    auto end = [&](const std::string& sId, const char* result, unsigned exp, unsigned add) {
        return h.call("endGame", {{"ewld", h.enc(ServerHarness::progress(exp))}, {"sId", sId},
                                  {"gameId", std::to_string(d.id)}, {"os", "win"}, {"deviceID", "id1"},
                                  {"status", "hReady"}, {"gameResult", result}, {"expToAdd", std::to_string(add)},
                                  {"isLeague", "1"}});
    };
    EXPECT_EQ(end(d.host, "win", 0, 300).value("place", 0), 2);
    EXPECT_EQ(end(d.host, "win", 0, 300).value("place", 0), 2) << "a resent result gives the same place";
    EXPECT_EQ(end(d.guest, "lose", 0, 50).value("place", 0), 3);
    const auto host = h.player(d.host);
    EXPECT_EQ(host->win, 1u);
    EXPECT_EQ(host->exp, 300u);
    EXPECT_EQ(h.player(d.guest)->lose, 1u);

    const std::string outsider = h.newPlayer();
    Form f{{"ewld", h.enc(ServerHarness::progress(0))}, {"sId", outsider}, {"gameId", std::to_string(d.id)},
           {"os", "win"}, {"deviceID", "id1"}, {"status", "hReady"}, {"gameResult", "win"}, {"expToAdd", "5"},
           {"isLeague", "1"}};
    EXPECT_EQ(h.raw("endGame", f).status, 403);
    f["sId"] = d.guest;
    f["gameResult"] = "won";
    EXPECT_EQ(h.raw("endGame", f).status, 400);
}

class ServerRematch : public kvtest::BackendTest {
protected:
    json ask(const std::string& sId, int64_t gameId, int64_t rematchId = 0) {
        return h.call("rematchAsk", {{"ewld", h.enc(ServerHarness::progress(0))}, {"sId", sId},
                                     {"gameId", std::to_string(gameId)}, {"rematchGameId", std::to_string(rematchId)}});
    }
    void refuse(const std::string& sId, int64_t rematchId = 0) {
        h.call("rematchNo", {{"ewld", h.enc(ServerHarness::progress(0))}, {"sId", sId},
                             {"rematchGameId", std::to_string(rematchId)}});
    }
    ServerHarness h{database()};
    ServerHarness::Duel d = h.quickDuel();
};

TEST_P(ServerRematch, BothAskingGetTheSameNewGameAndOneFirstMove) {
    EXPECT_EQ(ask(d.host, d.id).value("answer", ""), "wait");
    h.now += 2000;
    const json g = ask(d.guest, d.id);
    h.now += 2000;
    const json o = ask(d.host, d.id);
    EXPECT_EQ(g.value("answer", ""), "yes");
    EXPECT_EQ(o.value("answer", ""), "yes");
    const int64_t next = idOf(g, "rematchGameId");
    EXPECT_GT(next, d.id);
    EXPECT_EQ(idOf(o, "rematchGameId"), next);
    EXPECT_EQ(o.value("status", ""), "hReady");
    EXPECT_EQ(g.value("status", ""), "gReady");
    EXPECT_NE(o.value("myTurn", ""), g.value("myTurn", ""));
    // the side that began the first game waits in the rematch
    const auto first = h.game(d.id)->firstSid;
    EXPECT_EQ((first == d.host ? o : g).value("myTurn", ""), "false");
    EXPECT_EQ(h.check(d.host, next).value("info", ""), "ok");
}

TEST_P(ServerRematch, AStaleAskIsNotAnAnswer) {
    ask(d.host, d.id);
    h.now += 20'000;
    EXPECT_EQ(ask(d.guest, d.id).value("answer", ""), "wait");
    h.now += 2000;
    EXPECT_EQ(ask(d.host, d.id).value("answer", ""), "yes");
}

TEST_P(ServerRematch, ARefusalAnswersNoToTheOther) {
    ask(d.host, d.id);
    refuse(d.guest);
    EXPECT_EQ(ask(d.host, d.id).value("answer", ""), "no");
}

TEST_P(ServerRematch, RefusingAnAcceptedRematchEndsItForTheOtherSide) {
    ask(d.host, d.id);
    const int64_t next = idOf(ask(d.guest, d.id), "rematchGameId");
    refuse(d.guest);  // the guest never saw its "yes" and gave up
    EXPECT_EQ(h.check(d.host, next).value("info", ""), "enemyConnectionLost");
}

TEST_P(ServerRematch, OnlyPlayersOfTheGameMayAsk) {
    const std::string outsider = h.newPlayer();
    EXPECT_EQ(h.raw("rematchAsk", {{"ewld", h.enc(ServerHarness::progress(0))}, {"sId", outsider},
                                   {"gameId", std::to_string(d.id)}, {"rematchGameId", "0"}}).status, 403);
    EXPECT_EQ(h.raw("rematchAsk", {{"ewld", "plain"}, {"sId", d.host}, {"gameId", std::to_string(d.id)},
                                   {"rematchGameId", "0"}}).status, 400);
}

KV_ON_BOTH_BACKENDS(ServerPairing);
KV_ON_BOTH_BACKENDS(ServerPrivateGame);
KV_ON_BOTH_BACKENDS(ServerMatchFields);
KV_ON_BOTH_BACKENDS(ServerResults);
KV_ON_BOTH_BACKENDS(ServerRematch);

} // namespace
