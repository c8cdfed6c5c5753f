// The morale counter: gains up to the cap and their "MADD" action, losses to 0 and the end of the
// battle, the markers, and the amount of a received gain.
#include "WidgetFixture.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using kvtest::WidgetClient;

TEST(McMorale, AGainShowsTheAmountAskedAndSendsWhatTheCapLetThrough) {
    struct Case {
        unsigned lost;  // below the cap before the gain
        const char* sent;
        int after;
    } cases[] = {{0, "MADD,0", 33}, {3, "MADD,3", 33}, {10, "MADD,10", 33}, {25, "MADD,10", 18}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lost);
        WidgetClient c;
        McMorale& own = *c.game().morale_mc;
        own.reset(c.main(), 33);
        own.reduce(k.lost);
        own.add(10);
        EXPECT_EQ(own.morale, k.after);
        EXPECT_TRUE(own.mcAdd->visible());
        EXPECT_EQ(own.add_txt->text(), "+10");
        EXPECT_EQ(c.sentCount(k.sent), 1u);
        c.advance(2);
        EXPECT_EQ(own.morale_txt->text(), std::to_string(k.after));
        EXPECT_FALSE(own.mcAdd->visible());
    }
}

TEST(McMorale, OnlyTheOwnCounterSendsGains) {
    WidgetClient c;
    McMorale& enemy = *c.game().moraleEnemy_mc;
    enemy.reset(c.main(), 66, true);
    enemy.reduce(20);
    enemy.add(5);
    EXPECT_EQ(enemy.morale, 51);
    EXPECT_TRUE(c.sent().empty());
}

// The gaining device caps a gain where its own losses stand; the other device works out those
// losses itself and may have them before or after the gain arrives. Both must end on one number.
TEST(McMorale, BothDevicesAgreeWhateverOrderLossesAndAGainNearTheCapComeIn) {
    struct Case {
        const char* name;
        unsigned lostBefore;
        std::string sender, receiver;  // steps in order on each device: 'g' a gain of 10, 'l' a loss of 5
    } cases[] = {
        {"loss then gain at the cap, replayed gain first", 0, "lg", "gl"},
        {"gain at the cap then loss, replayed loss first", 0, "gl", "lg"},
        {"two losses around a gain, replayed after both", 4, "lgl", "llg"},
        {"gain in the middle, replayed first", 2, "lgl", "gll"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WidgetClient c;
        McMorale& sender = *c.game().morale_mc;  // the gaining side's own counter
        McMorale& view = *c.game().moraleEnemy_mc;  // the same side as the other device shows it
        sender.reset(c.main(), 33);
        view.reset(c.main(), 33, true);
        sender.reduce(k.lostBefore);
        view.reduce(k.lostBefore);
        for (char s : k.sender) s == 'g' ? sender.add(10) : sender.reduce(5);
        ASSERT_EQ(c.sent().size(), 1u);
        const std::string madd = c.sent().front();
        ASSERT_TRUE(madd.starts_with("MADD,"));
        const unsigned carried = *McMorale::parseAmount(madd.substr(5));
        for (char s : k.receiver) s == 'g' ? view.add(carried) : view.reduce(5);
        EXPECT_EQ(view.morale, sender.morale);
        EXPECT_LE(sender.morale, 33);
    }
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
