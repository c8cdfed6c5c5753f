// Identity check, restore and the other profile requests.
#include "OnlineFixture.hpp"
#include "support/StoreWrites.hpp"

#include "core/McToast.hpp"
#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

using kvtest::OnlineClient;
using nlohmann::json;

namespace {

// Drives the profile requests of a simulated client: the identity check, push registration,
// restore, game results, rematch asking and account info. A test prepares the stored values,
// triggers a request, reads the fields that went out, answers with a JSON body and then compares
// the store, the toast or the number of exit calls. Retries and delayed exits are reached by
// advancing the client's clock, so the order of answers and advances is part of what is tested.
// The reply built here is the accepted baseline, with some values enciphered by the client itself,
// and tests spoil or replace single keys of it.
json identityReply(OnlineClient& c, const std::string& code = "QW12ER") {
    return {{"sId", code}, {"info", c.enc("ok#")}, {"exp", c.enc("1234")}, {"v4vc", c.enc("0")}};
}

std::string toastText(OnlineClient& c) { return c.main().toast_mc->label_txt->text(); }

}  // namespace

TEST(IdentityCheck, SendsItsFieldsAndStoresTheReply) {
    OnlineClient c;
    // Marks the deck looks as already sent, which is why no saveDecks request may follow the
    // accepted reply.
    c.so().setSentDecks(true);
    c.sf().getCheckSID();
    auto& r = c.last("getCheckSID");
    // The value travels enciphered, so it is deciphered with the client's own cipher before it is
    // compared with the stored one.
    EXPECT_EQ(c.main().ccNew->decrypt(r.get("ewld")), c.so().ewld());
    EXPECT_EQ(r.get("sId"), "clear");
    EXPECT_EQ(r.get("os"), "win");
    EXPECT_EQ(r.get("deviceID"), c.main().deviceID());
    // The hour comes from the running machine's clock, so its range is all that can be checked.
    const int hour = std::stoi(r.get("hours"));
    EXPECT_TRUE(hour >= 0 && hour <= 23);
    json body = identityReply(c);
    // The deciphered text is split at '#': part 0, "info", becomes the status and part 2, "Witaj",
    // is the message.
    body["info"] = c.enc("info#x#Witaj#b#OK#");
    body["v4vc"] = c.enc("15");
    // The grant is added to the stored credits and does not replace them: 5 + 15 = 20, and the new
    // total is what saveV4VC reports back.
    c.so().setV4vc(5);
    // Read after the setters above, so that their own writes stay out of the difference.
    const uint32_t writes = kvtest::storeWrites(c.so().path());
    c.answer("getCheckSID", body);
    EXPECT_EQ(kvtest::storeWrites(c.so().path()), writes + 1) << "the code, the experience and the credits in one write";
    EXPECT_TRUE(c.sf().isCheckedID);
    EXPECT_EQ(c.so().sId(), "QW12ER");
    EXPECT_EQ(c.so().exp(), 1234u);
    EXPECT_EQ(c.so().v4vc(), 20u);
    EXPECT_EQ(c.last("saveV4VC").get("amount"), "20");
    EXPECT_EQ(c.sf().status, "info");
    EXPECT_EQ(c.sf().info_array.at(2), "Witaj");
    EXPECT_EQ(c.count("saveDecks"), 0u) << "the looks were sent before";
}

// Each row spoils one key of the accepted reply. A bad or absent code rejects the whole reply, so
// the experience stays at 77 although the body carries 1234. With a good code, a bad exp or grant
// is skipped on its own and the rest still counts.
TEST(IdentityCheck, RepliesTable) {
    struct Case {
        const char* what;
        std::function<void(OnlineClient&, json&)> edit;
        bool checked;
        unsigned exp;
        unsigned credits;
    } cases[] = {
        {"no exp keeps the stored experience", [](OnlineClient&, json& b) { b.erase("exp"); }, true, 77, 3},
        {"undecipherable exp keeps it", [](OnlineClient&, json& b) { b["exp"] = "garbage"; }, true, 77, 3},
        {"exp 0 is taken", [](OnlineClient& c, json& b) { b["exp"] = c.enc("0"); }, true, 0, 3},
        {"no grant", [](OnlineClient&, json& b) { b.erase("v4vc"); }, true, 1234, 3},
        {"grant as garbage", [](OnlineClient&, json& b) { b["v4vc"] = 99; }, true, 1234, 3},
        {"a code of five characters", [](OnlineClient&, json& b) { b["sId"] = "clear"; }, false, 77, 3},
        {"a code with a quote", [](OnlineClient&, json& b) { b["sId"] = "AB'1;x"; }, false, 77, 3},
        {"a code in lower case, which the server never issues", [](OnlineClient&, json& b) { b["sId"] = "qw12er"; },
         false, 77, 3},
        {"no code", [](OnlineClient&, json& b) { b.erase("sId"); }, false, 77, 3},
        {"info missing", [](OnlineClient&, json& b) { b.erase("info"); }, true, 1234, 3},
    };
    for (const auto& k : cases) {
        OnlineClient c;
        // The starting values differ from those in the reply, so a kept value (77) cannot be
        // mistaken for a taken one (1234 or 0).
        c.so().setExp(77);
        c.so().setV4vc(3);
        c.sf().getCheckSID();
        json body = identityReply(c);
        k.edit(c, body);
        c.answer("getCheckSID", body);
        EXPECT_EQ(c.sf().isCheckedID, k.checked) << k.what;
        EXPECT_EQ(c.so().exp(), k.exp) << k.what;
        EXPECT_EQ(c.so().v4vc(), k.credits) << k.what;
        if (!k.checked) {
            EXPECT_EQ(c.so().sId(), "clear") << k.what;
        }
        // Even a rejected reply must leave the app running.
        EXPECT_EQ(c.client.exitCalls, 0) << k.what;
    }
}

TEST(IdentityCheck, OnlyTheFirstAcceptedReplyCountsAndUnsentLooksGoOut) {
    OnlineClient c;
    // Gives deck 0 a name while the looks are not marked as sent, so the accepted reply has
    // something to send on.
    c.so().setName(0, "Moi");
    c.sf().getCheckSID();
    c.answer("getCheckSID", identityReply(c, "AAAAAA"));
    ASSERT_EQ(c.count("saveDecks"), 1u);
    // The request already carries the new code, so the code has to be stored before the looks go
    // out.
    EXPECT_EQ(c.last("saveDecks").get("sId"), "AAAAAA");
    EXPECT_EQ(c.last("saveDecks").get("deck0"), c.sf().deckLook(0));
    c.sf().getCheckSID();  // does nothing once checked
    EXPECT_EQ(c.count("getCheckSID"), 1u);
    // Hands a second reply straight to the handler, since no new request went out. It carries the
    // current control number, so a stale number cannot be the reason why "BBBBBB" is dropped.
    c.sf().resultHandler(json{{"token", "getCheckSID"}, {"controlNr", c.sf().controlNr["getCheckSID"]},
                              {"sId", "BBBBBB"}}.dump());
    EXPECT_EQ(c.so().sId(), "AAAAAA");
}

TEST(IdentityCheck, WaitsForTheBaseAddressFiveSecondsApartAndQuitsAtTheEleventhCall) {
    // The client starts without its bootstrap reply, so it has no base address and each call can
    // do no more than schedule the next one.
    OnlineClient c("WIN 10", false);
    c.sf().getCheckSID();
    // The first call is made at 0 s and already counts as 1. Call n falls at 5 × (n - 1) seconds,
    // so call 2 comes at 5 s and call 10 at 45 s. Stopping 0.125 s short of each step shows that
    // no call comes early.
    for (int call = 2; call <= 10; ++call) {
        c.advance(4.875);
        EXPECT_EQ(c.sf().retryCounter, unsigned(call - 1));
        c.advance(0.125);
        EXPECT_EQ(c.sf().retryCounter, unsigned(call));
    }
    EXPECT_EQ(c.client.exitCalls, 0);
    // At 50 s the eleventh call gives up and quits.
    c.advance(5);
    EXPECT_EQ(c.client.exitCalls, 1);
    // A single exit call after another 30 s shows that the chain of retries has ended.
    c.advance(30);
    EXPECT_EQ(c.client.exitCalls, 1);
    EXPECT_EQ(c.count("getCheckSID"), 0u);
}

TEST(IdentityCheck, GoesOutAtTheFirstTryAfterTheBootstrapReply) {
    OnlineClient c("WIN 10", false);
    c.sf().getCheckSID();
    c.advance(3);
    c.bootstrap();
    // The bootstrap reply sends nothing by itself. The retry already due at 5 s finds the address,
    // which is 2 s after this point.
    EXPECT_EQ(c.count("getCheckSID"), 0u);
    c.advance(2);
    EXPECT_EQ(c.count("getCheckSID"), 1u);
}

TEST(PushRegistration, WaitsForASixCharacterCode) {
    OnlineClient c;
    c.sf().sendGCMDeviceID("tok-1");
    EXPECT_EQ(c.count("sendGCMDeviceID"), 0u);
    // The retry at 5 s still finds no six-character code and waits again. The one at 10 s finds
    // "ZX98CV" and sends the token kept from the first call.
    c.advance(5);
    EXPECT_EQ(c.count("sendGCMDeviceID"), 0u);
    c.so().setSId("ZX98CV");
    c.advance(5);
    ASSERT_EQ(c.count("sendGCMDeviceID"), 1u);
    EXPECT_EQ(c.last("sendGCMDeviceID").get("gcmID"), "tok-1");
    // The token is in the store before the server has answered, while the registered flag is
    // checked after the answer.
    EXPECT_EQ(c.so().gcmID(), "tok-1");
    c.answer("sendGCMDeviceID");
    EXPECT_TRUE(c.so().isResourcesGCM());
}

// --- restore

namespace {

// A complete restore reply that other tests take as it is or with one key removed or spoiled.
// Numbers come both as JSON numbers and as text ("lose" is "4"), and the reader has to take both.
json fullRestore() {
    json b = {{"info", "ok"}, {"sId", "RS0001"}, {"notifyType", 2}, {"exp", 5000}, {"win", 10},
              {"lose", "4"},  {"draw", 1},       {"lastPlace", 42}, {"v4vc", 70}};
    for (int d = 0; d < 3; ++d) {
        const std::string n = std::to_string(d);
        b["id" + n] = 100 + d;
        b["name" + n] = "Talia " + n;
        // The key holds the colour number first and the deck second, and the value is their sum:
        // "color31" is colour 3 of deck 1 and holds 4.
        for (int k = 1; k <= 4; ++k) b["color" + std::to_string(k) + n] = k + d;
        b["cards" + n] = "a1,a2,a3";
    }
    return b;
}

}  // namespace

TEST(Restore, StoresThePlayersDataAndQuitsTwoSecondsLater) {
    // An Android client takes the notification setting from the reply, so the stored 1 becomes 2.
    OnlineClient c("AND 13");
    c.so().setSId("OLD001");
    c.so().setNotifyType(1);
    c.sf().restoreData("RS0001");
    auto& r = c.last("restoreData");
    EXPECT_EQ(r.get("sId"), "RS0001");
    // The request names both codes: the one to restore and the one this client still uses.
    EXPECT_EQ(r.get("sIdActive"), "OLD001");
    c.answer("restoreData", fullRestore());
    EXPECT_EQ(c.so().sId(), "RS0001");
    EXPECT_EQ(c.so().notifyType(), 2u);
    EXPECT_EQ(c.so().exp(), 5000u);
    EXPECT_EQ(c.so().lose(), 4u);
    EXPECT_EQ(c.so().lastPlace(), 42u);
    EXPECT_EQ(c.so().v4vc(), 70u);
    EXPECT_EQ(c.so().getName(2), "Talia 2");
    EXPECT_EQ(c.so().getColor3(1), 4u);
    EXPECT_EQ(c.so().getCards(0), "a1,a2,a3");
    EXPECT_EQ(toastText(c), "Przywrócono dane! Będzie restart...");
    // The two steps stop at 1.9 s and 2.1 s, on either side of the exit due at 2 s.
    c.advance(1.9);
    EXPECT_EQ(c.client.exitCalls, 0);
    c.advance(0.2);
    EXPECT_EQ(c.client.exitCalls, 1);
}

TEST(Restore, OnWindowsTheLocalNotificationSettingStays) {
    OnlineClient c;
    // The stored 3 differs from the 2 in the reply, so an overwrite would show.
    c.so().setNotifyType(3);
    c.sf().restoreData("RS0001");
    c.answer("restoreData", fullRestore());
    EXPECT_EQ(c.so().notifyType(), 3u);
    EXPECT_EQ(c.so().sId(), "RS0001");
}

// The rows built from the full reply lack one required item and are otherwise complete. Since
// nothing at all may be stored for them, the code and the progress have to be checked before the
// first value is written. The "noplayer" row carries a code and an exp that must be ignored too.
TEST(Restore, RepliesWithoutTheDataChangeNothingStored) {
    struct Case {
        const char* what;
        json body;
        const char* toast;
    } cases[] = {
        {"error", {{"info", "error"}}, "ERROR :("},
        {"no player", {{"info", "noplayer"}, {"sId", "RS0001"}, {"exp", 1}}, "Błędne ID!"},
        {"no data at all", json::object(), "ERROR :("},
        {"info only", {{"info", "ok"}}, "ERROR :("},
        {"no code", [] { json b = fullRestore(); b.erase("sId"); return b; }(), "ERROR :("},
        {"a bad code", [] { json b = fullRestore(); b["sId"] = "x"; return b; }(), "ERROR :("},
        {"no progress", [] { json b = fullRestore(); b.erase("exp"); return b; }(), "ERROR :("},
    };
    for (const auto& k : cases) {
        OnlineClient c;
        c.so().setSId("KEEP01");
        c.so().setExp(321);
        c.so().setName(0, "Mine");
        c.so().setV4vc(9);
        c.sf().restoreData("RS0001");
        c.answer("restoreData", k.body);
        EXPECT_EQ(c.so().sId(), "KEEP01") << k.what;
        EXPECT_EQ(c.so().exp(), 321u) << k.what;
        EXPECT_EQ(c.so().getName(0), "Mine") << k.what;
        EXPECT_EQ(c.so().v4vc(), 9u) << k.what;
        EXPECT_EQ(toastText(c), k.toast) << k.what;
        // Runs past the 2 s after which a successful restore would quit.
        c.advance(3);
        EXPECT_EQ(c.client.exitCalls, 0) << k.what;
    }
}

// --- results, rematch, the rest

TEST(ResultRequests, EndGameSendsTheDuelAndShowsThePlaceOnlyOnTheResultScreen) {
    OnlineClient c;
    c.gc().privNr = 66;
    c.sf().endGame("win", 120);
    auto& r = c.last("endGame");
    EXPECT_EQ(r.get("gameResult"), "win");
    EXPECT_EQ(r.get("expToAdd"), "120");
    // The private number 66 goes out as league kind 2.
    EXPECT_EQ(r.get("isLeague"), "2");
    c.answer("endGame", {{"place", "17"}});
    EXPECT_EQ(c.main().gr_mc->place, 0u) << "the result screen is hidden";
    c.gc().privNr = 0;  // a ranking place belongs to a quick game
    c.main().gr_mc->show("win");
    c.sf().endGame("win", 0);
    // The same reply now counts, because the result screen is showing.
    c.answer("endGame", {{"place", 17}});
    EXPECT_EQ(c.main().gr_mc->place, 17u);
}

TEST(ResultRequests, RematchAskRepeatsEveryTwoSecondsUntilAnswered) {
    OnlineClient c;
    c.main().gr_mc->show("win");
    c.sf().rematchAsk();
    c.advance(2);
    EXPECT_EQ(c.count("rematchAsk"), 1u) << "no second ask while the first is on its way";
    c.answer("rematchAsk", {{"rematchGameId", 88}, {"answer", "wait"}});
    EXPECT_EQ(c.main().gr_mc->rematchGameId, 88u);
    c.advance(2);
    EXPECT_EQ(c.count("rematchAsk"), 2u);
    EXPECT_EQ(c.last("rematchAsk").get("rematchGameId"), "88");
    // A failed request must also clear the mark that an ask is on its way, or the asking would
    // stop here for good.
    c.http().fail(*c.http().last("rematchAsk"), "timed out");
    c.advance(2);
    EXPECT_EQ(c.count("rematchAsk"), 3u) << "a lost ask costs nothing: the next follows";
    c.answer("rematchAsk", {{"answer", "no"}});
    // Three more intervals pass without an ask, so "no" has ended the repetition.
    c.advance(6);
    EXPECT_EQ(c.count("rematchAsk"), 3u);
}

TEST(ResultRequests, AYesAfterTheResultScreenWasLeftStartsNothing) {
    OnlineClient c;
    c.main().gr_mc->show("win");
    c.sf().rematchAsk();
    c.main().gr_mc->hide();
    // The reply has all that a rematch needs to begin: an id, a "yes" and a ready status. The
    // hidden result screen alone has to stop it.
    c.answer("rematchAsk", {{"rematchGameId", 5}, {"answer", "yes"}, {"status", "hReady"}, {"myTurn", "true"}});
    EXPECT_FALSE(c.gc().connected());
    c.advance(5);
    EXPECT_EQ(c.count("rematchAsk"), 1u);
    EXPECT_FALSE(c.game().visible());
}

TEST(ResultRequests, RematchNoStopsTheAsking) {
    OnlineClient c;
    c.main().gr_mc->show("lose");
    c.sf().rematchAsk();
    c.sf().rematchNo();
    c.advance(5);
    EXPECT_EQ(c.count("rematchAsk"), 1u);
    EXPECT_EQ(c.count("rematchNo"), 1u);
}

TEST(ResultRequests, AccountInfoReachesThePanel) {
    OnlineClient c;
    c.so().setSId("ACC001");
    ServerFunctions::AccountInfo got;
    // The callback writes into the local variable by reference, so the variable has to outlive the
    // answer below.
    c.sf().onAccountInfo = [&](const ServerFunctions::AccountInfo& a) { got = a; };
    c.sf().getAccountInfo();
    // Here the code is sent enciphered, unlike in the identity check, where it goes out as plain
    // text.
    EXPECT_EQ(c.main().ccNew->decrypt(c.last("getAccountInfo").get("sId")), "ACC001");
    c.answer("getAccountInfo", {{"playerName", "Ola"}, {"playerWin", "3"}, {"playerLose", -2}, {"playerDraw", 1}});
    EXPECT_EQ(got.playerName, "Ola");
    EXPECT_EQ(got.playerWin, 3u);
    // A negative count becomes 0 and does not wrap round to a huge unsigned number.
    EXPECT_EQ(got.playerLose, 0u);
    EXPECT_EQ(got.playerDraw, 1u);
}
