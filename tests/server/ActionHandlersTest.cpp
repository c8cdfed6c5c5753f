// Numbered actions, the poll for the opponent's actions and the connection notices.
#include "ServerTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::Form;
using kvtest::ServerHarness;
using nlohmann::json;

// Each test starts with a fresh duel between a host and a guest. Actions are numbered per sender,
// so both sides can use number 1 without a clash.
class ServerActions : public kvtest::BackendTest {
protected:
    json save(const std::string& sId, unsigned nr, const std::string& text) {
        return h.call("saveAction", h.actionForm(sId, d.id, nr, text));
    }
    ServerHarness h{database()};
    // Must stay below h: members are initialised in the order they are declared, and this one
    // calls into h.
    ServerHarness::Duel d = h.quickDuel();
};

TEST_P(ServerActions, EchoesTheStoredActionAndKeepsItOnce) {
    const json r = save(d.host, 1, "am,66,y");
    // The fallback 0 is never an expected number here, so a reply without the field fails instead
    // of passing by chance.
    EXPECT_EQ(r.value("nr", 0), 1);
    EXPECT_EQ(r.value("action", ""), "am,66,y");
    // Posting the same action again gets the same answer, so a client that missed the reply can
    // simply repeat it.
    EXPECT_EQ(save(d.host, 1, "am,66,y").value("action", ""), "am,66,y");
    // another text under a kept number: answered as any post, with the echo of the first, which stays
    const json clash = save(d.host, 1, "am,33,n");
    EXPECT_EQ(clash.value("nr", 0), 1);
    EXPECT_EQ(clash.value("action", ""), "am,66,y");
    const json got = h.check(d.guest, d.id, 1);
    EXPECT_EQ(got.value("enemyActions", ""), "am,66,y");
    EXPECT_EQ(got.value("firstEnemyActionNr", 0), 1);
}

TEST_P(ServerActions, PollGivesTheOpponentsRunFromTheAskedNumber) {
    // The texts contain commas and bars, but the poll joins them with '#'. That is why a text with
    // '#' in it is refused further down.
    const std::vector<std::string> texts = {"am,33,n", "ac|a1,b2,w3|1,2,3,4,Dzik|i", "P,a1,13", "M,13,9", "endTurn,b2"};
    for (unsigned i = 0; i < texts.size(); ++i) save(d.host, i + 1, texts[i]);
    save(d.guest, 1, "am,33,y");  // the poller's own actions never come back to it

    struct Case {
        unsigned from;
        int first;
        std::string actions;
    };
    // Asking beyond the last number gives 0 and an empty string, not an error.
    const std::vector<Case> cases = {
        {1, 1, "am,33,n#ac|a1,b2,w3|1,2,3,4,Dzik|i#P,a1,13#M,13,9#endTurn,b2"},
        {4, 4, "M,13,9#endTurn,b2"},
        {5, 5, "endTurn,b2"},
        {6, 0, ""},
    };
    for (const auto& c : cases) {
        const json r = h.check(d.guest, d.id, c.from);
        // The fallbacks -1 and "?" differ from the valid empty answer, 0 and "", so a missing
        // field is not taken for it.
        EXPECT_EQ(r.value("firstEnemyActionNr", -1), c.first) << c.from;
        EXPECT_EQ(r.value("enemyActions", "?"), c.actions) << c.from;
    }
    EXPECT_EQ(h.check(d.host, d.id, 1).value("enemyActions", ""), "am,33,y");
}

TEST_P(ServerActions, AGapHoldsBackTheLaterNumbers) {
    save(d.host, 1, "a");
    save(d.host, 2, "b");
    save(d.host, 4, "d");  // number 3 lost on the way
    EXPECT_EQ(h.check(d.guest, d.id, 1).value("enemyActions", ""), "a#b");
    // Number 4 is stored, but the run must begin at the asked number, and 3 is absent.
    EXPECT_EQ(h.check(d.guest, d.id, 3).value("firstEnemyActionNr", -1), 0);
    save(d.host, 3, "c");
    // The order follows the numbers, not the arrival: 4 was saved before 3.
    EXPECT_EQ(h.check(d.guest, d.id, 3).value("enemyActions", ""), "c#d");
}

TEST_P(ServerActions, RefusesMalformedOrForeignActions) {
    // A real player who is not in this duel, hence 403 and not the 400 of a malformed form.
    const std::string outsider = h.newPlayer();
    struct Bad {
        const char* what;
        Form form;
        int status;
    };
    Form wrongConfirm = h.actionForm(d.host, d.id, 1, "M,1,2");
    // Confirms a text that differs from the posted one in its last digit.
    wrongConfirm["confirmData"] = h.enc("M,1,3" + std::to_string(d.id));
    Form plainConfirm = h.actionForm(d.host, d.id, 1, "M,1,2");
    // The text and id agree with the form, but they have not gone through h.enc.
    plainConfirm["confirmData"] = "M,1,2" + std::to_string(d.id);
    // An unknown game is answered with 403, just like a game the sender is not part of.
    const std::vector<Bad> cases = {
        {"hash", h.actionForm(d.host, d.id, 1, "M,1#2"), 400},
        {"equals", h.actionForm(d.host, d.id, 1, "M=1"), 400},
        {"empty", h.actionForm(d.host, d.id, 1, ""), 400},
        {"long", h.actionForm(d.host, d.id, 1, std::string(1025, 'x')), 400},
        {"newline", h.actionForm(d.host, d.id, 1, "M,1\n"), 400},
        {"nr0", h.actionForm(d.host, d.id, 0, "M,1,2"), 400},
        {"nr10000", h.actionForm(d.host, d.id, 10000, "M,1,2"), 400},
        {"confirm", wrongConfirm, 400},
        {"plainConfirm", plainConfirm, 400},
        {"outsider", h.actionForm(outsider, d.id, 1, "M,1,2"), 403},
        {"noGame", h.actionForm(d.host, d.id + 100, 1, "M,1,2"), 403},
    };
    for (const auto& c : cases) EXPECT_EQ(h.raw("saveAction", c.form).status, c.status) << c.what;
    EXPECT_EQ(h.check(d.guest, d.id, 1).value("firstEnemyActionNr", -1), 0) << "a refused action was stored";

    Form badPoll = h.checkForm(d.guest, d.id, 1);
    // The form asks from number 1 while its confirmation says 2.
    badPoll["confirmData"] = h.enc("2" + d.guest + std::to_string(d.id));
    EXPECT_EQ(h.raw("checkActions", badPoll).status, 400);
    EXPECT_EQ(h.raw("checkActions", h.checkForm(outsider, d.id, 1)).status, 403);
}

class ServerConnectionNotices : public kvtest::BackendTest {};

// Who was silent for how long, and what each side's poll then says: each case a new duel on one
// server, one after the other on its clock.
TEST_P(ServerConnectionNotices, FollowTheSixtyFiveSecondRule) {
    struct SilenceCase {
        const char* name;
        int64_t hostSilentMs;  // the host polls last this long before the end
        int64_t guestSilentMs;
        const char* hostSees;
        const char* guestSees;  // the guest polls after the host
    };
    const SilenceCase cases[] = {
        {"both_steady", 0, 0, "ok", "ok"},
        {"guest_unsteady", 0, 25'000, "enemyConnectionProblem", "ok"},
        {"guest_gone", 0, 70'000, "enemyConnectionLost", "connectionLost"},
        {"host_gone", 70'000, 0, "connectionLost", "enemyConnectionLost"},
        {"short_gap", 0, 14'000, "ok", "ok"},
    };
    ServerHarness h{database()};
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = h.quickDuel();
        // The clock carries on from the case before, so times within a case are counted from here.
        const int64_t start = h.now;
        // For guest_gone this is 71 s: the host polls up to 70 s, while the guest could poll only
        // up to 1 s and so never does in the loop.
        const int64_t span = std::max(c.hostSilentMs, c.guestSilentMs) + 1000;
        // both poll every 5 s until their silence begins
        for (int64_t t = 5000; t <= span; t += 5000) {
            h.now = start + t;
            if (t <= span - c.hostSilentMs) h.check(d.host, d.id);
            if (t <= span - c.guestSilentMs) h.check(d.guest, d.id);
        }
        h.now = start + span + 1000;
        // The order matters in host_gone. The host has just polled again, yet the guest is still
        // told the connection is lost, so returning after so long does not undo it.
        EXPECT_EQ(h.check(d.host, d.id).value("info", ""), c.hostSees);
        EXPECT_EQ(h.check(d.guest, d.id).value("info", ""), c.guestSees);
    }
}

TEST_P(ServerConnectionNotices, AGuestThatCancelsAfterPairingIsGoneAtOnce) {
    ServerHarness h{database()};
    const std::string a = h.newPlayer(), b = h.newPlayer();
    const int64_t id = h.poll(a, "search").value("gameId", int64_t{0});
    h.poll(b, "search");
    // The clock does not move in this test, so the loss reported below comes from the cancel and
    // not from silence.
    h.call("cancelSearch", {{"sId", b}, {"gameId", std::to_string(id)}});
    EXPECT_EQ(h.poll(a, "hWait", id).value("status", ""), "hReady");
    EXPECT_EQ(h.check(a, id).value("info", ""), "enemyConnectionLost");
    // and the guest is not sent back into it
    EXPECT_EQ(h.poll(b, "search").value("status", ""), "hWait");
}

// TEST_P only defines tests; they run once their suite is instantiated, so a new suite needs its
// own line here.
KV_ON_BOTH_BACKENDS(ServerActions);
KV_ON_BOTH_BACKENDS(ServerConnectionNotices);

} // namespace
