// The end-turn button: presses by pointer on its hit area, the looks, the 3 s block, the time-out
// path and the trash can.
#include "WidgetFixture.hpp"

#include <gtest/gtest.h>

using kvtest::WidgetClient;

namespace {

void pressButton(WidgetClient& c) { c.client.press(*c.finish().mcHit); }

}  // namespace

TEST(McBtnFinish, ShowsInactiveAndTurnsActiveWhenTheTimerResumes) {
    WidgetClient c;
    c.gc().myTurn = true;
    c.finish().show();
    EXPECT_EQ(c.finish().status, "inactive");
    EXPECT_TRUE(c.finish().mcInactive->visible());
    EXPECT_FALSE(c.finish().mcActive->visible());
    c.timer().show();
    c.timer().resume();
    c.advance(0.2);
    EXPECT_EQ(c.finish().status, "active");
    c.advance(1.4);  // shrink of the inactive look, then the elastic grow
    EXPECT_TRUE(c.finish().mcActive->visible());
    EXPECT_FALSE(c.finish().mcInactive->visible());
    EXPECT_DOUBLE_EQ(c.finish().mcActive->scaleX(), 1.0);
}

TEST(McBtnFinish, DoubleTapEndsTheTurnOnce) {
    // The second tap lands on the input blocker (0.1 s) or on the blocked, inactive button (1 s).
    for (double gap : {0.1, 1.0}) {
        SCOPED_TRACE(gap);
        WidgetClient c;
        c.startOwnTurn();
        c.frames(10);
        pressButton(c);
        EXPECT_TRUE(c.finish().isTurnEnding());
        EXPECT_TRUE(c.timer().isAnyAction());
        EXPECT_EQ(c.events("endTurn:by press,16"), 1u);  // 60 x the part of the bar used (10 / 36)
        EXPECT_EQ(c.plays("select"), 1);
        if (gap < 0.3) {
            c.frames(gap);
            pressButton(c);
            c.frames(0.29 - gap);
            EXPECT_TRUE(c.finish().isTurnEnding());  // the turn ends 0.3 s after the first press
            c.frames(0.02);
            EXPECT_FALSE(c.finish().isTurnEnding());
        } else {
            c.frames(0.29);
            EXPECT_TRUE(c.finish().isTurnEnding());
            c.frames(0.02);
            EXPECT_FALSE(c.finish().isTurnEnding());
            c.frames(gap - 0.31);
            pressButton(c);
            EXPECT_FALSE(c.finish().isTurnEnding());
        }
        c.frames(1.0);
        EXPECT_EQ(c.plays("select"), 1);
        EXPECT_EQ(c.events("endTurn:by press,16"), 1u);
        EXPECT_EQ(c.vibrations(), std::vector<long>{50});
        EXPECT_EQ(c.finish().status, "inactive");
    }
}

TEST(McBtnFinish, APressWhileOffIsIgnoredAndWorksAfterTheResume) {
    WidgetClient c;
    c.startOwnTurn();
    c.advance(1.5);
    c.timer().pause();  // a draw
    EXPECT_EQ(c.finish().status, "off");
    pressButton(c);
    EXPECT_FALSE(c.finish().isTurnEnding());
    EXPECT_EQ(c.plays("select"), 0);
    c.timer().resume();
    c.advance(0.25);
    EXPECT_EQ(c.finish().status, "active");
    pressButton(c);
    EXPECT_TRUE(c.finish().isTurnEnding());
    EXPECT_EQ(c.plays("select"), 1);
}

TEST(McBtnFinish, TimeOutEndsTheTurnWithoutSoundOrAction) {
    WidgetClient c;
    c.startOwnTurn();
    c.frames(36.05);
    EXPECT_EQ(c.events("endTurn:time out,0"), 1u);
    EXPECT_EQ(c.plays("select"), 0);
    EXPECT_FALSE(c.timer().isAnyAction());
    EXPECT_EQ(c.vibrations(), std::vector<long>{50});
    EXPECT_TRUE(c.game().mcDisable->visible());
    EXPECT_NEAR(c.game().mcDisable->remaining(), 0.8, 0.06);
    EXPECT_TRUE(c.finish().isTurnEnding());
    c.frames(0.3);
    EXPECT_FALSE(c.finish().isTurnEnding());
    c.frames(0.5);
    EXPECT_FALSE(c.game().mcDisable->visible());
}

TEST(McBtnFinish, TimeOutEndsTheTurnWhateverTheLook) {
    struct Row { const char* name; bool resumed; bool paused; };
    const Row rows[] = {{"never turned active", false, false}, {"left off by a refused change", true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WidgetClient c;
        c.game().startTimeOut = true;
        c.gc().myTurn = true;
        c.finish().show();
        c.timer().setIsAnyAction(true);
        c.timer().show();
        if (r.resumed) {
            c.timer().resume(0);
            c.advance(0.01);
        }
        if (r.paused) {
            c.finish().setOff();
            c.finish().blockAfterInactive = true;  // the resume's setActive is refused
            c.timer().resume(0);
            c.advance(0.01);
            c.finish().blockAfterInactive = false;
            ASSERT_EQ(c.finish().status, "off");
        }
        c.frames(36.1);
        EXPECT_EQ(c.events("endTurn:time out,0"), 1u);
        EXPECT_TRUE(c.finish().isTurnEnding());
    }
}

TEST(McBtnFinish, ChangesDuringTheBlockAreRefused) {
    // After the block a refused turn-on is applied only while the bar still runs (it would else
    // stay off or inactive with the time running).
    for (bool barRuns : {false, true}) {
        SCOPED_TRACE(barRuns);
        WidgetClient c;
        c.startOwnTurn();
        c.advance(2);
        pressButton(c);
        c.advance(0.3);  // the press has ended the turn: the bar is hidden
        if (barRuns) {     // and runs again before the block ends (the next own turn)
            c.gc().myTurn = true;
            c.timer().show();
            c.timer().resume(0.0);
        }
        c.advance(0.7);
        c.finish().setOff();
        c.finish().setActive();
        EXPECT_EQ(c.finish().status, "inactive");
        c.advance(2.1);
        EXPECT_FALSE(c.finish().blockAfterInactive);
        EXPECT_EQ(c.finish().status, barRuns ? "active" : "inactive");
        if (barRuns) continue;
        // the next turn's resume turns it on again
        c.gc().myTurn = true;
        c.timer().show();
        c.timer().resume();
        c.advance(0.25);
        EXPECT_EQ(c.finish().status, "active");
    }
}

TEST(McBtnFinish, NothingChangesAfterTheBattleEnded) {
    WidgetClient c;
    c.startOwnTurn();
    c.advance(2);
    c.game().gameOver(true);
    pressButton(c);
    c.finish().setOff();
    c.finish().setInactive();
    EXPECT_EQ(c.finish().status, "active");
    EXPECT_FALSE(c.finish().isTurnEnding());
}

TEST(McBtnFinish, TrashZoneIsTheCircleOfRadius45) {
    WidgetClient c;
    const McBtnFinish& f = c.finish();
    EXPECT_EQ(f.x(), 716);
    EXPECT_EQ(f.y(), 716);
    EXPECT_TRUE(Jux::isOverTrash(f, 716 + 45, 716));
    EXPECT_TRUE(Jux::isOverTrash(f, 716, 716 - 45));
    EXPECT_FALSE(Jux::isOverTrash(f, 716 + 46, 716));
    EXPECT_FALSE(Jux::isOverTrash(f, 716, 716 + 46));
}

TEST(McBtnFinish, TrashStatesAndOneVibrationOnOpening) {
    WidgetClient c;
    McBtnFinish& f = c.finish();
    f.show();
    struct Step { unsigned mode; bool shown, closed, open; size_t vibrations; };
    const Step steps[] = {
        {1, true, true, false, 0}, {2, true, false, true, 1}, {2, true, false, true, 1},  // moves inside the zone
        {1, true, true, false, 1}, {2, true, false, true, 2}, {0, false, false, false, 2},
    };
    for (const Step& s : steps) {
        f.setTrash(s.mode);
        EXPECT_EQ(f.getTrash(), s.mode);
        EXPECT_EQ(f.mcTrash->visible(), s.shown);
        EXPECT_EQ(f.mcTrash->getChildByName("mcOff")->visible(), s.closed);
        EXPECT_EQ(f.mcTrash->getChildByName("mcOn")->visible(), s.open);
        EXPECT_EQ(c.vibrations().size(), s.vibrations);
    }
    EXPECT_EQ(c.vibrations().back(), 300);
    EXPECT_EQ(f.status, "inactive");  // the can does not change the look
}
