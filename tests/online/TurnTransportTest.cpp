// Own turn actions out (numbering, pending list, resend, confirmation) and the opponent's in
// (the poll, its notices, strict number order).
#include "OnlineFixture.hpp"

#include "battle/McMan.hpp"
#include "core/McBtn.hpp"
#include "online/PendingActions.hpp"

#include <gtest/gtest.h>

using kvtest::OnlineClient;
using nlohmann::json;

TEST(PendingActionsList, EntriesReadBackWholeAndNeverTwice) {
    // An entry has the form "#number=text". Adding the same pair twice keeps one entry, so three
    // calls leave two.
    PendingActions p;
    p.add(1, "M,1,2");
    p.add(1, "M,1,2");
    p.add(12345, "P,a1,3");
    EXPECT_EQ(p.size(), 2u);
    ASSERT_TRUE(PendingActions::read(p.entries()[1]));
    EXPECT_EQ(PendingActions::read(p.entries()[1])->nr, 12345u) << "numbers above 9999 read whole";
    // The number ends at the first =, so a later = stays in the text. An entry without the # or
    // without digits is refused.
    EXPECT_EQ(PendingActions::read("#7=ac|a1|1,1,1,1,x=y")->text, "ac|a1|1,1,1,1,x=y");
    EXPECT_FALSE(PendingActions::read("7=M"));
    EXPECT_FALSE(PendingActions::read("#=M"));
    EXPECT_EQ(p.remove(1, "M,1,3"), 0u);
    EXPECT_EQ(p.remove(1, "M,1,2"), 1u);
    EXPECT_EQ(p.oldest()->nr, 12345u);
}

TEST(SaveAction, NumbersFromOneAndSendsTheFields) {
    OnlineClient c;
    c.toDuel(true, 41);
    c.so().setSId("PL0001");
    c.gc().saveAction("M,12,8");
    auto& r = c.last("saveAction");
    EXPECT_EQ(r.get("nr"), "1");
    EXPECT_EQ(r.get("gameId"), "41");
    EXPECT_EQ(r.get("sId"), "PL0001");
    EXPECT_EQ(r.get("userData"), "M,12,8");
    // confirmData encrypts the action followed directly by the game id: "M,12,8" and 41 give
    // "M,12,841".
    EXPECT_EQ(c.main().ccNew->decrypt(r.get("confirmData")), "M,12,841");
    c.gc().saveAction("trash");
    EXPECT_EQ(c.last("saveAction").get("nr"), "2");
    EXPECT_EQ(c.sf().actionsToSave.size(), 2u);
}

// # separates the actions of a batch and = ends the number of an entry, so each becomes _ before
// sending. Left in, the "#giveUp=x" after the deck name would split off as an action of its own.
// Commas and | stay.
TEST(SaveAction, FramingCharactersNeverTravelInsideAnAction) {
    OnlineClient c;
    c.toDuel();
    c.gc().saveAction("ac|a1,a2|1,2,3,4,Ala#giveUp=x");
    EXPECT_EQ(c.last("saveAction").get("userData"), "ac|a1,a2|1,2,3,4,Ala_giveUp_x");
}

// The posts go out at 0 s and 0.5 s. The reply rule drops the first echo, so action 1 stays
// pending although its reply came; the second echo confirms action 2. The resend is timed from the
// latest post, at 0.5 + 2 = 2.5 s, and repeats number 1 with its text so that the echo can match
// the entry.
TEST(SaveAction, AQuickPairIsConfirmedOneByOneThroughTheResend) {
    OnlineClient c;
    c.toDuel();
    c.gc().saveAction("M,1,2");
    const size_t first = *c.http().last("saveAction");
    c.advance(0.5);
    c.gc().saveAction("M,2,3");
    const size_t second = *c.http().last("saveAction");
    c.answer(first, {{"nr", 1}, {"action", "M,1,2"}});  // stale: a newer saveAction went out
    c.answer(second, {{"nr", "2"}, {"action", "M,2,3"}});
    ASSERT_EQ(c.sf().actionsToSave.size(), 1u);
    EXPECT_EQ(c.sf().actionsToSave.oldest()->nr, 1u);
    c.advance(1.875);
    EXPECT_EQ(c.count("saveAction"), 2u);
    c.advance(0.125);  // delayReSave after the second post
    ASSERT_EQ(c.count("saveAction"), 3u);
    EXPECT_EQ(c.last("saveAction").get("nr"), "1");
    EXPECT_EQ(c.last("saveAction").get("userData"), "M,1,2");
    c.answer("saveAction", {{"nr", 1}, {"action", "M,1,2"}});
    EXPECT_TRUE(c.sf().actionsToSave.empty());
    c.advance(10);
    EXPECT_EQ(c.count("saveAction"), 3u) << "nothing left to resend";
}

// answer() adds a matching token and stamp, so each reply passes the reply rule and only the echo
// decides. An entry is confirmed when number and text both equal the pending 1 and "F,4,9";
// otherwise it stays and goes out again after 2 s.
TEST(SaveAction, EchoesThatDifferConfirmNothing) {
    struct Case {
        const char* what;
        json echo;
    } cases[] = {
        {"another number", {{"nr", 2}, {"action", "F,4,9"}}},
        {"another text", {{"nr", 1}, {"action", "F,4,8"}}},
        {"no action", {{"nr", 1}}},
        {"empty action", {{"nr", 1}, {"action", ""}}},
        {"number as garbage", {{"nr", "x"}, {"action", "F,4,9"}}},
    };
    for (const auto& k : cases) {
        OnlineClient c;
        c.toDuel();
        c.gc().saveAction("F,4,9");
        c.answer("saveAction", k.echo);
        EXPECT_EQ(c.sf().actionsToSave.size(), 1u) << k.what;
        c.advance(2);
        EXPECT_EQ(c.count("saveAction"), 2u) << k.what << ": resent";
    }
}

TEST(SaveAction, PendingActionsOutliveTheBattleUntilTheNextSearch) {
    OnlineClient c;
    c.toDuel();
    c.gc().saveAction("giveUp");
    c.game().gameOver(true);
    c.advance(6);
    // One post plus resends at 2, 4 and 6 s make four. The end of the battle must not stop them,
    // or a lost "giveUp" would not be repeated. A new search empties the list, so old actions do
    // not enter the next duel.
    EXPECT_EQ(c.count("saveAction"), 4u) << "resent every 2 s after the battle ended";
    c.gc().searchGame();
    c.advance(1);
    EXPECT_TRUE(c.sf().actionsToSave.empty());
    c.advance(6);
    EXPECT_EQ(c.count("saveAction"), 4u);
}

// --- the opponent's actions: the number-order queue

TEST(EnemyQueue, AcceptsOnlyTheNextNumberInOrder) {
    // Pieces are numbered from first on, and a piece is queued only if its number is the last
    // accepted one plus 1. With 3 accepted, "A#B#C" from 3 gives A=3 (skipped), B=4 and C=5. In
    // "A##C" the empty piece 2 ends the batch, so C, being 3, is not taken across the hole.
    struct Case {
        const char* what;
        unsigned lastAccepted;
        unsigned first;
        const char* actions;
        std::vector<std::string> queued;
        unsigned lastAfter;
    } cases[] = {
        {"a batch that continues", 0, 1, "am,66,y#ac|a1|1,1,1,1,x", {"am,66,y", "ac|a1|1,1,1,1,x"}, 2},
        {"an overlap skips what was taken", 3, 3, "A#B#C", {"B", "C"}, 5},
        {"a gap queues nothing", 5, 7, "G#H", {}, 5},
        {"a whole duplicate", 2, 1, "A#B", {}, 2},
        {"a single action", 0, 1, "trash", {"trash"}, 1},
        {"a leading # is part of one action", 0, 1, "#x", {"#x"}, 1},
        {"an empty action uses up no number", 0, 1, "", {}, 0},
        {"an empty piece stops the batch", 0, 1, "A##C", {"A"}, 1},
        {"a trailing separator", 0, 1, "A#B#", {"A", "B"}, 2},
    };
    for (const auto& k : cases) {
        OnlineClient c;
        c.gc().actionNrEnemy = k.lastAccepted;
        c.gc().addEnemyActions(k.first, k.actions);
        EXPECT_EQ(std::vector<std::string>(c.gc().actionsEnemy_array.begin(), c.gc().actionsEnemy_array.end()),
                  k.queued)
            << k.what;
        EXPECT_EQ(c.gc().actionNrEnemy, k.lastAfter) << k.what;
    }
}

TEST(EnemyPoll, AsksFromTheFirstMissingNumberAtTheTurnsRate) {
    OnlineClient c;
    // The second delay, 3 s, is the poll rate in the own turn and the third, 7 s, that in the
    // opponent's.
    c.gc().setDelays("5#3#7");
    c.toDuel(true);
    auto& r = c.last("checkActions");
    EXPECT_EQ(r.get("nr"), "1");
    EXPECT_EQ(r.get("isLeague"), "1");
    EXPECT_EQ(c.main().ccNew->decrypt(r.get("confirmData")), "1" + c.so().sId() + "41");
    c.answer("checkActions", {{"firstEnemyActionNr", 3}, {"enemyActions", "X#Y"}});  // a gap
    c.advance(3);
    EXPECT_EQ(c.last("checkActions").get("nr"), "1") << "during the own turn every 3 s";
    c.answer("checkActions", {{"firstEnemyActionNr", "1"}, {"enemyActions", "am,66,y#ac|a1|1,1,1,1,x"}});
    // The poll already scheduled keeps its 3 s; the slower rate shows from the one after it.
    c.gc().myTurn = false;
    c.advance(3);
    EXPECT_EQ(c.last("checkActions").get("nr"), "3");
    c.answer("checkActions", {{"firstEnemyActionNr", 0}});
    c.advance(6.375);  // the third poll came 0.5 s ago; the next 7 s after it
    EXPECT_EQ(c.count("checkActions"), 3u);
    c.advance(0.25);
    EXPECT_EQ(c.count("checkActions"), 4u) << "during the opponent's turn every 7 s";
}

TEST(EnemyPoll, ADuplicatedReplyQueuesNothingTwice) {
    OnlineClient c;
    c.toDuel();
    auto& r = c.last("checkActions");
    const std::string body = json{{"token", "checkActions"}, {"controlNr", std::stoll(r.get("controlNr"))},
                                  {"firstEnemyActionNr", 1}, {"enemyActions", "am,66,y#trash"}}
                                 .dump();
    // The same body goes straight to the handler. Its stamp is still the latest both times, so the
    // reply rule lets it through twice and the number order has to stop the second copy: the last
    // number is 2, not 4.
    c.sf().resultHandler(body);
    c.sf().resultHandler(body);
    EXPECT_EQ(c.gc().actionNrEnemy, 2u);
    EXPECT_LE(c.gc().actionsEnemy_array.size(), 2u);
}

TEST(EnemyPoll, ConnectionNotices) {
    struct Case {
        const char* what;
        const char* info;
        bool acceptShown;
        bool gameOver;
        bool problemBadge;
    } cases[] = {
        {"own connection lost", "connectionLost", false, true, false},
        {"own connection lost while the accept button shows: ignored", "connectionLost", true, false, false},
        {"opponent gone, also during the set-up", "enemyConnectionLost", true, true, false},
        {"opponent's connection problem", "enemyConnectionProblem", false, false, true},
        {"anything else", "ok", false, false, false},
    };
    for (const auto& k : cases) {
        OnlineClient c;
        c.toDuel();
        c.game().mcAccept->setVisible(k.acceptShown);
        // Notice and action arrive together, which shows whether the action was still taken: a
        // badge or an ignored notice lets number 1 in.
        c.answer("checkActions", {{"info", k.info}, {"firstEnemyActionNr", 1}, {"enemyActions", "am,66,y"}});
        EXPECT_EQ(c.game().isGameOver, k.gameOver) << k.what;
        EXPECT_EQ(c.game().man_mc->isConnectionProblem, k.problemBadge) << k.what;
        // a notice that ends the duel takes the place of the actions
        EXPECT_EQ(c.gc().actionNrEnemy, k.gameOver ? 0u : 1u) << k.what;
    }
}

TEST(EnemyPoll, StopsWhenTheBattleIsOver) {
    OnlineClient c;
    c.toDuel();
    const size_t polls = c.count("checkActions");
    c.game().gameOver(true);
    // At the bootstrap's 5 s rate, 30 s would hold several polls.
    c.advance(30);
    EXPECT_EQ(c.count("checkActions"), polls);
}
