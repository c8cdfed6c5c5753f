// The player code is a bearer credential: no reply carries another player's code, whether that
// player has sent its deck looks or not. A player without looks has no name.
#include "ServerTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using kvtest::Form;
using kvtest::ServerHarness;
using nlohmann::json;

// Requests made through `ask` leave their reply in `said`, and the test searches that list after
// the round. A request added here by another route must store its reply itself, or it goes
// unchecked.
class ServerCodeSecrecy : public kvtest::BackendTest {
protected:
    // One reply: `to` is the code of the player who asked, and `op` names the operation in failure
    // messages and in the final count.
    struct Said {
        std::string to, op, body, asked;  // `asked`: the code a restore asked for, which it may name
    };

    // One request of `who`, its reply kept.
    json ask(const std::string& who, const std::string& op, Form f, const std::string& asked = {}) {
        // A status other than 200 is reported with the refusal reason, but the round goes on. The
        // body is stored as raw text before parsing, so a reply that is not JSON is searched too;
        // the parse itself yields a discarded value instead of throwing.
        const kvserver::Reply r = h.raw(op, std::move(f));
        EXPECT_EQ(r.status, 200) << op << ": " << r.refused;
        said.push_back({who, op, r.body, asked});
        return json::parse(r.body, nullptr, false);
    }
    json search(const std::string& who, const std::string& status, int64_t gameId = 0, unsigned code = 0) {
        return ask(who, "createConnection", h.search(who, status, gameId, code));
    }
    Form progress(const std::string& sId) const {
        return {{"ewld", h.enc(ServerHarness::progress(0))}, {"sId", sId}};
    }
    // Works on its own copy of `f`, so a form can be extended without changing the caller's.
    Form with(Form f, const Form& more) const {
        f.insert(more.begin(), more.end());
        return f;
    }

    // A whole round of every operation between `first` (host of the quick game) and `second`.
    void playEveryOperation(const std::string& first, const std::string& second) {
        // The bootstrap reply is encrypted, and a code inside it would escape a text search. It is
        // therefore decrypted before it is stored, which is why this request does not go through
        // `ask`.
        const std::string boot = h.server
                                     .handle("serverData.php",
                                             kvtest::formEncode({{"os", h.enc("win")}, {"lng", h.enc("1")},
                                                                 {"appVer", h.enc("1.8.2")}, {"forConfirm", h.enc("x")}}),
                                             "application/x-www-form-urlencoded", h.clientAddress)
                                     .body;
        said.push_back({first, "serverData", h.cipher->decrypt(boot), ""});
        for (const std::string& p : {first, second}) {
            ask(p, "getCheckSID", h.identity(p, 0));
            ask(p, "sendGCMDeviceID", {{"sId", p}, {"gcmID", "tok"}, {"os", "and"}});
            ask(p, "saveV4VC", {{"sId", p}, {"amount", "3"}});
            ask(p, "sendNotifySetting", {{"sId", p}, {"notifyType", "2"}, {"notifyLeagueType", "2"}});
            ask(p, "getAccountInfo", {{"sId", h.enc(p)}});
        }
        // each asks for the other's account too, with the code it was given
        ask(first, "getAccountInfo", {{"sId", h.enc(second)}});
        ask(second, "getAccountInfo", {{"sId", h.enc(first)}});

        // a quick game, its actions, results and a rematch
        const int64_t id = search(first, "search").value("gameId", int64_t{0});
        EXPECT_EQ(search(second, "search").value("status", ""), "gReady");
        EXPECT_EQ(search(first, "hWait", id).value("status", ""), "hReady");
        // Actions are checked both before and after the saves, so the replies given with and
        // without stored actions are both recorded.
        for (const std::string& p : {first, second}) ask(p, "checkActions", h.checkForm(p, id, 1));
        for (const std::string& p : {first, second}) ask(p, "saveAction", h.actionForm(p, id, 1, "am,33,y"));
        for (const std::string& p : {first, second}) ask(p, "saveAction", h.actionForm(p, id, 1, "am,66,n"));
        for (const std::string& p : {first, second}) ask(p, "checkActions", h.checkForm(p, id, 1));
        for (const std::string& p : {first, second})
            ask(p, "endGame", with(progress(p), {{"gameId", std::to_string(id)}, {"os", "win"}, {"deviceID", "d"},
                                                 {"status", "hReady"}, {"gameResult", p == first ? "win" : "lose"},
                                                 {"expToAdd", "10"}, {"isLeague", "1"}}));
        int64_t next = 0;
        // `next` is overwritten on each pass. `first` asks again at the end, so the value kept
        // comes from a reply given after both players had asked.
        for (const std::string& p : {first, second, first})
            next = ask(p, "rematchAsk", with(progress(p), {{"gameId", std::to_string(id)}, {"rematchGameId", "0"}}))
                       .value("rematchGameId", int64_t{0});
        EXPECT_GT(next, 0);
        ask(second, "rematchNo", with(progress(second), {{"rematchGameId", std::to_string(next)}}));
        for (const std::string& p : {first, second}) ask(p, "checkActions", h.checkForm(p, next, 1));

        // a private game and a league game, the other way round
        const json wait = search(second, "searchHost");
        // The host's reply carries the number of the private game; the guest must send it to join
        // this game, and the host repeats it when polling.
        const unsigned code = wait.value("privNr", 0u);
        EXPECT_EQ(search(first, "search", 0, code).value("status", ""), "gReady");
        const int64_t priv = wait.value("gameId", int64_t{0});
        EXPECT_EQ(search(second, "hWait", priv, code).value("status", ""), "hReady");
        for (const std::string& p : {first, second}) ask(p, "checkActions", h.checkForm(p, priv, 1));
        const int64_t league = search(second, "searchLeague66").value("gameId", int64_t{0});
        EXPECT_EQ(search(first, "searchLeague66").value("status", ""), "gReady");
        EXPECT_EQ(search(second, "hWait", league).value("status", ""), "hReady");
        for (const std::string& p : {first, second})
            ask(p, "cancelSearch", {{"sId", p}, {"gameId", std::to_string(league)}});

        // restores: of the player's own code, of the other's (a restore reply names the code asked)
        for (const auto& [who, code2] : {std::pair{first, first}, std::pair{second, first}, std::pair{first, second}})
            ask(who, "restoreData",
                with(progress(code2), {{"sIdActive", who}, {"os", "and"}, {"gcmID", ""}}), code2);
    }

    ServerHarness h{database()};
    std::vector<Said> said;
};

// Two rounds with fresh players on the same server: once the host has looks and the guest none,
// once the reverse, so both kinds of player are seen from both roles.
TEST_P(ServerCodeSecrecy, NoReplyCarriesAnotherPlayersCode) {
    for (const bool namedFirst : {true, false}) {
        SCOPED_TRACE(namedFirst ? "the host has deck looks" : "the guest has deck looks");
        // Replies left from the first round would be judged against the second round's players: an
        // old "Wilki" sent to a player who is no longer `unnamed` would be expected to be empty.
        said.clear();
        const std::string first = h.newPlayer(), second = h.newPlayer();
        const std::string& named = namedFirst ? first : second;
        const std::string& unnamed = namedFirst ? second : first;
        // Only the named player sends decks. The last field of `deck0`, "Wilki", is the name the
        // checks below look for.
        ask(named, "saveDecks", {{"sId", named}, {"deck0", "1,2,3,4,Wilki"}, {"deck1", "1,1,1,1,x"}, {"deck2", "1,1,1,1,y"}});
        playEveryOperation(first, second);

        std::set<std::string> kinds;
        for (const Said& s : said) {
            kinds.insert(s.op);
            // The search covers the whole text, so a code is found in whatever field it sits. A
            // plain reply to `first` is searched for the code of `second`; a restore by `first` of
            // the code of `second` is searched for neither.
            for (const std::string& code : {first, second})
                if (code != s.to && code != s.asked)
                    EXPECT_EQ(s.body.find(code), std::string::npos) << s.op << " to " << s.to << ": " << s.body;
            const json j = json::parse(s.body, nullptr, false);
            // The unnamed player faces the named one and must be told "Wilki"; the named player
            // faces the unnamed one and must get an empty name.
            if (j.is_object() && j.contains("enemyName"))
                EXPECT_EQ(j.value("enemyName", "?"), s.to == unnamed ? "Wilki" : "") << s.op << ": " << s.body;
            // A reply with a `playerName` but without "Wilki" anywhere must leave that name empty,
            // so a code put in its place would fail here.
            if (j.is_object() && j.contains("playerName") && s.body.find("Wilki") == std::string::npos)
                EXPECT_EQ(j.value("playerName", "?"), "") << "a player without looks has no name";
        }
        // Counts distinct operations, not requests: the quick, private and league searches all
        // count as `createConnection`. `saveDecks` and `serverData` are among the 15, so an
        // operation added to the round changes this number.
        EXPECT_EQ(kinds.size(), 15u) << "every operation was answered";
    }
}

KV_ON_BOTH_BACKENDS(ServerCodeSecrecy);

} // namespace
