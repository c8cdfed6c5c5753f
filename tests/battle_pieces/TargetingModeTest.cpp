/*
 * Checks how McMini turns the data of a card token or a piece into a targeting mode string, and
 * which of those modes are told about throws. The functions are static and need no board, so
 * tables of inputs and expected strings are enough; a failure prints the id or mode concerned.
 */
#include "pieces/McMini.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TokenCase {
    const char* id;
    unsigned cost, points;
    const char* mode;
};

TEST(TargetingMode, CardTokensFirstMatch) {
    // Cost is compared before the id counts: z7 at cost 3 with 2 points gives trash, at cost 2
    // with 5 points put. Equal is enough, as z14 with 5 and 5 shows.
    const TokenCase cases[] = {
        {"e8", 12, 11, "trash"},  // dearer than the points left: only the trash takes it
        {"z7", 3, 2, "trash"},   {"z14", 5, 5, "putDriver"}, {"z7", 2, 5, "put"},
        {"z2", 8, 9, "giveBribery"}, {"z1", 4, 9, "putAll"}, {"z9", 4, 9, "putAll"}, {"z11", 8, 9, "putAll"},
        {"z16", 4, 9, "putAllRed"}, {"z8", 1, 9, "put"},     {"z13", 1, 9, "giveMyMenNoP"},
        {"w13", 2, 9, "giveMuzzle"}, {"w2", 3, 9, "give"},   {"w14", 5, 9, "give"},
        {"z17", 3, 9, "giveSausage"}, {"z19", 3, 9, "giveMyManGray"}, {"z3", 3, 9, "give7"},
        {"z12", 2, 9, "give7"},     {"a7", 2, 9, "putAllEmptyAndTrap"}, {"a1", 0, 0, "put"},
        {"e1", 9, 9, "put"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(McMini::tokenMode(c.id, c.cost, c.points), c.mode) << c.id << " cost " << c.cost;
}

struct PieceCase {
    const char* id;
    const char* sex;
    unsigned attack, state;
    const char* mode;
};

TEST(TargetingMode, PiecesByActionState) {
    // State 0 gives the move prefix and state 1 the short m. Later states differ: 3 leaves a8 with
    // fight but a1, which has no attack, with m, and e7 in state 4 still gets mFight.
    const PieceCase cases[] = {
        {"b9", "m", 1, 0, "moveGive"},      {"b9", "m", 1, 1, "mGive"},
        {"c6", "m", 1, 0, "moveFightCure"}, {"c6", "m", 1, 1, "mFightCure"},
        {"b4", "o", 0, 0, "moveCure"},      {"b4", "o", 0, 1, "mCure"},
        {"b4", "o", 0, 3, "cure"},          // just put as a doctor: only heals
        {"c8", "m", 2, 0, "moveCure"},      {"c8", "m", 2, 5, "cure"},
        {"b4", "m", 2, 0, "moveFight"},     // the doctor turned man fights like anyone
        {"a1", "m", 0, 0, "move"},          {"b5", "f", 0, 1, "m"}, {"a1", "m", 0, 3, "m"},
        {"c3", "m", 3, 0, "moveFight"},     {"c3", "m", 3, 1, "mFight"}, {"e7", "m", 5, 4, "mFight"},
        {"a8", "m", 2, 3, "fight"},         {"d8", "m", 4, 5, "fight"}, {"d8", "m", 4, 6, "fight"},
        {"d7", "m", 2, 7, "fight"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(McMini::pieceMode(c.id, c.sex, c.attack, c.state), c.mode) << c.id << " state " << c.state;
}

TEST(TargetingMode, OnlyAttackingModesAreToldAboutThrows) {
    // The mixed FightCure modes belong here too, since they include an attack.
    for (const char* m : {"moveFight", "mFight", "fight", "moveFightCure", "mFightCure"})
        EXPECT_TRUE(McMini::modeTellsThrow(m)) << m;
    for (const char* m : {"moveGive", "mGive", "moveCure", "cure", "move", "m", "put", "give", "trash"})
        EXPECT_FALSE(McMini::modeTellsThrow(m)) << m;
}

}  // namespace
