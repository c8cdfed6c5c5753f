/*
 * Checks the number rules of a piece through static McMini functions: the action state after a
 * move or an attack, the amount healed, and the w14 damage by distance. No board is built and
 * nothing is shared between cases, so a result depends on the arguments alone.
 */
#include "pieces/McMini.hpp"

#include <gtest/gtest.h>

namespace {

// Order matters where rules overlap: d7 in state 3 goes to 7 after one field and to 2 after two,
// yet a push gives 1 even with two fields.
TEST(ActionRules, MoveRuleFirstMatchWins) {
    struct Case {
        unsigned state;
        const char* id;
        bool pushed, twoFields;
        unsigned next;
    } cases[] = {
        {0, "c3", false, false, 1}, {0, "c3", false, true, 2},  {0, "d2", false, false, 2},
        {1, "c3", false, false, 2}, {4, "e7", false, false, 2}, {2, "c3", false, false, 2},
        {6, "d8", false, false, 2}, {7, "d7", false, false, 2}, {3, "d7", false, false, 7},
        {3, "d7", false, true, 2},  {5, "d8", false, false, 6},
        // pushed by the other side: halved whatever it was
        {2, "c3", true, false, 1},  {3, "d7", true, true, 1},   {0, "d2", true, false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(McMini::moveState(c.state, c.id, c.pushed, c.twoFields), c.next)
            << c.id << " state " << c.state << " pushed " << c.pushed << " two " << c.twoFields;
}

// States carry over from the move rule: d8 attacks from 0 to 5, a move makes that 6, and the next
// attack ends at 2.
TEST(ActionRules, AttackStates) {
    struct Case {
        unsigned state;
        const char* id;
        unsigned next;
    } cases[] = {{0, "d8", 5}, {1, "d8", 6}, {5, "d8", 2}, {6, "d8", 2}, {0, "e7", 4}, {1, "e7", 4},
                 {4, "e7", 2}, {0, "c3", 2}, {1, "c3", 2}, {3, "a8", 2}, {7, "d7", 2}};
    for (const auto& c : cases) EXPECT_EQ(McMini::attackState(c.state, c.id), c.next) << c.id << " " << c.state;
}

// The ceiling is start plus weapon: 5 shown with 4 + 3 leaves room for 2, even when 99 is offered.
// The values are unsigned, so 6 shown over a ceiling of 4 must give 0 and not a wrapped
// difference.
TEST(ActionRules, HealingNeverLiftsAbovePieceAndWeaponHealth) {
    struct Case {
        unsigned shown, start, weapon, n, gain;
    } cases[] = {
        {1, 4, 0, 99, 3}, {1, 4, 0, 2, 2},  // b4 heals at most 2
        {4, 4, 0, 99, 0}, {6, 4, 0, 99, 0},  // at or above its card health: nothing
        {5, 4, 3, 99, 2},                     // with a shield of 3: up to 7
        {7, 4, 3, 99, 0}, {2, 4, 3, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(McMini::healingAmount(c.shown, c.start, c.weapon, c.n), c.gain)
            << c.shown << "/" << c.start << " w" << c.weapon << " n" << c.n;
}

// Distance 1 doubles the attack. Attack 10 then loses 4 per field, 6 and 4 settle at half their
// attack, and 3 or less stays doubled at each distance.
TEST(ActionRules, W14FallsOffWithDistance) {
    struct Case {
        unsigned attack;
        unsigned byDistance[5];
    } cases[] = {{10, {20, 16, 12, 8, 4}}, {6, {12, 8, 3, 3, 3}}, {4, {8, 2, 2, 2, 2}}, {3, {6, 6, 6, 6, 6}},
                 {2, {4, 4, 4, 4, 4}},     {1, {2, 2, 2, 2, 2}},  {0, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases)
        for (unsigned d = 1; d <= 5; ++d)
            EXPECT_EQ(McMini::w14Damage(c.attack, d), c.byDistance[d - 1]) << "attack " << c.attack << " d " << d;
}

}  // namespace
