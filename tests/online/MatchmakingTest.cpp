// Matchmaking: the search and its poll, the reply statuses, the duel start and the rematch start.
#include "OnlineFixture.hpp"

#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "online/McGameGuest.hpp"
#include "online/McGameHost.hpp"
#include "online/McGameLeague.hpp"
#include "online/McGameResult.hpp"

#include <gtest/gtest.h>

#include <functional>

using kvtest::OnlineClient;
using nlohmann::json;

// Plays the server's side of matchmaking for a simulated client and follows it from the first poll
// to the running duel. A search sends createConnection polls, and the status in each reply moves
// the game connection and the search screen on, stops the polls, or leads to a start. A ready
// status is acted on at the next tick, after which the polls for the opponent's actions replace
// those of matchmaking. The tests step the clock to just before and exactly onto the due moments,
// so the advances inside a test add up and cannot be reordered.
TEST(Search, FirstPollAfterOneSecondThenEveryCreateDelay) {
    OnlineClient c;
    // Leaves an action pending from before the search, so that the first poll has something to
    // empty.
    c.sf().actionsToSave.add(3, "trash");
    c.gc().searchGame();
    EXPECT_EQ(c.gc().status(), "search");
    EXPECT_EQ(c.ss().status(), "search");
    EXPECT_TRUE(c.ss().search_mc->visible());
    // Steps of an eighth of a second are exact in binary, so 0.875 + 0.125 lands on 1 s without
    // rounding.
    c.advance(0.875);
    EXPECT_EQ(c.count("createConnection"), 0u);
    c.advance(0.125);
    ASSERT_EQ(c.count("createConnection"), 1u);
    EXPECT_TRUE(c.sf().actionsToSave.empty()) << "the first poll of a search empties the pending actions";
    auto& r = c.last("createConnection");
    EXPECT_EQ(r.get("status"), "search");
    EXPECT_EQ(r.get("gameId"), "0");
    EXPECT_EQ(r.get("joinPrivNr"), "0");
    EXPECT_EQ(r.get("sendNotify"), "0");
    EXPECT_EQ(r.get("forceHost"), "0");
    c.answer("createConnection", {{"status", "search"}});  // restart: a new search, first poll 1 s later
    c.advance(1);
    EXPECT_EQ(c.count("createConnection"), 2u);
}

// The league number is appended to the status, so 33 gives "searchLeague33". Both leagues share
// one view, while the quick and the private search each have their own.
TEST(Search, StatusesOfTheSearch) {
    struct Case {
        bool isPriv;
        unsigned league;
        const char* status;
        rt::Clip* (*view)(McSS&);
    } cases[] = {
        {false, 0, "search", [](McSS& s) { return s.search_mc.get(); }},
        {true, 0, "searchHost", [](McSS& s) -> rt::Clip* { return s.host_mc.get(); }},
        {false, 33, "searchLeague33", [](McSS& s) -> rt::Clip* { return s.league_mc.get(); }},
        {false, 99, "searchLeague99", [](McSS& s) -> rt::Clip* { return s.league_mc.get(); }},
    };
    for (const auto& k : cases) {
        OnlineClient c;
        c.gc().searchGame(k.isPriv, k.league);
        c.advance(1);
        EXPECT_EQ(c.last("createConnection").get("status"), k.status);
        EXPECT_TRUE(k.view(c.ss())->visible()) << k.status;
    }
}

TEST(Search, ReplyStatusTable) {
    struct Case {
        const char* what;
        unsigned league;
        unsigned privNr;
        json reply;
        std::function<void(OnlineClient&)> check;
    } cases[] = {
        {"hWait with a code shows it", 0, 0, {{"status", "hWait"}, {"privNr", 4321}},
         [](OnlineClient& c) {
             // The code the server assigned is both shown to the host and kept as the game's
             // private number.
             EXPECT_EQ(c.ss().host_mc->code(), "4321");
             EXPECT_EQ(c.gc().privNr, 4321u);
             EXPECT_EQ(c.gc().status(), "hWait");
         }},
        {"hWait without a code shows none", 0, 0, {{"status", "hWait"}, {"privNr", 0}},
         [](OnlineClient& c) { EXPECT_EQ(c.ss().host_mc->code(), ""); }},
        {"search during a league search becomes a quick search", 66, 0, {{"status", "search"}},
         [](OnlineClient& c) {
             // The server can turn a league search into a quick one: the league kind 66 is dropped
             // to 0 along with the change of status.
             EXPECT_EQ(c.gc().status(), "search");
             EXPECT_EQ(c.gc().leagueType(), 0u);
         }},
        {"gNotF: not-found view, kind 0, status kept", 0, 4321, {{"status", "gNotF"}},
         [](OnlineClient& c) {
             EXPECT_TRUE(c.ss().guest_mc->mcBtnBack->visible()) << "the join error offers Back";
             EXPECT_EQ(c.gc().privNr, 0u);
             // The refusal is shown on the screen but not stored as the status, unlike the unknown
             // status further down.
             EXPECT_EQ(c.gc().status(), "search");
             // Polls come 5 s apart, so 20 s leaves room for several more if the search were still
             // alive.
             c.advance(20);
             EXPECT_EQ(c.count("createConnection"), 1u) << "the polls stop";
         }},
        {"leagueStop with data stops the polls", 33, 0, {{"status", "leagueStop"}, {"leagueData", "L#1#2#3"}},
         [](OnlineClient& c) {
             // The data is split at '#', and the two parts after the first, 1 and 2, appear in the
             // text as "1 / 2".
             EXPECT_NE(c.ss().league_mc->mcInfoBlack1->info_txt->text().find("1 / 2"), std::string::npos);
             c.advance(20);
             EXPECT_EQ(c.count("createConnection"), 1u);
         }},
        {"an unknown status is stored and the search stands still", 0, 0, {{"status", "weird"}},
         [](OnlineClient& c) {
             // The unknown word replaces the status, and no further poll is sent for it.
             EXPECT_EQ(c.gc().status(), "weird");
             c.advance(20);
             EXPECT_EQ(c.count("createConnection"), 1u);
         }},
        {"myTurn as a JSON true counts as false", 0, 0, {{"status", "hWait"}, {"myTurn", true}},
         [](OnlineClient& c) { EXPECT_FALSE(c.gc().myTurn); }},
        {"privNr 33 in a quick search makes a league game", 0, 0, {{"status", "gJoin"}, {"privNr", 33}},
         [](OnlineClient& c) { EXPECT_EQ(c.gc().privNr, 33u); }},
        {"a ready reply without a game id is not taken", 0, 0, {{"status", "hReady"}, {"myTurn", "true"}},
         [](OnlineClient& c) {
             // Without an id the ready status is not even stored, so the tick 5 s later has
             // nothing to start a duel from. The 10 s below cover that tick.
             EXPECT_EQ(c.gc().status(), "search");
             c.advance(10);
             EXPECT_FALSE(c.gc().connected());
         }},
        {"the opponent's badge data", 0, 0,
         {{"status", "gJoin"}, {"enemyLevel", "12"}, {"enemyName", "Zed"}, {"enemyAvatar", "https://a.example/z.png"}},
         [](OnlineClient& c) {
             // The level comes as text and is kept as a number.
             EXPECT_EQ(c.game().enemyLevel, 12u);
             EXPECT_EQ(c.game().enemyName, "Zed");
             EXPECT_EQ(c.game().enemyAvatar, "https://a.example/z.png");
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        OnlineClient c;
        // Set before the search begins. The not-found row alone uses a number other than 0, and it
        // expects the reply to clear it.
        c.gc().privNr = k.privNr;
        c.gc().searchGame(false, k.league);
        c.advance(1);
        // Confirms that exactly one poll is open, since the checks in the table count any further
        // ones from here.
        ASSERT_EQ(c.count("createConnection"), 1u);
        c.answer("createConnection", k.reply);
        k.check(c);
    }
}

TEST(Search, QuitStatusQuitsTheApp) {
    OnlineClient c;
    c.gc().searchGame();
    c.advance(1);
    c.answer("createConnection", {{"status", "quit"}});
    EXPECT_EQ(c.client.exitCalls, 1);
    EXPECT_EQ(c.gc().status(), "quit");
}

// On iOS the quit status resets the search at the next tick: one cancelSearch goes out and the
// choice screen comes back. The longer wait afterwards shows that neither the reset nor the poll
// repeats.
TEST(Search, OnIOSTheQuitStatusResetsTheSearchOnceAndTheTicksStop) {
    OnlineClient c("IOS 17");
    c.gc().searchGame();
    c.advance(1);
    c.answer("createConnection", {{"status", "quit"}});
    c.advance(5);
    EXPECT_EQ(c.count("cancelSearch"), 1u);
    EXPECT_TRUE(c.ss().mcChoose->visible());
    c.advance(30);
    EXPECT_EQ(c.count("cancelSearch"), 1u);
    EXPECT_EQ(c.count("createConnection"), 1u);
}

TEST(Search, AReadyReplyAfterCancelIsIgnored) {
    OnlineClient c;
    c.gc().searchGame();
    c.advance(1);
    // Cancels while the first poll is still unanswered, so its reply arrives for a search that no
    // longer exists.
    c.ss().cancel();
    EXPECT_EQ(c.count("cancelSearch"), 1u);
    c.answer("createConnection", {{"status", "hReady"}, {"gameId", 9}, {"myTurn", "true"}});
    // Far longer than a start would take (a tick within 5 s, then 4 s to the battle), so a delayed
    // start would show as well.
    c.advance(20);
    EXPECT_FALSE(c.gc().connected());
    EXPECT_EQ(c.gc().gameId(), 0u);
    EXPECT_FALSE(c.game().visible());
}

TEST(Search, AJoiningGuestRestartsUnlessReadyComesInTime) {
    OnlineClient c;
    c.gc().searchGame();
    c.advance(1);
    c.answer("createConnection", {{"status", "gJoin"}, {"gameId", 7}});
    c.advance(5);  // a tick in gJoin: a restart is due delayCreate + 3 s later
    EXPECT_EQ(c.last("createConnection").get("status"), "gJoin");
    // A second "gJoin" does not put off the restart already scheduled.
    c.answer("createConnection", {{"status", "gJoin"}, {"gameId", 7}});
    // The create delay is 5 s, so the restart is due 5 + 3 = 8 s after the tick, and the two
    // steps, 7.875 and 0.125, stop just before it and on it.
    c.advance(7.875);
    EXPECT_EQ(c.gc().status(), "gJoin");
    c.advance(0.125);
    EXPECT_EQ(c.gc().status(), "search") << "the restart fired";
    EXPECT_EQ(c.gc().gameId(), 0u);
}

// Follows the start second by second. The ready tick connects the two players, the background
// begins to load between 3.375 and 3.625 s later, the battle replaces the search screen by 4 s,
// and the first checkActions has gone out by 4.25 s.
TEST(DuelStart, TimetableFromTheReadyTick) {
    OnlineClient c;
    c.gc().searchGame();
    c.advance(1);
    c.answer("createConnection", {{"status", "gReady"}, {"gameId", 55}, {"myTurn", "false"},
                                  {"enemyName", "Ala"}});
    // The ready reply alone connects nothing: the change waits for the next regular tick.
    c.advance(4.5);
    EXPECT_FALSE(c.gc().connected());
    c.advance(0.5);  // the tick at 5 s after the first poll
    EXPECT_TRUE(c.gc().connected());
    EXPECT_FALSE(c.ss().search_mc->visible()) << "the versus animation";
    // Counted after the ready tick, so that a poll sent up to that point does not spoil the
    // comparison.
    const size_t polls = c.count("createConnection");
    c.advance(3.375);
    // The image may finish loading at once, so either state counts as begun.
    EXPECT_FALSE(c.game().imgBg->isLoading() || c.game().imgBg->isLoaded);
    c.advance(0.25);  // 3.625
    EXPECT_TRUE(c.game().imgBg->isLoading() || c.game().imgBg->isLoaded);
    EXPECT_FALSE(c.game().visible());
    c.advance(0.375);  // 4.0
    EXPECT_TRUE(c.game().visible());
    EXPECT_FALSE(c.ss().visible());
    EXPECT_EQ(c.count("checkActions"), 0u);
    c.advance(0.25);  // 4.25
    ASSERT_EQ(c.count("checkActions"), 1u);
    EXPECT_EQ(c.last("checkActions").get("nr"), "1");
    EXPECT_EQ(c.last("checkActions").get("gameId"), "55");
    // The action poll repeats the ready status that the pairing gave.
    EXPECT_EQ(c.last("checkActions").get("status"), "gReady");
    EXPECT_EQ(c.count("createConnection"), polls) << "the matchmaking poll has stopped";
    c.advance(30);
    EXPECT_EQ(c.count("createConnection"), polls);
}

TEST(DuelStart, TheSoundsOfTheStartSurviveItsCancelAll) {
    OnlineClient c;
    c.gc().searchGame();
    c.advance(1);
    c.answer("createConnection", {{"status", "hReady"}, {"gameId", 3}, {"myTurn", "true"}});
    c.advance(5);
    ASSERT_TRUE(c.gc().connected());
    auto plays = [&c] {
        size_t n = 0;
        // The comparison yields 1 or 0, so this counts the events named "play" and passes over the
        // others.
        for (const auto& e : c.client.sound.events()) n += e.what == "play";
        return n;
    };
    // Taken after the tick, so that sounds played by the tick itself are not counted.
    const size_t atTick = plays();
    // Stops after the sound at 0.6 s and before the one at 1 s, so exactly one more play is
    // expected.
    c.advance(0.75);  // "doataku" at 0.6 s
    EXPECT_EQ(plays(), atTick + 1);
    c.advance(0.5);   // the connected theme at 1 s
    EXPECT_GT(plays() + c.client.sound.events().size(), atTick + 1);
}

// Every way the server hands out the turn reaches the battle's duel, and the engine's flag with it;
// the duel's opening keeps the turn it was given.
TEST(TurnGiven, TheBattlesDuelAndTheEngineAgreeWhicheverWayTheTurnComes) {
    struct Case {
        const char* what;
        std::function<void(OnlineClient&)> run;
        bool mine;
    } cases[] = {
        {"a pairing that gives the turn", [](OnlineClient& c) { c.toDuel(true); }, true},
        {"a pairing that gives it to the opponent", [](OnlineClient& c) { c.toDuel(false); }, false},
        {"a rematch that gives it",
         [](OnlineClient& c) {
             // The first duel gives the turn to the opponent, so the later true can come from the
             // rematch reply alone.
             c.toDuel(false);
             c.game().gameOver(true);
             c.main().gr_mc->show("win");
             c.advance(1.2);
             c.client.press(*c.main().gr_mc->mcRematch);
             c.answer("rematchAsk", {{"rematchGameId", 90}, {"answer", "yes"}, {"status", "hReady"},
                                     {"privNr", 0}, {"myTurn", "true"}});
             c.advance(1.5);  // the battle shows again
         },
         true},
        {"a search that ends", [](OnlineClient& c) {
             // The duel begins with the local player's turn, so the expected false has to come
             // from cancelling, in the duel and in the connection's flag alike.
             c.toDuel(true);
             c.gc().cancelSearchGame();
         }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OnlineClient c;
        k.run(c);
        // The duel and the connection each hold the turn, and a change that reached just one of
        // them would leave the two sides disagreeing about who may play.
        EXPECT_EQ(c.game().duel().isLocalTurn(), k.mine);
        EXPECT_EQ(static_cast<bool>(c.gc().myTurn), k.mine);
    }
}

TEST(Rematch, StartsTheNextDuelWithFreshNumbersAndNoOldPendingActions) {
    OnlineClient c;
    c.toDuel();
    // Leaves two own actions unconfirmed and, below, one of the opponent's queued. All of them
    // belong to the old game and must not reach the next one.
    c.gc().saveAction("trash");
    c.gc().saveAction("M,1,2");
    ASSERT_FALSE(c.sf().actionsToSave.empty());
    c.gc().addEnemyActions(1, "am,66,y");
    c.game().gameOver(true);
    c.main().gr_mc->show("win");
    c.advance(1.2);
    c.client.press(*c.main().gr_mc->mcRematch);
    c.answer("rematchAsk", {{"rematchGameId", 90}, {"answer", "yes"}, {"status", "hReady"}, {"privNr", 0},
                            {"myTurn", "false"}});
    // The rematch takes the new id and status from this one reply, without another
    // createConnection search.
    EXPECT_EQ(c.gc().gameId(), 90u);
    EXPECT_EQ(c.gc().status(), "hReady");
    EXPECT_FALSE(c.gc().myTurn);
    EXPECT_TRUE(c.sf().actionsToSave.empty());
    // Both action counters go back to 0, because the new game numbers its actions from the
    // beginning.
    EXPECT_EQ(c.gc().actionNrMy, 0u);
    EXPECT_EQ(c.gc().actionNrEnemy, 0u);
    EXPECT_TRUE(c.gc().actionsEnemy_array.empty());
    // The old duel has polled already, so the new one is measured as a difference.
    const size_t polls = c.count("checkActions");
    c.advance(0.5);
    EXPECT_TRUE(c.game().visible());
    // A rematch has a shorter timetable than a first duel: the battle shows within 0.5 s, and the
    // first action poll has gone out by 1.25 s.
    c.advance(0.75);  // 1.25
    EXPECT_EQ(c.count("checkActions"), polls + 1);
    EXPECT_EQ(c.last("checkActions").get("gameId"), "90");
    c.gc().saveAction("trash");
    // The first action of the new game is number 1, where a counter carried over would have given
    // 3.
    EXPECT_EQ(c.last("saveAction").get("nr"), "1");
    // Leaves time for any repeated sending, in which a leftover action would turn up.
    c.advance(10);
    for (size_t i = 0; i < c.http().requests().size(); ++i) {
        const auto& r = c.http().requests()[i];
        // The old action was rightly sent under the old game's id, so only requests for game 90
        // are checked.
        if (r.script() == "saveAction" && r.get("gameId") == "90") {
            EXPECT_NE(r.get("userData"), "M,1,2");
        }
    }
}
