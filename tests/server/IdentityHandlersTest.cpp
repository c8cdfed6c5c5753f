// Bootstrap, identity, profile, credit and notification operations of the server, in process.
#include "ServerTestSupport.hpp"

#include "RequestFields.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::Form;
using kvtest::ServerHarness;

// Calls the server's operations directly, without a socket, through a ServerHarness that each test
// builds for itself. h.call returns the reply as JSON, while h.raw also gives the status and the
// reason of a refusal. Fields that travel enciphered are made with h.enc and read back with h.dec,
// and h.player shows what was stored. The ServerIdentity and ServerProfile tests take their
// database from the parameter and run once per backend, while the bootstrap tests use the harness
// defaults. Time and client address are plain harness fields, so limits are tested without
// waiting.
class ServerIdentity : public kvtest::BackendTest {};
class ServerProfile : public kvtest::BackendTest {};

TEST(ServerBootstrap, AnswersTheEncipheredConfigWithBaseDelaysAndNotice) {
    ServerHarness h;
    const auto r = h.raw("serverData", {{"os", h.enc("win")}, {"lng", h.enc("2")}, {"appVer", h.enc("1.8.2")},
                                        {"forConfirm", h.enc("a1m1111a2f2221")}}, false);
    ASSERT_EQ(r.status, 200) << r.refused;
    // The body is one cipher text, so it is opened as a whole before comparing: an address, five
    // numbers split by "#" and a closing text, joined by "||".
    EXPECT_EQ(h.cipher->decrypt(r.body), "http://127.0.0.1:9/||5#5#5#65#2||ok");
}

TEST(ServerBootstrap, RefusesFieldsThatAreNotEncipheredOrUnknown) {
    ServerHarness h;
    // Each row below replaces a single field of this form, so a 400 can be put down to that field
    // and not to another one.
    const Form good{{"os", h.enc("and")}, {"lng", h.enc("1")}, {"appVer", h.enc("1.8.2")}, {"forConfirm", h.enc("x")}};
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"os", "win"},                 // plain where a cipher text belongs
        {"os", h.enc("linux")},        // no such platform
        {"lng", h.enc("3")},           // no such language
        {"appVer", h.enc("1.8;rm")},   // not a version number
        {"forConfirm", "%%%"},         // not Base64
    };
    for (const auto& [field, value] : bad) {
        Form f = good;
        f[field] = value;
        EXPECT_EQ(h.raw("serverData", f, false).status, 400) << field;
    }
    // Leaving a field out is refused with the same status as a bad value.
    Form missing = good;
    missing.erase("lng");
    EXPECT_EQ(h.raw("serverData", missing, false).status, 400);
}

TEST_P(ServerIdentity, IssuesASixCharacterCodeAndKeepsIt) {
    ServerHarness h{database()};
    // Sending "clear" in place of a code asks for a new one; the 120 is the experience the device
    // reports.
    const auto first = h.call("getCheckSID", h.identity("clear", 120));
    const std::string sId = first.value("sId", "");
    EXPECT_TRUE(kvserver::RequestFields::isPlayerCode(sId)) << sId;
    EXPECT_EQ(h.dec(first["info"]), "ok");
    EXPECT_EQ(h.dec(first["exp"]), "120");
    EXPECT_EQ(h.dec(first["v4vc"]), "0");

    // The same player comes back reporting 0 and must still get 120, so a device that lost its
    // progress cannot wipe what is stored.
    const auto again = h.call("getCheckSID", h.identity(sId, 0));
    EXPECT_EQ(again.value("sId", ""), sId);
    EXPECT_EQ(h.dec(again["exp"]), "120") << "the stored experience is never lowered";
    EXPECT_NE(h.newPlayer(), sId);
}

TEST_P(ServerIdentity, TakesOverAWellFormedCodeItDoesNotKnow) {
    ServerHarness h{database()};
    // The code has the right form but belongs to nobody yet. The server does not hand out another
    // one; it creates the player under the code the device sent.
    const auto r = h.call("getCheckSID", h.identity("QWE234", 5));
    EXPECT_EQ(r.value("sId", ""), "QWE234");
    ASSERT_TRUE(h.player("QWE234"));
}

// A refused request gets an error reply without token and stores nothing.
TEST_P(ServerIdentity, RefusesBadFieldsAndStoresNothing) {
    ServerHarness h{database()};
    struct Bad {
        const char* field;
        std::string value;
    };
    // Each row overrides one field of an otherwise good form. Among them are values just past a
    // bound, such as hour 24, and text with quotes or line breaks, which must be stopped by the
    // field check before it gets to the database.
    const std::vector<Bad> cases = {
        {"ewld", "exp,0,win,0,lose,0,draw,0"},  // not enciphered
        {"ewld", h.enc("exp,x,win,0,lose,0,draw,0")},
        {"sId", "abc"},
        {"sId", "ABC12;"},
        {"sId", "clear' OR 1=1 --"},
        {"os", "WIN"},
        {"lng", "0"},
        {"hours", "24"},
        {"hours", "-1"},
        {"deviceID", std::string(65, 'd')},
        {"deviceID", "id\n7"},
        {"appVer", "1.8.2a"},
        {"controlNr", "12x"},
        {"controlNr", "0"},
    };
    for (const auto& c : cases) {
        Form f = h.identity("clear", 50);
        f[c.field] = c.value;
        const auto r = h.raw("getCheckSID", f);
        EXPECT_EQ(r.status, 400) << c.field << "=" << c.value;
        EXPECT_EQ(r.body.find("token"), std::string::npos);
        EXPECT_FALSE(r.refused.empty());
    }
    // The form reports 50 experience, so a player stored from a row that keeps this value would be
    // counted as having more than 0.
    EXPECT_EQ(h.playersWithMoreExp(0), 0u) << "a refused identity check made a player";
}

TEST_P(ServerIdentity, UnknownScriptsAndForeignBodiesAreRefused) {
    ServerHarness h{database()};
    EXPECT_EQ(h.server.handle("dropTables.php", "a=1", "").status, 404);
    // The operation name without ".php" is as unknown as a made-up script.
    EXPECT_EQ(h.server.handle("getCheckSID", "a=1", "").status, 404);
    EXPECT_EQ(h.server.handle("getCheckSID.php", "{}", "application/json").status, 415);
    // The charset parameter does not make the content type foreign: the reply is 400 for the field
    // given twice, not 415.
    EXPECT_EQ(h.server.handle("getCheckSID.php", "a=1&a=2", "application/x-www-form-urlencoded; charset=UTF-8").status,
              400);
}

TEST_P(ServerProfile, DecksAccountCreditsAndNotifySettingsReachTheRestore) {
    ServerHarness h{database()};
    const std::string sId = h.newPlayer(1500);
    // A deck is four numbers and then the name. Only the first four commas separate, so
    // "3,7,0,12,Dzik, i Spółka" keeps the comma inside its name. An empty name, as in deck1, is
    // accepted.
    h.call("saveDecks", {{"sId", sId}, {"deck0", "3,7,0,12,Dzik, i Spółka"}, {"deck1", "1,1,1,1,"}, {"deck2", "2,2,2,2,B"}});
    h.call("saveV4VC", {{"sId", sId}, {"amount", "42"}});
    h.call("sendNotifySetting", {{"sId", sId}, {"notifyType", "5"}, {"notifyLeagueType", "1"}});
    h.call("sendGCMDeviceID", {{"sId", sId}, {"gcmID", "tok:en-1"}, {"os", "and"}});

    const auto account = h.call("getAccountInfo", {{"sId", h.enc(sId)}});
    // The account has no name field of its own in these calls; the name shown is that of deck0.
    EXPECT_EQ(account.value("playerName", ""), "Dzik, i Spółka");
    EXPECT_EQ(account.value("playerWin", -1), 0);

    const std::string other = h.newPlayer();
    // The restoring device is active as another player and reports no progress. The reply must
    // carry the data of the code in sId, not of the one in sIdActive.
    const auto r = h.call("restoreData", {{"ewld", h.enc(ServerHarness::progress(0))}, {"sId", sId},
                                          {"sIdActive", other}, {"os", "and"}, {"gcmID", ""}});
    EXPECT_EQ(r.value("info", ""), "ok");
    EXPECT_EQ(r.value("sId", ""), sId);
    EXPECT_EQ(r.value("exp", 0), 1500);
    EXPECT_EQ(r.value("v4vc", 0), 42);
    EXPECT_EQ(r.value("notifyType", 0), 5);
    EXPECT_EQ(r.value("name0", ""), "Dzik, i Spółka");
    // The first digit is the place within the deck and the second the deck: color10 is the first
    // number of deck0, color40 its fourth, and color22 the second number of deck2.
    EXPECT_EQ(r.value("color10", 0), 3);
    EXPECT_EQ(r.value("color40", 0), 12);
    EXPECT_EQ(r.value("color22", 0), 2);
    // The default "x" tells a missing field from an empty name; only a name1 that is present and
    // empty passes.
    EXPECT_EQ(r.value("name1", "x"), "");
    EXPECT_FALSE(r.contains("cards0")) << "the device keeps the card lists it has";
}

TEST_P(ServerProfile, RestoreAnswersErrorOrNoPlayerAndChangesNothing) {
    ServerHarness h{database()};
    const std::string sId = h.newPlayer(10);
    auto restore = [&](const std::string& code) {
        return h.call("restoreData", {{"ewld", h.enc(ServerHarness::progress(0))}, {"sId", code},
                                      {"sIdActive", sId}, {"os", "win"}, {"gcmID", "g"}});
    };
    // A well-formed code that nobody has is answered with "noplayer", while the malformed ones
    // below get "error". Both are normal replies, unlike the 400 that getCheckSID gives for a bad
    // code.
    EXPECT_EQ(restore("ZZZZZZ").value("info", ""), "noplayer");
    // whatever the keyboard can type between the marks gets an answer the player sees
    for (const std::string& typed : std::vector<std::string>{"ab", "", "\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac",
                                                             "abc234", "ABC 23", "##ABC2", std::string(300, 'Q')})
        EXPECT_EQ(restore(typed).value("info", ""), "error") << typed;
    // The failed attempts came from this player's device with a progress of 0, and none of them
    // may touch the stored 10.
    EXPECT_EQ(h.player(sId)->exp, 10u);
}

// Restore guesses: 10 failed ones per client address in a minute, then "error" without a look-up
// (a right code too) until the minute since the first failure is over; a found code costs nothing.
TEST_P(ServerProfile, FailedRestoresAreLimitedPerClientAddress) {
    ServerHarness h{database()};
    const std::string sId = h.newPlayer(10);
    auto restore = [&](const std::string& code) {
        return h.call("restoreData", {{"ewld", h.enc(ServerHarness::progress(0))}, {"sId", code},
                                      {"sIdActive", "clear"}, {"os", "and"}, {"gcmID", ""}})
            .value("info", "");
    };
    h.clientAddress = "198.51.100.7";
    // These three come first on purpose: if found codes were counted, the ten failures below would
    // hit the limit early and the loop would fail.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(restore(sId), "ok") << "found codes are not counted";
    // Taken before the first failure, because the minute is measured from there.
    const int64_t first = h.now;
    for (int i = 0; i < 10; ++i) {
        // The digit makes six-character codes of the right form, so each is looked up and counts
        // as a failed guess. The clock moves on a second each time, and the tenth falls at first +
        // 9000.
        EXPECT_EQ(restore("NOONE" + std::to_string(i)), "noplayer") << i;
        h.now += 1000;
    }
    EXPECT_EQ(restore("NOONE0"), "error");
    EXPECT_EQ(restore(sId), "error") << "no look-up past the limit";
    h.clientAddress = "2001:db8::2";
    EXPECT_EQ(restore(sId), "ok") << "another address has its own allowance";
    h.clientAddress = "198.51.100.7";
    // Exactly 60 s after the first failure the address is free again. A minute measured from the
    // last failure would keep it shut until first + 69000.
    h.now = first + 60'000;
    EXPECT_EQ(restore(sId), "ok") << "a minute after the first failure";
    // A new failure is answered as an ordinary one again, so the old count is gone.
    EXPECT_EQ(restore("NOONE9"), "noplayer");
}

TEST_P(ServerProfile, RefusesMalformedProfileFields) {
    ServerHarness h{database()};
    const std::string sId = h.newPlayer();
    struct Bad {
        const char* op;
        Form fields;
        int status;
    };
    // Two statuses are kept apart: 400 for a field that is missing or malformed, and 403 for a
    // code of the right form that no player has, such as NOBODY. The decks come in threes, so
    // leaving out deck2 refuses the request. The amount 99999999999 would not fit in 32 bits.
    const std::vector<Bad> cases = {
        {"saveDecks", {{"sId", sId}, {"deck0", "1,2,3,Name"}, {"deck1", "1,1,1,1,a"}, {"deck2", "1,1,1,1,b"}}, 400},
        {"saveDecks", {{"sId", sId}, {"deck0", "1,2,3,4444,N"}, {"deck1", "1,1,1,1,a"}, {"deck2", "1,1,1,1,b"}}, 400},
        {"saveDecks", {{"sId", sId}, {"deck0", "1,2,3,4," + std::string(97, 'n')}, {"deck1", "1,1,1,1,a"},
                       {"deck2", "1,1,1,1,b"}}, 400},
        {"saveDecks", {{"sId", sId}, {"deck0", "1,1,1,1,a"}, {"deck1", "1,1,1,1,a"}}, 400},
        {"saveDecks", {{"sId", "NOBODY"}, {"deck0", "1,1,1,1,a"}, {"deck1", "1,1,1,1,a"}, {"deck2", "1,1,1,1,b"}}, 403},
        {"saveV4VC", {{"sId", sId}, {"amount", "-5"}}, 400},
        {"saveV4VC", {{"sId", sId}, {"amount", "99999999999"}}, 400},
        {"sendNotifySetting", {{"sId", sId}, {"notifyType", "0"}, {"notifyLeagueType", "2"}}, 400},
        {"sendNotifySetting", {{"sId", sId}, {"notifyType", "2"}, {"notifyLeagueType", "10"}}, 400},
        {"sendGCMDeviceID", {{"sId", sId}, {"gcmID", ""}, {"os", "and"}}, 400},
        {"getAccountInfo", {{"sId", sId}}, 400},  // must come enciphered
        {"getAccountInfo", {{"sId", h.enc("NOBODY")}}, 403},
    };
    for (const auto& c : cases) EXPECT_EQ(h.raw(c.op, c.fields).status, c.status) << c.op;
    // Several refused requests held good fields next to the bad one, so the record is read back to
    // show that no part of them was stored.
    const auto p = h.player(sId);
    EXPECT_EQ(p->deck[0], "");
    EXPECT_EQ(p->v4vc, 0u);
    EXPECT_EQ(p->notifyType, 2u);
}

// Tests written with TEST_P do not run until their suite is instantiated, so a new parameterised
// suite in this file needs a line here as well.
KV_ON_BOTH_BACKENDS(ServerIdentity);
KV_ON_BOTH_BACKENDS(ServerProfile);

} // namespace
