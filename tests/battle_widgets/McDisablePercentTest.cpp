// The input blocker and the hit-chance label of the battle screen.
#include "WidgetFixture.hpp"

#include <gtest/gtest.h>

using kvtest::WidgetClient;

// A new call keeps whichever is longer, the time left or the time asked. With 2.6 s started and
// 0.1 s gone, 2.5 s remain and a call for 0.8 changes nothing; after 2.1 s only 0.5 s remain, so
// the 0.8 wins. hideDisable drops the rest, here 4 s, and the next call counts from zero.
TEST(McDisable, ALongerRunningBlockGoesOn) {
    // a block of `first`, then after `wait` a call of `second`: how long input stays blocked after it
    struct Row { const char* name; double first, wait, second; bool hideBetween; double blockedFor; };
    const Row rows[] = {
        {"2.6 s running, 0.8 asked", 2.6, 0.1, 0.8, false, 2.5},
        {"0.5 s left, 0.8 asked", 2.6, 2.1, 0.8, false, 0.8},
        {"after hideDisable", 5.0, 1.0, 0.8, true, 0.8},
        {"none running", 0.0, 0.0, 1.0, false, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WidgetClient c;
        McGame& g = c.game();
        // A first of 0 stands for no earlier block, so showDisable is not called at all.
        if (r.first > 0) g.showDisable(r.first);
        c.advance(r.wait);
        if (r.hideBetween) {
            g.hideDisable();
            EXPECT_FALSE(g.mcDisable->visible());
        }
        g.showDisable(r.second);
        // Looks 0.05 s before the expected end and 0.05 s after it, which catches a block that is
        // too short as well as one that is too long.
        c.advance(r.blockedFor - 0.05);
        EXPECT_TRUE(g.mcDisable->visible());
        c.advance(0.1);
        EXPECT_FALSE(g.mcDisable->visible());
    }
}

TEST(McDisable, TakesEveryTouchOnTheScreen) {
    WidgetClient c;
    c.startOwnTurn();
    c.game().showDisable(2.6);  // a drawn card's animation
    c.client.press(*c.finish().mcHit);
    EXPECT_FALSE(c.finish().isTurnEnding());
    c.advance(2.7);
    // The same press as before now ends the turn, so it was the blocker that held back the first
    // one and not the button.
    c.client.press(*c.finish().mcHit);
    EXPECT_TRUE(c.finish().isTurnEnding());
}

TEST(McDisable, HoldsOverWhatTheScreenGetsWhileItShows) {
    struct Row { const char* name; bool addAfter; bool raiseAfter; } rows[] = {
        {"a node added after the block began", true, false},
        {"a node brought to the front after it", false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WidgetClient c;
        McGame& g = c.game();
        int presses = 0;
        auto node = std::make_shared<rt::Shape>();
        node->graphics().beginFill(0xff0000);
        node->graphics().drawRect(300, 500, 100, 100);
        node->graphics().endFill();
        node->on(rt::EventType::MouseDown, [&](rt::Event&) { ++presses; });
        // A node added or raised later would normally lie in front and take the press. The blocker
        // has to stay above it in both cases, whichever came last.
        if (!r.addAfter) g.addChild(node);
        g.showDisable(1.0);
        if (r.addAfter) g.addChild(node);
        if (r.raiseAfter) node->bringToFront();
        c.client.pressAt(350, 550);
        EXPECT_EQ(presses, 0);
        c.advance(1.1);  // the block ran out
        c.client.pressAt(350, 550);
        EXPECT_EQ(presses, 1);
        g.showDisable(1.0);
        // Hidden at once with the full second still to run: the press that follows must count
        // without any wait.
        g.hideDisable();
        c.client.pressAt(350, 550);
        EXPECT_EQ(presses, 2);
    }
}

TEST(McPercent, ReadsChanceOrDamage) {
    struct Row {
        const char* name;
        std::string id, weapon;
        unsigned attack;
        bool lucky;
        unsigned from, to;  // fields
        bool shield;
        bool shown;
        std::string text;
        uint32_t tint;
    };
    using P = McPercent;
    // Chance rows show a plain percentage, w14 rows the damage and its share of the attack. With
    // attack 12, 24 is 200% and 5 is 42% (5 / 12 = 0.417, rounded); a shield brings both to 0.
    const Row rows[] = {
        {"a2 with a melee weapon", "a2", "w1", 5, false, 9, 5, false, true, "50%", P::kYellow},
        {"a2 bare-handed", "a2", "", 3, false, 9, 5, false, true, "50%", P::kYellow},
        {"a2 with w9 at distance 2", "a2", "w9", 3, false, 0, 6, false, true, "40%", P::kYellow},
        {"d1 with w2 at distance 2", "d1", "w2", 3, false, 0, 6, false, true, "88%", P::kGreen},
        {"w9 at distance 5", "a5", "w9", 3, false, 12, 3, false, true, "16%", P::kRed},
        {"lucky thrower", "a5", "w9", 3, true, 12, 3, false, true, "100%", P::kGreen},
        {"w14 at distance 1", "a5", "w14", 12, false, 9, 5, false, true, "24 (200%)", P::kGreen},
        {"w14 at distance 5", "a5", "w14", 12, false, 12, 3, false, true, "5 (42%)", P::kRed},
        {"w14 on a shield", "a5", "w14", 12, false, 9, 5, true, true, "0 (0%)", P::kRed},
        {"a melee fighter", "a5", "w5", 7, false, 9, 5, false, false, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto got = McPercent::read(r.id, r.weapon, r.attack, r.lucky, CONST::fieldsDistance(r.from, r.to),
                                         r.from, r.to, r.shield);
        EXPECT_EQ(got.shown, r.shown);
        // For a label that is not shown, text and tint are left unchecked; the row's empty text
        // and 0 are just fillers.
        if (!r.shown) continue;
        EXPECT_EQ(got.text, r.text);
        EXPECT_EQ(got.tint, r.tint);
    }
}

TEST(McPercent, TintBandsAndDamageFallOff) {
    struct Band { unsigned percent; uint32_t tint; };
    // Both edges of the bands are tried. The lower bound belongs to the band: 19 is still red, 20
    // already orange, and green starts at 80.
    const Band bands[] = {{0, McPercent::kRed},      {19, McPercent::kRed},         {20, McPercent::kOrange},
                          {39, McPercent::kOrange},  {40, McPercent::kYellow},      {59, McPercent::kYellow},
                          {60, McPercent::kYellowGreen}, {79, McPercent::kYellowGreen}, {80, McPercent::kGreen}};
    for (const Band& b : bands) EXPECT_EQ(McPercent::chanceTint(b.percent), b.tint) << b.percent;
    // attack 10 reaches 5 fields: 20, 16, 12, 8, 4; attack 6: 12, 8, 3, 3, 3; attack 3: 6 everywhere
    const std::vector<std::pair<unsigned, std::vector<unsigned>>> falls = {
        {10, {20, 16, 12, 8, 4}}, {6, {12, 8, 3, 3, 3}}, {4, {8, 2, 2, 2, 2}}, {3, {6, 6, 6, 6, 6}}};
    for (const auto& [attack, ds] : falls)
        for (unsigned d = 1; d <= 5; ++d) EXPECT_EQ(McPercent::throwDamage(attack, d), ds[d - 1]) << attack << " " << d;
    // damage bands for attack 10: at most 4 red, below 8 orange, below 12 yellow, below 16 yellow-green
    EXPECT_EQ(McPercent::damageTint(4, 10), McPercent::kRed);
    // Against the full 20 of attack 10, the steps at 8 and 16 are 40 and 80 percent, as in the
    // chance bands. The lowest edge differs: 4 is exactly 20 percent and still red, while a chance
    // of 20 is orange.
    EXPECT_EQ(McPercent::damageTint(7, 10), McPercent::kOrange);
    EXPECT_EQ(McPercent::damageTint(8, 10), McPercent::kYellow);
    EXPECT_EQ(McPercent::damageTint(15, 10), McPercent::kYellowGreen);
    EXPECT_EQ(McPercent::damageTint(16, 10), McPercent::kGreen);
}

TEST(McPercent, ShowsOverTheTargetInThePlayersLanguage) {
    // Language 1 expects the Polish captions, 2 the English ones; the numbers are the same in
    // both.
    for (unsigned lng : {1u, 2u}) {
        SCOPED_TRACE(lng);
        WidgetClient c(lng);
        auto a2 = c.put("a2", 9);
        a2->sIdWeapon = "w3";
        auto target = c.put("a5", 5, true);
        c.game().showPercent(*a2, *target);
        McPercent& label = *c.game().mcPercent;
        EXPECT_TRUE(label.visible());
        EXPECT_EQ(label.label_txt->text(), lng == 1 ? "szansa:" : "chance:");
        EXPECT_EQ(label.percent_txt->text(), "50%");
        EXPECT_EQ(label.percent_txt->format().color, McPercent::kYellow);
        EXPECT_EQ(label.x(), target->x());
        EXPECT_EQ(label.y(), target->y() - 180);
        // The label lies over the board near the target, so it must not take pointer events
        // itself.
        EXPECT_FALSE(label.mouseEnabled());
        c.game().hidePercent();
        EXPECT_FALSE(label.visible());

        auto thrower = c.put("a5", 10);
        thrower->sIdWeapon = "w14";
        // Shows the same label a second time, now for a w14 thrower. The caption has to be set on
        // each show, or the chance text from the first call would remain.
        c.game().showPercent(*thrower, *target);
        EXPECT_EQ(label.label_txt->text(), lng == 1 ? "obrażenia:" : "damage:");
    }
}
