// Movement points: the grants, charges, what the scarf shows by whose turn it is, the slide-ins and
// the no-internet warning.
#include "WidgetFixture.hpp"

#include "home/McSzalik.hpp"

#include <gtest/gtest.h>

using kvtest::WidgetClient;

namespace {

// The text the scarf ends on once the name slide is over.
std::string scarfText(WidgetClient& c, McPoints& p) {
    // A text change takes about 0.55 s, 0.3 s until the new text is in place and 0.25 s to slide
    // it in, so 0.6 s reads the final text. Callers that go on use this as a clock step too.
    c.advance(0.6);
    return p.mcSzalik->name_txt->text();
}

}  // namespace

// The texts read points left / points of the turn. A quick start begins at 10 instead of 1. An own
// e8 lifts the grant to 20, and when it is gone the next one falls to the cap: 20 + 1 is cut to
// 16, not taken back to the 2 that the count had been heading for.
TEST(McPoints, GrantsOneMoreEachTurnUpTo16AndTwentyWithE8) {
    struct Row {
        const char* name;
        bool isQS;
        std::vector<bool> e8;  // an own e8 on the board at each grant
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {"normal start", false, {false, false, false}, {"1/1", "2/2", "3/3"}},
        {"quick start", true, {false, false}, {"10/10", "11/11"}},
        {"boss and after", false, {false, true, true, false}, {"1/1", "20/20", "20/20", "16/16"}},
        {"cap", true, {false, false, false, false, false, false, false, false}, {"10/10", "11/11", "12/12", "13/13", "14/14", "15/15", "16/16", "16/16"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WidgetClient c;
        McPoints& p = *c.game().points_mc;
        c.gc().myTurn = true;
        p.show(r.isQS);
        for (size_t i = 0; i < r.e8.size(); ++i) {
            std::shared_ptr<McMini> boss;
            if (r.e8[i]) boss = c.put("e8", 10);
            c.put("e8", 2, true);  // the opponent's boss does not count for the own bar
            p.newTurnPoints();
            EXPECT_EQ(p.isBoss, r.e8[i]);
            EXPECT_EQ(scarfText(c, p), r.texts[i]);
            // Field 10 is cleared after each grant, so the next one finds an own e8 there just
            // when its own entry puts one down.
            if (boss) c.game().fields_array[10]->vacate(McField::Slot::Piece);
        }
    }
}

// The same rule seen from the other side: with the own e8 alone on the board this bar gets the
// normal first grant of 1, and the opponent's e8 then lifts it to 20.
TEST(McPoints, OpponentBarLooksForTheOpponentsE8) {
    WidgetClient c;
    McPoints& p = *c.game().pointsEnemy_mc;
    c.gc().myTurn = false;
    p.show();
    c.put("e8", 9);  // own
    p.newTurnPoints();
    EXPECT_EQ(p.pointsTurn, 1u);
    c.put("e8", 3, true);
    p.newTurnPoints();
    EXPECT_EQ(p.pointsTurn, 20u);
}

TEST(McPoints, ChargesNeverGoBelowZero) {
    WidgetClient c;
    McPoints& p = *c.game().points_mc;
    c.gc().myTurn = true;
    p.show(true);
    p.newTurnPoints();  // 10/10
    // Lets the slide started by the grant finish. Otherwise the tween check below would see that
    // one and not what reducePoints(0) does.
    c.advance(1);
    p.reducePoints(0);  // a card for 0 points: nothing moves
    EXPECT_FALSE(c.client.sched.isTweening(p.mcSzalik->name_txt.get()));
    p.reducePoints(7);
    EXPECT_EQ(scarfText(c, p), "3/10");
    // The points are unsigned, so taking 5 from the 3 left without a limit would wrap to a huge
    // number instead of stopping at 0. The turn's 10 stays in the text.
    p.reducePoints(5);  // a replayed cost above what is left
    EXPECT_EQ(p.points, 0u);
    EXPECT_EQ(scarfText(c, p), "0/10");
}

// The deck name comes back with a real charge while the other side is on turn. A charge of 0
// leaves the text alone, so the grant's "1/1" stays even then. For the enemy bar the meaning of
// myTurn is reversed.
TEST(McPoints, ScarfShowsTheDeckNameWhileItsSideIsNotOnTurn) {
    struct Row { bool enemyBar; bool myTurn; unsigned spend; bool showsName; };
    const Row rows[] = {
        {false, false, 1, true},  {false, true, 1, false}, {false, false, 0, false},
        {true, true, 1, true},    {true, false, 1, false}, {true, true, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.enemyBar << r.myTurn << r.spend);
        WidgetClient c;
        c.main().so->setName(0, "EKIPA");
        c.gc().nrDeck = 0;
        // The opponent's deck name is the last of the five entries.
        c.gc().enemySzalik_array = {"2", "3", "4", "5", "WROGOWIE"};
        McPoints& p = r.enemyBar ? *c.game().pointsEnemy_mc : *c.game().points_mc;
        c.gc().myTurn = r.myTurn;
        p.show();
        p.newTurnPoints();  // 1/1
        p.reducePoints(r.spend);
        const std::string name = r.enemyBar ? "WROGOWIE" : "EKIPA";
        EXPECT_EQ(p.szalikName, name);
        EXPECT_EQ(scarfText(c, p), r.showsName ? name : (r.spend ? "0/1" : "1/1"));
    }
}

// The text is swapped between the two halves of the slide: the old one leaves to the left, and the
// new one is set to the right of the middle before it moves in.
TEST(McPoints, NameSlidesOutAndBackIn) {
    WidgetClient c;
    McPoints& p = *c.game().points_mc;
    c.gc().myTurn = true;
    p.show();
    rt::TextField& name = *p.mcSzalik->name_txt;
    const std::string before = name.text();
    p.newTurnPoints();
    c.advance(0.2);
    EXPECT_EQ(name.text(), before);  // still leaving
    EXPECT_LT(name.x(), -150);
    c.advance(0.1);
    EXPECT_EQ(name.text(), "1/1");
    EXPECT_GT(name.x(), 0);  // coming in from the right
    c.advance(0.25);
    // The width of the box may differ with the text, so the middle of the box is compared and not
    // its left edge.
    EXPECT_NEAR(name.x() + name.boxWidth() / 2, 2, 1e-6);  // centred again
}

// The own bar comes up from y 1224 to 880 and waits longer when the player begins, 4.0 s against
// 2.6 s. The enemy bar comes down from -200 to 176.
TEST(McPoints, BarsSlideInAfterTheirDelays) {
    struct Row { const char* bar; bool myTurn; double wait; double from, to; };
    const Row rows[] = {{"mcPoints", true, 4.0, 1224, 880}, {"mcPoints", false, 2.6, 1224, 880},
                        {"mcPointsEnemy", true, 2.0, -200, 176}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.bar << r.myTurn);
        WidgetClient c;
        McPoints& p = std::string(r.bar) == "mcPoints" ? *c.game().points_mc : *c.game().pointsEnemy_mc;
        c.gc().myTurn = r.myTurn;
        p.show();
        // Looking 0.05 s before and 0.05 s after the delay pins the moment the bar appears to
        // within a tenth of a second.
        c.advance(r.wait - 0.05);
        EXPECT_FALSE(p.visible());
        EXPECT_EQ(p.y(), r.from);
        c.advance(0.1);
        EXPECT_TRUE(p.visible());
        c.advance(0.6);
        EXPECT_EQ(p.y(), r.to);
    }
}

TEST(McPoints, InternetWarningAppearsTwelveSecondsAfterAPollWithoutReply) {
    WidgetClient c(1);
    McPoints& p = *c.game().points_mc;
    p.show();
    p.internetProblem(true);
    EXPECT_EQ(p.internet_txt->text(), "BRAK POŁĄCZENIA Z INTERNETEM!");
    c.advance(11.9);
    EXPECT_EQ(p.internet_txt->alpha(), 0.0);
    p.internetProblem(true);  // the next poll: already on, the countdown goes on
    // 11.9 + 0.15 is 12.05 s since the first call, but 0.15 s since the second. The warning can
    // show here just because the repeated call did not restart the countdown.
    c.advance(0.15);
    EXPECT_EQ(p.internet_txt->alpha(), 1.0);
    p.internetProblem(false);  // a reply
    EXPECT_EQ(p.internet_txt->alpha(), 0.0);

    p.internetProblem(true);
    c.advance(11.9);
    p.internetProblem(false);  // a reply at 11.9 s
    // 16.9 s after the call, well past the twelve seconds, so a countdown that the reply had
    // failed to cancel would show by now.
    c.advance(5);
    EXPECT_EQ(p.internet_txt->alpha(), 0.0);
}

TEST(McPoints, ShowClearsAWarningLeftFromTheLastDuel) {
    WidgetClient c(2);
    McPoints& p = *c.game().points_mc;
    p.show();
    p.internetProblem(true);
    c.advance(13);
    ASSERT_EQ(p.internet_txt->alpha(), 1.0);
    // show() has to clear the flag as well as the text. With the flag left on, the next
    // internetProblem(true) would count as a repeat and start no countdown.
    p.show();
    EXPECT_FALSE(p.isInternetProblem);
    EXPECT_EQ(p.internet_txt->alpha(), 0.0);
    p.internetProblem(true);  // the next duel's first poll starts a fresh countdown
    EXPECT_EQ(p.internet_txt->text(), "NO INTERNET CONNECTION!");
    c.advance(11.9);
    EXPECT_EQ(p.internet_txt->alpha(), 0.0);
}

// This bar skips the slide-in delay: without any clock step it is visible, and show() has made the
// first grant itself, with no call to newTurnPoints. Its scarf name is fixed and not taken from a
// deck.
TEST(McPoints, TutorialBarGrantsAtOnceWithTheTutorialScarf) {
    WidgetClient c;
    auto bar = std::make_shared<McPoints>(c.main(), "mcPointsTutorial");
    McPoints& p = *bar;
    p.show();
    EXPECT_TRUE(p.visible());
    EXPECT_EQ(p.pointsTurn, 1u);
    EXPECT_EQ(p.szalikName, "WPROWADZENIE");
    EXPECT_EQ(p.time_txt->text(), "TIME!");
}
