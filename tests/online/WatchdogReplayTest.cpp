// The replay loop of the opponent's actions and the two watchdogs of a duel, on the virtual clock.
#include "OnlineFixture.hpp"

#include <gtest/gtest.h>

using kvtest::OnlineClient;
using nlohmann::json;

// --- connection lost

TEST(ConnectionLostWatchdog, FiresWhenTheServerStaysSilentForItsDelay) {
    OnlineClient c;
    c.toDuel();
    c.answer("checkActions", {{"firstEnemyActionNr", 0}});
    c.advance(40);  // the set-up answers its questions by time (restarting the countdown) and waits
    ASSERT_FALSE(c.game().isGameOver);
    ASSERT_FALSE(c.http().openRequests("checkActions").empty());
    c.answer(c.http().openRequests("checkActions").back(), {{"firstEnemyActionNr", 0}});  // the last sign of life
    // The fourth bootstrap delay, 65 s, is the countdown, and 64.875 s and then 0.25 s straddle
    // it. Polls that go unanswered meanwhile do not restart it.
    c.advance(64.875);
    EXPECT_FALSE(c.game().isGameOver);
    c.advance(0.25);
    EXPECT_TRUE(c.game().isGameOver);
    EXPECT_EQ(c.dialog(), "connectionLost");
}

TEST(ConnectionLostWatchdog, DoesNotFireWhileRepliesKeepComing) {
    OnlineClient c;
    c.toDuel();
    c.answerPollsQuietly();
    // The responder covers only later polls, so the one already open is answered by hand. 200 s is
    // more than three countdowns of 65 s.
    c.answer("checkActions", {{"firstEnemyActionNr", 0}});
    c.advance(200);
    EXPECT_FALSE(c.game().isGameOver) << c.dialog();
}

TEST(ConnectionLostWatchdog, AConfirmedActionCountsAsASignOfLife) {
    OnlineClient c;
    c.gc().setDelays("5#60#60#20");  // polls rarer than the countdown
    c.toDuel();
    c.answer("checkActions", {{"firstEnemyActionNr", 0}});
    // The countdown is 20 s here. Five steps of 15 s add up to 75 s, so the duel survives only if
    // the confirmed actions restart it; 20 s of silence then end it.
    for (int i = 0; i < 5; ++i) {
        c.advance(15);
        c.gc().saveAction("V,3");
        c.answer("saveAction", {{"nr", c.gc().actionNrMy}, {"action", "V,3"}});
    }
    EXPECT_FALSE(c.game().isGameOver);
    c.advance(20);
    EXPECT_TRUE(c.game().isGameOver);
}

TEST(ConnectionLostWatchdog, StoppedByGameOverAndNotArmedOnAHiddenBattle) {
    OnlineClient c;
    c.toDuel();
    c.answer("checkActions", {{"firstEnemyActionNr", 0}});
    c.game().gameOver(true);
    // With the dialog hidden, one that shows up later would prove that the countdown still ran.
    c.main().info_mc->hide();
    c.advance(100);
    EXPECT_EQ(c.dialog(), "");
    OnlineClient d;
    d.gc().clearConnectionInfo();  // battle hidden
    d.advance(100);
    EXPECT_EQ(d.dialog(), "");
}

// --- server error (no turn change)

TEST(ServerErrorWatchdog, FiresTwoAndAHalfRoundsAfterTheLastTurnChange) {
    OnlineClient c;
    c.toDuel();
    c.answerPollsQuietly();
    c.answer("checkActions", {{"firstEnemyActionNr", 0}});
    // Assigning myTurn starts a countdown of 150 s. This one would end at 150 s; the change at 100
    // s moves the end to 250 s. Polls are answered throughout, or the 65 s connection watchdog
    // would end the duel first.
    c.gc().myTurn = false;  // a turn change
    c.advance(100);
    c.gc().myTurn = true;   // another: the countdown starts again
    c.advance(149.875);
    EXPECT_FALSE(c.game().isGameOver);
    c.advance(0.25);
    EXPECT_TRUE(c.game().isGameOver);
    EXPECT_EQ(c.dialog(), "serverError");
    EXPECT_FALSE(c.main().gr_mc->rematchPossible);
}

TEST(ServerErrorWatchdog, ClearedByTheResultScreenAndSilentAfterTheGameOver) {
    for (bool clear : {true, false}) {
        OnlineClient c;
        c.toDuel();
        c.answerPollsQuietly();
        c.answer("checkActions", {{"firstEnemyActionNr", 0}});
        c.gc().myTurn = true;
        c.game().gameOver(true);  // cancelAll leaves this countdown alone
        c.main().info_mc->hide();
        // Without the clear, the countdown runs out within the 200 s and must then show nothing,
        // because the game is over.
        if (clear) c.gc().clearServerError();
        c.advance(200);
        EXPECT_EQ(c.dialog(), "") << clear;
    }
}

TEST(ServerErrorWatchdog, NotArmedOutsideADuel) {
    OnlineClient c;
    c.game().setVisible(true);
    c.gc().myTurn = true;  // game id 0: no duel
    c.advance(200);
    EXPECT_FALSE(c.game().isGameOver);
}

// --- replay loop

TEST(ReplayLoop, TakesOneActionAtATimeWithItsPause) {
    OnlineClient c;
    c.toDuel();  // the loop runs from 4.6 s
    c.answerPollsQuietly();
    // An unknown form must still leave the queue, or it would block the actions behind it. In the
    // ac action only the first two | separate parts, so the name after the fourth comma keeps its
    // own.
    c.gc().addEnemyActions(1, "am,66,y#unknownForm#ac|a1,a2|1,2,3,4,Ala|ma|kota");
    ASSERT_EQ(c.gc().actionsEnemy_array.size(), 3u);
    c.advance(1.0);  // the step that wakes within the second takes the first action
    EXPECT_EQ(c.gc().actionsEnemy_array.size(), 2u);
    EXPECT_EQ(c.game().proposeEnemyMorale, 66u);
    EXPECT_TRUE(c.game().isEnemyQS);
    EXPECT_EQ(c.gc().timeDelayed, 1.1);
    c.advance(1.125);
    EXPECT_EQ(c.gc().actionsEnemy_array.size(), 1u) << "the refused form left the queue";
    EXPECT_EQ(c.gc().timeDelayed, 1.0);
    c.advance(1.0);
    EXPECT_TRUE(c.gc().actionsEnemy_array.empty());
    EXPECT_TRUE(c.gc().isEnemyAC);
    const std::vector<std::string> look{"1", "2", "3", "4", "Ala|ma|kota"};
    EXPECT_EQ(c.gc().enemySzalik_array, look) << "a | in the deck name survives";
}

TEST(ReplayLoop, WithAnEmptyQueueItWakesEverySecond) {
    OnlineClient c;
    c.toDuel();
    c.answerPollsQuietly();
    // The loop last woke about 0.1 s before toDuel() ended, so its next step is 0.9 s away: still
    // ahead at 0.3 + 0.5 = 0.8 s, past at 1.3 s. Queueing an action does not wake it early.
    c.advance(0.3);
    c.gc().addEnemyActions(1, "am,33,n");
    c.advance(0.5);
    EXPECT_EQ(c.game().proposeEnemyMorale, 0u);
    c.advance(0.5);
    EXPECT_EQ(c.game().proposeEnemyMorale, 33u);
}

TEST(ReplayLoop, ExtendDelayPostponesTheNextStepToFourSeconds) {
    OnlineClient c;
    c.toDuel();
    c.answerPollsQuietly();
    // The pending step is replaced by one 4 s from now, so the usual one-second wake-ups must not
    // happen in between.
    c.gc().extendDelay();
    c.gc().addEnemyActions(1, "am,66,n");
    c.advance(3.875);
    EXPECT_EQ(c.game().proposeEnemyMorale, 0u);
    c.advance(0.25);
    EXPECT_EQ(c.game().proposeEnemyMorale, 66u);
}

TEST(ReplayLoop, StopsAtTheGameOver) {
    OnlineClient c;
    c.toDuel();
    c.answerPollsQuietly();
    c.game().gameOver(true);
    // Queueing still works after the end; with the loop stopped, the action simply stays.
    c.gc().addEnemyActions(1, "am,66,n");
    c.advance(10);
    EXPECT_EQ(c.gc().actionsEnemy_array.size(), 1u);
}
