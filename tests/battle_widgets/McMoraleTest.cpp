// The morale counter: gains up to the cap and their "MADD" action, losses to 0 and the end of the
// battle, the markers, and the amount of a received gain.
#include "WidgetFixture.hpp"

#include <gtest/gtest.h>

#include <climits>

using kvtest::WidgetClient;

TEST(McMorale, GainAtTheCapStillShowsAndSendsTheAmountAsked) {
    WidgetClient c;
    McMorale& own = *c.game().morale_mc;
    own.reset(c.main(), 33);
    own.add(10);
    EXPECT_EQ(own.morale, 33);
    EXPECT_TRUE(own.mcAdd->visible());
    EXPECT_EQ(own.add_txt->text(), "+10");
    EXPECT_EQ(c.sentCount("MADD,10"), 1u);
    c.advance(2);
    EXPECT_EQ(own.morale_txt->text(), "33");
    EXPECT_FALSE(own.mcAdd->visible());
}

TEST(McMorale, OnlyTheOwnCounterSendsGains) {
    WidgetClient c;
    McMorale& enemy = *c.game().moraleEnemy_mc;
    enemy.reset(c.main(), 66, true);
    enemy.reduce(20);
    enemy.add(5);
    EXPECT_EQ(enemy.morale, 51);
    enemy.add(100);  // a received gain at the cap changes nothing more
    EXPECT_EQ(enemy.morale, 66);
    EXPECT_TRUE(c.sent().empty());
}

TEST(McMorale, GainsAreCappedWithoutOverflow) {
    WidgetClient c;
    McMorale& own = *c.game().morale_mc;
    own.reset(c.main(), 99);
    own.reduce(50);
    own.add(UINT_MAX);
    EXPECT_EQ(own.morale, 99);
    own.reduce(UINT_MAX);
    EXPECT_EQ(own.morale, 0);
}

TEST(McMorale, GivingUpFromAnyStartEndsTheBattle) {
    for (unsigned start : {33u, 49u, 66u, 83u, 99u}) {
        SCOPED_TRACE(start);
        WidgetClient c;
        McMorale& own = *c.game().morale_mc;
        own.reset(c.main(), start);
        own.reduce(99);
        EXPECT_EQ(own.morale, 0);
        EXPECT_TRUE(c.game().isGameOver);
        EXPECT_TRUE(own.mcSub->visible());
        EXPECT_EQ(own.sub_txt->text(), "-99");
        c.advance(2);
        EXPECT_EQ(own.morale_txt->text(), "0");
    }
}

TEST(McMorale, NumberEndsOnTheValueAfterQuickChanges) {
    WidgetClient c;
    McMorale& own = *c.game().morale_mc;
    own.reset(c.main(), 66);
    own.reduce(10);
    c.advance(0.5);  // the number is shrinking
    own.reduce(4);
    c.advance(0.3);
    EXPECT_EQ(own.morale_txt->text(), "66");  // not yet shown
    c.advance(2);
    EXPECT_EQ(own.morale_txt->text(), "52");
    EXPECT_NEAR(own.morale_txt->parent()->scaleX(), 1.0, 1e-9);
}

TEST(McMorale, MarkersRiseThenSlideAway) {
    WidgetClient c;
    McMorale& own = *c.game().morale_mc;
    own.reduce(3);
    EXPECT_EQ(own.mcSub->x(), 0);
    EXPECT_EQ(own.mcSub->y(), -32);
    c.advance(0.5);
    EXPECT_EQ(own.mcSub->y(), -76);
    c.advance(1.3);
    EXPECT_EQ(own.mcSub->x(), -60);
    EXPECT_FALSE(own.mcSub->visible());
    own.add(2);
    EXPECT_EQ(own.mcAdd->x(), 30);
}

TEST(McMorale, ReceivedAmountIsAPlainNonNegativeNumber) {
    struct Row { const char* text; std::optional<unsigned> amount; };
    const Row rows[] = {{"5", 5u},      {"0", 0u},       {"999", 999u}, {"-3", std::nullopt},
                        {"12a", std::nullopt}, {"", std::nullopt}, {" 5", std::nullopt}, {"+5", std::nullopt},
                        {"4294967301", std::nullopt}, {"1000", std::nullopt}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(McMorale::parseAmount(r.text), r.amount);
    }
}
