/*
 * Pins the rules of the duel to literal values: the board of 16 fields, experience levels, card
 * abilities, kill and throw chances, the hand layout and the links from the settings. Plain
 * lookups are called statically on CONST, while rules that draw random numbers or read settings go
 * through the Rules fixture. There nextDraw fixes the random source and has to run before the rule
 * that draws. The chance tables hold the last draw that succeeds next to the first that fails, so
 * a limit moved by one shows up.
 */
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Config.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using V = std::vector<unsigned>;

// The order of the members matters: c is built on config and jux, and jux on clock. Members are
// destroyed in reverse, so each outlives what was built on it.
struct Rules : ::testing::Test {
    rt::VirtualClock clock;
    Jux jux{clock, 3};
    rt::Config config;
    std::unique_ptr<CONST> c;
    double draw = 0;  // the next random number in [0, 1)
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test uses c while it is
        // null.
        ASSERT_TRUE(config.loadFile(KV_CONFIG_FILE));
        c = std::make_unique<CONST>(&config, jux);
    }
    // Makes randRange(low, high) answer `value`.
    void nextDraw(int value, int low, int high) {
        // Aims at the middle of the value's slot, so rounding cannot tip it into the next one. For
        // 4 out of 1 to 10 this is 3.5 / 10 = 0.35, and ten equal slots put 0.35 in the fourth.
        draw = (value - low + 0.5) / (1.0 + high - low);
        // The source reads the member on each call, so each later draw repeats this number until
        // nextDraw is called again.
        jux.setRandomSource([this] { return draw; });
    }
};

// Fields are numbered in rows of four. Field 5 touches two above (0 and 1), two beside it (4 and
// 6) and two below (8 and 9). The lists are compared in order, so they must come back ascending.
TEST(BoardGeometryTable, NeighboursOfEveryField) {
    const std::map<unsigned, V> table = {
        {0, {1, 4, 5}},         {1, {0, 2, 5, 6}},        {2, {1, 3, 6, 7}},          {3, {2, 7}},
        {4, {0, 5, 8}},         {5, {0, 1, 4, 6, 8, 9}},  {6, {1, 2, 5, 7, 9, 10}},   {7, {2, 3, 6, 10, 11}},
        {8, {4, 5, 9, 12, 13}}, {9, {5, 6, 8, 10, 13, 14}}, {10, {6, 7, 9, 11, 14, 15}}, {11, {7, 10, 15}},
        {12, {8, 13}},          {13, {8, 9, 12, 14}},     {14, {9, 10, 13, 15}},      {15, {10, 11, 14}},
    };
    for (auto& [f, n] : table) EXPECT_EQ(CONST::adjacentFields(f), n) << "field " << f;
}

TEST(BoardGeometryTable, StepRanges) {
    // With a step count the list holds what can be reached in at most that many steps, without the
    // start. From 11 in three steps only 0, 4 and 12 are missing, each of them four steps away.
    EXPECT_EQ(CONST::adjacentFields(11, 3), (V{1, 2, 3, 5, 6, 7, 8, 9, 10, 13, 14, 15}));
    EXPECT_EQ(CONST::adjacentFields(4, 3), (V{0, 1, 2, 5, 6, 7, 8, 9, 10, 12, 13, 14}));
    EXPECT_EQ(CONST::adjacentFields(6, 2), (V{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15}));
    const V all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // From five steps on the answer is the whole board, and here the start field is included.
    EXPECT_EQ(CONST::adjacentFields(7, 5), all);
    EXPECT_EQ(CONST::adjacentFields(7, 9), all);
    for (unsigned i = 0; i < 16; ++i) EXPECT_TRUE(CONST::adjacentFields(i, 0).empty());
    EXPECT_TRUE(CONST::adjacentFields(16).empty());  // no such field
}

TEST(BoardGeometryTable, DistancesAndTheirMirror) {
    struct Case { unsigned a, b, d; } cases[] = {{3, 12, 5}, {12, 3, 5}, {9, 9, 0}, {0, 15, 4}, {0, 11, 4},
                                                 {4, 3, 4},  {4, 11, 4}, {4, 15, 4}, {11, 0, 4}, {11, 12, 4}, {3, 12, 5}};
    for (auto c : cases) EXPECT_EQ(CONST::fieldsDistance(c.a, c.b), c.d) << c.a << "-" << c.b;
    unsigned fives = 0;
    for (unsigned a = 0; a < 16; ++a)
        for (unsigned b = 0; b < 16; ++b) {
            const unsigned d = CONST::fieldsDistance(a, b);
            EXPECT_EQ(d, CONST::fieldsDistance(b, a));
            // Turning the board round for the other player maps field f to 15 - f, which must
            // leave each distance as it was.
            EXPECT_EQ(d, CONST::fieldsDistance(15 - a, 15 - b)) << a << "-" << b;
            EXPECT_LE(d, 5u);
            fives += d == 5;
        }
    EXPECT_EQ(fives, 2u);  // only 3-12 and 12-3
    // Takes the steps from the opposite field and turns each result back. For field 0 and one
    // step, field 15 gives 10, 11 and 14, which become 5, 4 and 1; the order is reversed, so they
    // are sorted before the comparison with 1, 4, 5.
    for (unsigned i = 0; i < 16; ++i)
        for (unsigned n = 1; n <= 5; ++n) {
            V mirrored;
            for (unsigned j : CONST::adjacentFields(15 - i, n)) mirrored.push_back(15 - j);
            std::sort(mirrored.begin(), mirrored.end());
            EXPECT_EQ(mirrored, CONST::adjacentFields(i, n)) << "field " << i << " steps " << n;
        }
    EXPECT_EQ(CONST::mirrorField(0), 15u);
    // A row goes by its first field, so its mirror is 12 minus that number: 8 gives 4 and 0 gives
    // 12.
    EXPECT_EQ(CONST::mirrorRow(8), 4u);
    EXPECT_EQ(CONST::mirrorRow(0), 12u);
}

TEST(BoardGeometryTable, CentresAreApartAndOnTheirRows) {
    EXPECT_EQ(CONST::fieldPosition(0).x, 193);
    EXPECT_EQ(CONST::fieldPosition(0).y, 300);
    EXPECT_EQ(CONST::fieldPosition(7).x, 578);
    EXPECT_EQ(CONST::fieldPosition(7).y, 434);
    EXPECT_EQ(CONST::fieldPosition(10).x, 503);
    EXPECT_EQ(CONST::fieldPosition(13).x, 269);
    EXPECT_EQ(CONST::fieldPosition(15).y, 708);
    for (unsigned a = 0; a < 16; ++a)
        for (unsigned b = a + 1; b < 16; ++b) {
            // b starts above a, so each pair is measured once. distance2points takes both x values
            // first and then both y values.
            auto p = CONST::fieldPosition(a), q = CONST::fieldPosition(b);
            EXPECT_GE(Jux::distance2points(p.x, q.x, p.y, q.y), 153) << a << "-" << b;
        }
}

TEST_F(Rules, BackFieldsTableAndBothOrders) {
    const std::map<unsigned, V> table = {{0, {}},     {2, {}},      {3, {}},       {4, {0}},      {5, {0, 1}},
                                         {6, {1, 2}}, {7, {2, 3}},  {8, {4, 5}},   {9, {5, 6}},   {10, {6, 7}},
                                         {11, {7}},   {12, {8}},    {13, {8, 9}},  {14, {9, 10}}, {15, {10, 11}}};
    for (auto& [f, expected] : table) {
        // Where a field has two back fields a draw decides which comes first, so the table is
        // checked on a sorted copy.
        V got = c->backFields(f);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << "field " << f;
    }
    // With the draw fixed the order itself is tested: 0 keeps 5 before 6, and 1 swaps them.
    nextDraw(0, 0, 1);
    EXPECT_EQ(c->backFields(9), (V{5, 6}));
    nextDraw(1, 0, 1);
    EXPECT_EQ(c->backFields(9), (V{6, 5}));
}

TEST(ExpLevel, LevelsAndSpans) {
    using A = std::array<uint64_t, 3>;
    // The answer is the level, the experience gained within it and the span of the level. Level 1
    // spans 1000 and each next one 250 more, so level 3 starts at 1000 + 1250 = 2250.
    const uint64_t startL3 = 1000 + 1250;
    struct Case { uint64_t exp; A expected; } cases[] = {
        {0, {1, 0, 1000}},
        {999, {1, 999, 1000}},
        {1000, {2, 0, 1250}},
        {startL3 - 1, {2, 1249, 1250}},
        {startL3, {3, 0, 1500}},
        // level L starts at 1000 (L - 1) + 125 (L - 1) (L - 2)
        {1000ull * 14 + 125ull * 14 * 13, {15, 0, 1000 + 250 * 14}},
    };
    for (auto c : cases) EXPECT_EQ(CONST::expLevel(c.exp), c.expected) << "exp " << c.exp;
    const uint64_t start1000 = 1000ull * 999 + 125ull * 999 * 998;
    // Level 1000 is the last. Its span is 1000 + 250 * 999 = 250750, yet 5,000,000 points beyond
    // its start raise no further level and are all counted within it.
    EXPECT_EQ(CONST::expLevel(start1000 + 5'000'000), (A{1000, 5'000'000, 1000 + 250 * 999}));
    EXPECT_EQ(CONST::expLevel(start1000 - 1), (A{999, 1000 + 250 * 998 - 1, 1000 + 250 * 998}));
}

TEST(AbilityLists, ExactlyTheListedIds) {
    const std::set<std::string> insta{"a8", "b1", "b4", "c1", "d7", "e4"};
    const std::set<std::string> prov{"a1", "a3", "b2", "b8", "c5", "d5"};
    const std::set<std::string> thrown{"w2", "w9", "w14"};
    // Bare letters, the empty text and longer numbers are added to the 140 generated ids, so a
    // rule that compared only the beginning would fail: a10 must not count as a1, nor w20 as w2.
    std::vector<std::string> ids{"", "a", "a10", "a18", "w1", "w20", "z14", "e8"};
    for (const char l : std::string("abcdewz"))
        for (int n = 1; n <= 20; ++n) ids.push_back(std::string(1, l) + std::to_string(n));
    for (const auto& id : ids) {
        EXPECT_EQ(CONST::isInstaAttack(id), insta.count(id) == 1) << id;
        EXPECT_EQ(CONST::isProvocateur(id), prov.count(id) == 1) << id;
        EXPECT_EQ(CONST::isThrowWeapon(id), thrown.count(id) == 1) << id;
    }
}

TEST(AbilityLists, WeaponFitness) {
    // Both values count: sexes a and o can use no weapon here, and ids such as e9 or d7 are
    // refused even with sex m.
    struct Case { const char* sex; const char* id; bool ok; } cases[] = {
        {"a", "a9", false}, {"o", "b4", false}, {"m", "b4", true},  // b4 turned into a man by c8
        {"m", "e9", false}, {"m", "b9", false}, {"m", "c8", false}, {"m", "d7", false}, {"m", "e5", false},
        {"f", "a4", true},  {"m", "a1", true},
    };
    for (auto c : cases) EXPECT_EQ(CONST::canUseWeapon(c.sex, c.id), c.ok) << c.sex << " " << c.id;
    // The rule can also be asked of a whole piece; a local struct with just sex and sId is enough
    // for that.
    struct Piece { std::string sex, sId; };
    EXPECT_FALSE(CONST::canUseWeapon(Piece{"o", "b4"}));
    EXPECT_TRUE(CONST::canUseWeapon(Piece{"m", "b4"}));
}

TEST_F(Rules, InstantKillDraws) {
    struct Case { const char* id; int draw; bool kill; } cases[] = {
        {"w5", 4, true}, {"w5", 5, false}, {"w6", 3, true}, {"w6", 4, false}, {"w7", 3, true},
        {"w10", 6, true}, {"w10", 7, false}, {"w11", 2, true}, {"w11", 3, false}, {"w1", 1, false}, {"w14", 1, false},
    };
    for (auto k : cases) {
        // A kill needs a draw from 1 to 10 that is not above the weapon's limit: w5 kills on 4 and
        // no longer on 5. w1 and w14 have no chance, so even a 1 does not kill.
        nextDraw(k.draw, 1, 10);
        EXPECT_EQ(c->isInstaKill(k.id), k.kill) << k.id << " draw " << k.draw;
    }
    int calls = 0;
    // Replaces the source set by nextDraw with one that counts, so a hidden draw would show in
    // calls.
    jux.setRandomSource([&] { ++calls; return 0.0; });
    EXPECT_TRUE(c->isInstaKill("w5", true));
    EXPECT_FALSE(c->isInstaKill("w1", true));
    EXPECT_FALSE(c->isInstaKill("w14", true));
    EXPECT_EQ(calls, 0);  // the chance alone draws nothing
}

TEST_F(Rules, ThrowResultWithInjectedDraws) {
    struct Case { const char* w; unsigned from, to; const char* thrower; unsigned fails; int draw; bool hit; } cases[] = {
        {"w14", 3, 12, "a5", 0, 1000, true},
        {"w2", 3, 12, "a5", 0, 39, true},   // distance 5, column M0: 40
        {"w2", 3, 12, "a5", 0, 40, false},
        {"w2", 3, 12, "a5", 1, 219, true},  // M1: 220
        {"w2", 3, 12, "a5", 1, 220, false},
        {"w2", 3, 12, "a5", 2, 519, true},  // M2: 520
        {"w2", 3, 12, "a5", 2, 520, false},
        {"w2", 3, 12, "d1", 0, 519, true},  // d1 always throws from M2
        {"w2", 3, 12, "d1", 0, 520, false},
        {"w9", 0, 6, "a5", 0, 789, true},   // distance 2: 790
        {"w9", 0, 6, "a5", 0, 790, false},
        {"w9", 0, 15, "a5", 1, 549, true},  // distance 4, M1: 550
        {"w9", 9, 10, "a5", 0, 1000, true}, // distance 1 always hits
        {"w5", 3, 12, "a5", 0, 1000, true}, // not a throwing weapon
    };
    for (auto k : cases) {
        // A throw hits when the draw from 0 to 1000 is below the limit for the distance and the
        // fails count. For w2 at distance 5 the limit is 40 with no fails, so 39 hits and 40
        // misses; with one it is 220 and with two 520.
        nextDraw(k.draw, 0, 1000);
        EXPECT_EQ(c->throwResult(k.w, k.from, k.to, k.thrower, k.fails), k.hit)
            << k.w << " " << k.from << "->" << k.to << " by " << k.thrower << " fails " << k.fails << " draw " << k.draw;
    }
}

TEST(ThrowPercent, ShownChances) {
    // The percentages follow the limits of throwResult: 40 of 1000 shows as 4. For a2 they are
    // halved, so w9 at distance 2 goes from 79 to 39.5 and shows 40. w5 shows 0 because it is not
    // thrown, although throwResult lets it hit.
    struct Case { const char* w; unsigned from, to; const char* thrower; unsigned pct; } cases[] = {
        {"w9", 3, 12, "a2", 8},  {"w9", 0, 6, "a2", 40}, {"w2", 0, 6, "d1", 88}, {"w5", 0, 6, "a5", 0},
        {"w14", 3, 12, "a5", 100}, {"w2", 9, 10, "a5", 100}, {"w2", 9, 10, "a2", 50}, {"w2", 3, 12, "a5", 4},
        {"w2", 3, 12, "d1", 52}, {"w9", 0, 15, "d1", 69}, {"w9", 0, 15, "a2", 19}, {"w2", 0, 11, "a2", 14},
        {"w9", 9, 9, "a5", 0},   // same field
    };
    for (auto k : cases)
        EXPECT_EQ(CONST::throwPercent(k.w, k.from, k.to, k.thrower), k.pct) << k.w << " " << k.from << "->" << k.to
                                                                            << " by " << k.thrower;
}

TEST(HandLayout, PosesAndTheirMirror) {
    // A hand of 0 or 8 cards, or slot 5 of 3, has no pose and reads 0. The mirror is still applied
    // to that 0, so the mirrored y becomes 1024 - 0 = 1024.
    struct Case { unsigned cards, slot; const char* type; bool reverse; double v; } cases[] = {
        {7, 3, "x", false, 384}, {7, 0, "y", true, -80},  {4, 0, "r", true, 10},  {6, 2, "r", false, -2.5},
        {1, 0, "y", false, 1068}, {5, 4, "x", true, 624}, {5, 4, "y", false, 1098}, {7, 6, "r", false, 10},
        {0, 0, "x", false, 0},    {8, 0, "y", false, 0},  {8, 0, "y", true, 1024}, {3, 5, "x", false, 0},
    };
    for (auto k : cases)
        EXPECT_DOUBLE_EQ(CONST::cordCard(k.cards, k.slot, k.type, k.reverse), k.v)
            << k.cards << " cards slot " << k.slot << " " << k.type << (k.reverse ? " mirrored" : "");
    // The layout is symmetric about the centre line.
    for (unsigned n = 1; n <= 7; ++n)
        for (unsigned i = 0; i < n; ++i) {
            // Opposite slots add up to the width of 768 and lean by opposite angles. The middle
            // card of an odd hand therefore stands upright at 384.
            EXPECT_DOUBLE_EQ(CONST::cordCard(n, i, "x") + CONST::cordCard(n, n - 1 - i, "x"), 768);
            EXPECT_DOUBLE_EQ(CONST::cordCard(n, i, "r"), -CONST::cordCard(n, n - 1 - i, "r"));
        }
}

TEST_F(Rules, LinksAndAdvertIdsComeFromSettings) {
    EXPECT_EQ(c->getAppLink("win"), c->getAppLink("and"));
    // The fallback is "?" rather than empty text, so a missing setting does not match an empty
    // link.
    EXPECT_EQ(c->getAppLink("and"), config.getOr("linkGP", "?"));
    EXPECT_EQ(c->getAppLink("ios"), config.getOr("linkAS", "?"));
    EXPECT_NE(c->getAppLink("ios"), c->getAppLink("and"));
    // Ads exist only for and and ios, and only as banner, full and reward; other pairs give an
    // empty id instead of an error.
    EXPECT_EQ(c->getAdID("win", "banner"), "");
    EXPECT_EQ(c->getAdID("and", "opener"), "");
    EXPECT_EQ(c->getAdID("ios", "reward_full"), "");
    EXPECT_EQ(c->getAdID("and", "native"), "");
    for (const char* os : {"and", "ios"})
        for (const char* kind : {"banner", "full", "reward"}) {
            const std::string id = c->getAdID(os, kind);
            EXPECT_FALSE(id.empty()) << os << "_" << kind;
            EXPECT_EQ(id, config.getOr(std::string("ad_") + os + "_" + kind, "?"));
        }
    EXPECT_EQ(CONST::getStoreOS("ios"), "ios");
    EXPECT_EQ(c->serverDataUrl, config.getOr("serverAddress", "?") + "serverData.php");
    for (const std::string* link : {&c->linkFB, &c->linkGP, &c->linkAS, &c->linkYT1, &c->linkYT2})
        EXPECT_EQ(link->rfind("https://", 0), 0u) << *link;
}

} // namespace
