/*
 * Puts a piece or a card token on a fresh Board, releases it over a field with Board::drop, and
 * checks what the drop sent before any time has passed. The first tests cover the text, the points
 * taken and the drops that must send nothing. The later ones cover outcomes that depend on chance:
 * they fill Board::script after the pieces stand, so the next draw is the decision under test, and
 * read Board::draws where the number of draws matters. Effects on the board show up after
 * advance() has run the animations.
 */
#include "BoardFixture.hpp"

#include "core/BoardGeometry.hpp"
#include "online/McGameResult.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using kvtest::Board;

namespace {

// --- the dispatch table: kind x card -> the exact text, the cost taken, what the board shows

struct DropCase {
    const char* name;
    // Runs first on the empty board: it puts whatever the case needs around the action and returns
    // the piece or token that is dropped.
    std::function<std::shared_ptr<McMini>(Board&)> dragged;
    unsigned target;
    const char* kind;
    const char* text;
    // Checked twice, as the points missing from the 16 that Board starts with and as the points
    // added to gr_mc. Pieces already on the board act for 0.
    unsigned cost;
    // Null where a case checks no more than the text and the cost.
    std::function<bool(Board&)> after;  // what the board shows once the action has run
};

TEST(DropDispatch, EveryKindSendsItsFormAndPaysOnlyForCards) {
    const DropCase cases[] = {
        {"character put", [](Board& b) { return b.token("a3"); }, 9, "put", "P,a3,9", 1,
         [](Board& b) { return b.on(9) && b.on(9)->sId == "a3" && b.on(9)->actionCount == 2; }},
        {"trap put", [](Board& b) { return b.token("z7"); }, 5, "put", "P,z7,5", 2,
         [](Board& b) { return b.field(5).trap_mc && !b.on(5); }},
        {"dung put", [](Board& b) { return b.token("z8"); }, 4, "put", "P,z8,4", 1,
         [](Board& b) { return b.field(4).shit_mc != nullptr; }},
        {"drunk driver", [](Board& b) { return b.token("z14"); }, 8, "putDriver", "DD,8", 5, nullptr},
        {"swap card", [](Board& b) { b.put("c3", 6); return b.token("z10"); }, 6, "give", "GR,z10,6,0,0", 3,
         nullptr},
        {"weapon", [](Board& b) { b.put("c3", 6); return b.token("w1"); }, 6, "give", "G,w1,6", 2,
         [](Board& b) { return b.on(6)->sIdWeapon == "w1" && b.on(6)->attack() == 4; }},
        {"move", [](Board& b) { return b.put("c3", 5); }, 6, "move", "M,5,6", 0,
         [](Board& b) { return b.on(6) && !b.on(5) && b.on(6)->actionCount == 1; }},
        {"melee", [](Board& b) { b.put("a3", 6, true); return b.put("c3", 5); }, 6, "fight", "F,5,6", 0,
         [](Board& b) { return !b.on(6) && b.on(5)->health() == 2; }},
        {"heal", [](Board& b) {
             auto hurt = b.put("c3", 6);
             // c3 starts with 3 health, so 2 damage leaves 1 and the expected 3 means the heal
             // gave both points back.
             hurt->updateParams("", 0, "sub", 2);
             return b.put("c8", 5);
         }, 6, "cure", "C,5,6", 0, [](Board& b) { return b.on(6)->health() == 3; }},
        {"boost of a weak piece", [](Board& b) { b.put("a1", 6); return b.put("c6", 5); }, 6, "cureD",
         "CD,5,6,1,0", 0, [](Board& b) { return b.on(6)->attack() == 1 && b.on(6)->health() == 2; }},
        {"joint for the opponent's man", [](Board& b) { b.put("a3", 6, true); return b.put("b9", 5); }, 6, "giveM",
         "GM,5,6,z12", 0, [](Board& b) { return b.on(6)->smokeCounter == 4 && b.on(6)->actionCount == 2; }},
        {"muzzle for an own animal", [](Board& b) { b.put("a9", 6); return b.put("b9", 5); }, 6, "giveM",
         "GM,5,6,w13", 0, [](Board& b) { return b.on(6)->sIdWeapon == "w13" && b.on(6)->attack() == 0; }},
        {"muzzle for the opponent's animal", [](Board& b) { b.put("a9", 6, true); return b.put("b9", 5); }, 6,
         "giveM", "GM,5,6,w13", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        auto p = c.dragged(b);
        // Taken before the drop, because the drop clears the token's own pointer. It also tells
        // the cases with a hand card from those with a piece on the board.
        std::shared_ptr<McCard> card = p->cardToUnload_mc;
        b.drop(*p, c.target, c.kind);
        // The whole list is compared, so a second text would fail the case as well as a wrong one.
        // No time has passed yet: the text leaves during dragStop.
        ASSERT_EQ(b.sent(), std::vector<std::string>{c.text});
        // For the drunk driver this is 16 - 5 = 11, with 5 on gr_mc.
        EXPECT_EQ(b.game().points_mc->points, 16u - c.cost);
        EXPECT_EQ(b.main().gr_mc->points, c.cost);
        if (card) {
            EXPECT_EQ(p->cardToUnload_mc, nullptr) << "the token forgets its hand card";
        }
        b.advance(3);
        if (c.after) {
            EXPECT_TRUE(c.after(b));
        }
    }
}

// The target and kind are those of an ordinary put on field 9, so the trash state set on finish_mc
// has to win over them.
TEST(DropDispatch, TrashSendsTrashAndCostsNothing) {
    Board b;
    auto t = b.token("e8");
    b.game().finish_mc->setTrash(2);
    b.drop(*t, 9, "put");
    EXPECT_EQ(b.sent(), std::vector<std::string>{"trash"});
    EXPECT_EQ(b.game().points_mc->points, 16u);
    EXPECT_EQ(b.main().gr_mc->points, 0u);
    EXPECT_EQ(b.game().finish_mc->getTrash(), 0u);
    EXPECT_EQ(t->parent(), nullptr) << "the token is gone";
    EXPECT_EQ(b.on(9), nullptr);
}

TEST(DropDispatch, NothingIsSentOrPaidWithoutALiveTarget) {
    // over no field: the token flies back to its card and goes, the card is usable again
    {
        Board b;
        auto t = b.token("a3");
        auto card = t->cardToUnload_mc;
        // Marked as in use by hand, so that finding it false later proves the flight back released
        // the card.
        card->isUse = true;
        t->isDraging = true;
        // Called without a field, which leaves no target. Board::drop would set one, so the drag
        // is ended directly here.
        t->setActionField();
        t->dragStop();
        EXPECT_TRUE(b.sent().empty());
        // Input stays blocked for the flight back, which is over by the 0.35 s advanced next.
        EXPECT_GT(b.blocker().remaining(), 0.3);
        b.advance(0.35);
        EXPECT_EQ(t->parent(), nullptr);
        EXPECT_FALSE(card->isUse);
        EXPECT_EQ(b.game().points_mc->points, 16u);
    }
    // the target died while it was dragged onto: its field is empty, the attacker goes back
    {
        Board b;
        auto a = b.put("c3", 5);
        auto t = b.put("a3", 6, true);
        a->isDraging = true;
        a->setActionField(&b.field(6), "fight");
        // The 9 damage is far above a3's health of 2. It dies after the target was chosen, so
        // dragStop has to look at the field again and not rely on the earlier choice.
        t->updateParams("", 0, "sub", 9);
        ASSERT_EQ(b.on(6), nullptr);
        a->dragStop();
        EXPECT_TRUE(b.sent().empty());
        b.advance(0.35);
        EXPECT_FALSE(a->isDraging);
        EXPECT_EQ(a->actionCount, 0u) << "no action was taken";
    }
    // the drag ended by the battle screen
    {
        Board b;
        auto a = b.put("c3", 5);
        b.put("a3", 6, true);
        a->isDraging = true;
        a->setActionField(&b.field(6), "fight");
        // The target is alive and valid here; cancelDrag must still send nothing, unlike dragStop.
        a->cancelDrag();
        EXPECT_TRUE(b.sent().empty());
    }
}

// --- random outcomes, drawn only on the acting device, through scripted draws

TEST(DropDecisions, A2MissesOnACoinUnlessLucky) {
    // FF is the form of a miss and F that of a hit: a draw of 0.2 misses and 0.7 hits. With the
    // clover the 0.2 stays in the script, since no draw is made.
    struct Case {
        bool lucky;
        double draw;
        const char* prefix;
        unsigned draws;
    } cases[] = {{false, 0.2, "FF,5,6", 1}, {false, 0.7, "F,5,6", 1}, {true, 0.2, "F,5,6", 0}};
    for (const auto& c : cases) {
        Board b;
        auto a = b.put("a2", 5);
        a->isLucky = c.lucky;
        b.put("c3", 6, true);
        b.script = {c.draw};
        b.drop(*a, 6, "fight");
        EXPECT_EQ(b.sent(), std::vector<std::string>{c.prefix}) << c.lucky << " " << c.draw;
        EXPECT_EQ(b.draws, c.draws);
    }
}

// Returns the lowest field at that distance, or 99, which is no field of the board, if there is
// none.
unsigned fieldAtDistance(unsigned from, unsigned d) {
    for (unsigned i = 0; i < 16; ++i)
        if (BoardGeometry::fieldsDistance(from, i) == d) return i;
    return 99;
}

TEST(DropDecisions, ThrowsRollWithTheirMissCountAndLuck) {
    const unsigned far = fieldAtDistance(0, 3);
    ASSERT_NE(far, 99u);
    Board b;
    auto d1 = b.put("d1", 0);  // d1 carries a w2 from the start
    // Written straight into the fields, without giveWeapon, to start from a w9 with exactly three
    // throws.
    d1->sIdWeapon = "w9";
    d1->ammoCounter = 3;
    b.put("e8", far, true);
    b.put("e8", 1, true);
    // a miss counts up, the next hit resets the count
    b.script = {0.999};
    // 0.999 fails the roll at this distance and 0.0 passes it, whatever the exact chance is.
    b.drop(*d1, far, "fight");
    EXPECT_EQ(b.sent().back(), "FF,0," + std::to_string(far));
    EXPECT_EQ(d1->throwFailResultCounter, 1u);
    EXPECT_EQ(d1->ammoCounter, 3u) << "a miss uses no throw";
    b.advance(2);
    // Makes the thrower ready again, so that several throws fit into one test without passing
    // turns.
    d1->actionCount = 0;
    b.script = {0.0};
    b.drop(*d1, far, "fight");
    EXPECT_EQ(b.sent().back(), "F,0," + std::to_string(far));
    EXPECT_EQ(d1->throwFailResultCounter, 0u);
    b.advance(3);
    // a neighbour is always hit, without a draw
    d1->actionCount = 0;
    // The counter runs on through the whole test, so the neighbour's throw is compared with the
    // value just before it.
    const unsigned before = b.draws;
    b.drop(*d1, 1, "fight");
    EXPECT_EQ(b.sent().back(), "F,0,1");
    EXPECT_EQ(b.draws, before);
    b.advance(3);
    // a lucky throw hits even when its roll fails; the roll still counts
    d1->actionCount = 0;
    d1->isLucky = true;
    b.script = {0.999};
    b.drop(*d1, far, "fight");
    EXPECT_EQ(b.sent().back(), "F,0," + std::to_string(far));
    EXPECT_EQ(d1->throwFailResultCounter, 1u);
}

// w6 adds 2 attack, so c3 strikes with 5. That kills a3 with its 2 health anyway and the plain F
// is sent; e8 with 8 health would survive, so the instant kill is considered.
TEST(DropDecisions, InstantKillOnlyAgainstAStrongerTarget) {
    struct Case {
        bool lucky;
        const char* target;
        std::vector<double> script;
        const char* form;
    } cases[] = {
        {true, "e8", {}, "FIK"},      // the clover makes it certain: no draw
        {true, "a3", {}, "F"},        // a target the blow kills anyway
        {false, "e8", {0.0}, "FIK"},  // w6 draws 1 of 10: within its 3
        {false, "e8", {0.95}, "F"},   // 10: no
    };
    for (const auto& c : cases) {
        Board b;
        auto a = b.put("c3", 5);
        a->giveWeapon("w6");
        a->isLucky = c.lucky;
        b.put(c.target, 6, true);
        b.script = {c.script.begin(), c.script.end()};
        b.drop(*a, 6, "fight");
        EXPECT_EQ(b.sent(), std::vector<std::string>{std::string(c.form) + ",5,6"}) << c.lucky << c.target;
        // In the last two rows this shows that the scripted value was really drawn.
        EXPECT_TRUE(b.script.empty());
    }
}

// The last two numbers of the text are the attack and the health to add. The lower value gets the
// point: 1 / 3 sends 1,0 and 3 / 1 sends 0,1. At 2 / 2 a draw decides, 0.2 for health and 0.7 for
// attack.
TEST(DropDecisions, C6BoostsTheWeakerSideOrOneAtRandom) {
    struct Case {
        unsigned attack, health;
        std::vector<double> script;
        const char* text;
    } cases[] = {{1, 3, {}, "CD,5,6,1,0"}, {3, 1, {}, "CD,5,6,0,1"}, {2, 2, {0.2}, "CD,5,6,0,1"},
                 {2, 2, {0.7}, "CD,5,6,1,0"}};
    for (const auto& c : cases) {
        Board b;
        auto t = b.put("c3", 6);  // 3 / 3, brought to the case's values
        // For 1 / 3 this takes 3 - 1 = 2 attack and no health. The min keeps the unsigned
        // subtraction from wrapping for values above 3.
        t->updateParams("sub", 3 - std::min(3u, c.attack), "sub", 3 - std::min(3u, c.health));
        if (c.attack > 3) t->updateParams("add", c.attack - 3);
        auto c6 = b.put("c6", 5);
        b.script = {c.script.begin(), c.script.end()};
        b.drop(*c6, 6, "cureD");
        EXPECT_EQ(b.sent(), std::vector<std::string>{c.text}) << c.attack << "/" << c.health;
        b.advance(1.2);
        EXPECT_EQ(c6->addAttack + c6->addHealth, 0) << "the boost is spent";
    }
}

TEST(DropDecisions, B9GivesAnOwnManAnyOfElevenWeapons) {
    std::set<std::string> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Board b;
        // The script stays empty, so the draws come from this stream. The seeds are fixed, which
        // keeps the set of gifts the same from run to run.
        b.rng.seed(seed);
        b.put("c3", 6);
        auto b9 = b.put("b9", 5);
        b.drop(*b9, 6, "giveM");
        // Must hold before the text is indexed below.
        ASSERT_EQ(b.sent().size(), 1u);
        // Cuts off the fixed start of the text and leaves the weapon id, for example w3, whose
        // number is then read from its second character on.
        const std::string item = b.sent()[0].substr(std::string("GM,5,6,").size());
        const int n = std::stoi(item.substr(1));
        EXPECT_TRUE(item[0] == 'w' && n >= 1 && n <= 11) << item;
        seen.insert(item);
    }
    EXPECT_GE(seen.size(), 6u) << "the gifts vary";
}

}  // namespace
