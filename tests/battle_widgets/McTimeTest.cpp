// The turn timer: lengths, idle speeds and give-up, the set-up run, the label and its tick, pause
// and resume, and that a hidden timer never fires.
#include "WidgetFixture.hpp"

#include <gtest/gtest.h>

using kvtest::WidgetClient;

namespace {

bool timedOut(WidgetClient& c, size_t before) { return c.events("endTurn:time out,0") > before; }

}  // namespace

TEST(McTime, TurnLengthFollowsThePointsOfThePreviousTurn) {
    struct Row { unsigned pointsTurn; double seconds; };
    const Row rows[] = {{0, 36}, {1, 36}, {2, 37.6}, {9, 48.8}, {10, 50.4}, {16, 60}, {20, 60}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pointsTurn);
        WidgetClient c;
        c.game().points_mc->pointsTurn = r.pointsTurn;
        c.startOwnTurn();  // the previous run had an action: speed 1
        c.frames(r.seconds - 0.1);
        EXPECT_FALSE(timedOut(c, 0));
        c.frames(0.15);
        EXPECT_TRUE(timedOut(c, 0));
        EXPECT_EQ(c.timer().timeDiv, 1u);
    }
}

TEST(McTime, IdleTurnsRunFasterAndTheThirdGivesUp) {
    // Each row: for every own turn, the second of running time at which the player acts (< 0: idle).
    struct Row {
        const char* name;
        bool setUpIdle;               // the set-up timer ran out
        std::vector<double> actAt;
        std::vector<unsigned> speeds;  // the speed each turn starts at
        bool givesUp;
    };
    const Row rows[] = {
        {"three idle turns", false, {-1, -1, -1}, {1, 3, 6}, true},
        {"an action at speed 6", false, {-1, -1, 2}, {1, 3, 6}, false},
        {"an action resets the climb", false, {-1, 3, -1, -1}, {1, 3, 1, 3}, false},
        {"idle set-up", true, {-1, -1}, {3, 6}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WidgetClient c;
        c.game().points_mc->pointsTurn = 0;  // 36 s turns
        c.timer().show(true, true);
        if (r.setUpIdle) {
            c.frames(40.1);  // the set-up runs out without an action
        } else {
            c.frames(5);
            c.timer().setIsAnyAction(true);  // the set-up's last step was accepted
        }
        c.timer().hide();
        for (size_t t = 0; t < r.actAt.size(); ++t) {
            SCOPED_TRACE(t);
            const size_t before = c.events("endTurn:time out,0");
            c.finish().show();
            c.advance(3.1);  // past the button's block of the last turn end
            c.startOwnTurn(false);
            EXPECT_EQ(c.timer().timeDiv, r.speeds[t]);
            const double length = 36.0 / r.speeds[t];
            if (r.actAt[t] >= 0) {
                c.frames(r.actAt[t] / r.speeds[t]);
                c.timer().setIsAnyAction(true);
                EXPECT_EQ(c.timer().timeDiv, 1u);
                // the rest of the bar runs at normal speed
                const double left = (1.0 - c.timer().used()) * 36.0;
                c.frames(left - 0.1);
                EXPECT_FALSE(timedOut(c, before));
                c.frames(0.2);
            } else {
                c.frames(length - 0.05);
                EXPECT_FALSE(timedOut(c, before));
                c.frames(0.1);
            }
            EXPECT_TRUE(timedOut(c, before));
            c.advance(0.5);
            if (c.game().isGameOver) break;
            c.timer().hide();  // the turn end
        }
        EXPECT_EQ(c.sentCount("giveUp"), r.givesUp ? 1u : 0u);
        EXPECT_EQ(c.game().isGameOver, r.givesUp);
        if (r.givesUp) {
            EXPECT_EQ(c.game().morale_mc->morale, 0);
            EXPECT_EQ(c.events("click:Give up,Time"), 1u);
            // the battle has ended: the delayed turn end sends nothing after "giveUp"
            EXPECT_EQ(c.sent().back(), "giveUp");
        }
    }
}

TEST(McTime, SetUpRunsFortySecondsWithLabelAndTickFromThirtyTwo) {
    WidgetClient c;
    McTime& t = c.timer();
    t.show(true, true);
    c.frames(31.9);
    EXPECT_FALSE(t.isLabelShown());
    EXPECT_EQ(c.plays("timeout"), 0);
    c.frames(0.2);
    EXPECT_TRUE(t.isLabelShown());
    EXPECT_EQ(c.plays("timeout"), 1);
    c.frames(1.0);
    EXPECT_EQ(c.plays("timeout"), 2);
    c.frames(39.9 - 33.1);
    EXPECT_LT(t.used(), 1.0);
    c.frames(0.2);
    EXPECT_EQ(t.used(), 1.0);
}

TEST(McTime, WaitingForTheOpponentDoesNotCount) {
    WidgetClient c;
    McTime& t = c.timer();
    t.show(true, true);
    c.frames(10);
    t.pause();  // waiting for the opponent's proposal
    c.frames(100);
    EXPECT_NEAR(t.used(), 10 * 1.5 / 60, 1e-6);
    t.resume();  // the deck choice, 0.2 s later
    c.frames(30.1);
    EXPECT_LT(t.used(), 1.0);
    c.frames(0.2);
    EXPECT_EQ(t.used(), 1.0);
}

TEST(McTime, TickGoesOnThroughAPausePastEightyPercent) {
    WidgetClient c;
    c.startOwnTurn();
    c.frames(36 * 0.85);
    ASSERT_TRUE(c.timer().isLabelShown());
    c.timer().pause();  // a draw
    EXPECT_EQ(c.finish().status, "off");
    const int first = c.plays("timeout");
    while (c.plays("timeout") == first) c.frames(0.025);  // up to the next tick
    const int before = c.plays("timeout");
    c.frames(3.02);
    EXPECT_TRUE(c.timer().isLabelShown());
    EXPECT_EQ(c.plays("timeout"), before + 3);
    c.timer().resume();
    c.frames(0.3);
    EXPECT_EQ(c.finish().status, "active");
}

TEST(McTime, AnEarlierResumeIsNotCancelledByALaterOne) {
    WidgetClient c;
    c.startOwnTurn();
    McTime& t = c.timer();
    t.pause();
    t.resume(1.0);
    t.resume(3.0);
    c.frames(1.05);
    const double at = t.used();
    c.frames(1.0);
    EXPECT_GT(t.used(), at);  // running after the first resume
    t.pause();                // a pause cancels the pending one
    const double held = t.used();
    c.frames(3.0);
    EXPECT_EQ(t.used(), held);
}

TEST(McTime, HideCancelsTweenResumesAndTicks) {
    struct Row { const char* name; bool paused; double runFor; };
    const Row rows[] = {{"a resume pending", true, 2}, {"ticking past 80 %", false, 31}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WidgetClient c;
        c.startOwnTurn();
        McTime& t = c.timer();
        t.timeDiv = 6;  // a stray time-out here would give the battle up
        c.frames(r.runFor);
        if (r.paused) {
            t.pause();
            t.resume();  // 0.2 s later
        }
        t.hide();
        const int ticks = c.plays("timeout");
        c.frames(120);
        EXPECT_FALSE(t.visible());
        EXPECT_FALSE(t.isLabelShown());
        EXPECT_EQ(c.plays("timeout"), ticks);
        EXPECT_EQ(c.events("endTurn:time out,0"), 0u);
        EXPECT_EQ(c.sentCount("giveUp"), 0u);
        EXPECT_FALSE(c.game().isGameOver);
        // and pause/resume on a hidden bar do nothing
        t.resume(0.1);
        c.frames(1);
        EXPECT_FALSE(t.visible());
    }
}

TEST(McTime, HidingTheBattleScreenStopsEveryWidgetTimer) {
    WidgetClient c;
    McGame& g = c.game();
    c.startOwnTurn();
    c.frames(30);
    c.finish().setInactive();  // a turn end under way
    g.morale_mc->add(3);
    g.points_mc->show();  // slide-ins pending
    g.pointsEnemy_mc->show();
    g.points_mc->internetProblem(true);
    g.hide();
    const int ticks = c.plays("timeout");
    c.frames(120);
    EXPECT_FALSE(c.timer().visible());
    EXPECT_EQ(c.plays("timeout"), ticks);
    EXPECT_FALSE(c.finish().isTurnEnding());  // the turn end never ran
    EXPECT_FALSE(c.finish().blockAfterInactive);
    EXPECT_FALSE(g.points_mc->visible());
    EXPECT_FALSE(g.pointsEnemy_mc->visible());
    EXPECT_EQ(g.points_mc->internet_txt->alpha(), 0.0);
    EXPECT_FALSE(g.mcDisable->visible());
    EXPECT_EQ(g.morale_mc->morale_txt->text(), "66");  // the counter stands at rest, capped
}
