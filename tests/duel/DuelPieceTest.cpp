// A piece's stat refresh on the model alone: how each operation moves the modified values, the
// hit's reactions of e5 and e9, and the effective values worked out from the action state, a
// blow's own attack and the cap; the stored effective values stay as they were until the caller
// stores the new ones.
#include "duel/DuelPiece.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    std::string id;
    int modAttack, modHealth;
    unsigned state;  // the action state
    StatOp attackOp;
    unsigned a;
    StatOp healthOp;
    unsigned h;
    // expected
    int wantModAttack, wantModHealth;
    unsigned wantHit;
    bool wantExplodes;
    unsigned wantAttack, wantHealth;
};

const Case kCases[] = {
    {"NothingChangesAndTheValuesShow", "a1", 4, 5, 0, StatOp::None, 0, StatOp::None, 0, 4, 5, 0, false, 4, 5},
    {"AddRaisesBoth", "a1", 4, 5, 0, StatOp::Add, 2, StatOp::Add, 3, 6, 8, 0, false, 6, 8},
    {"SubLowersAttackNotBelowZero", "a1", 2, 5, 0, StatOp::Sub, 3, StatOp::None, 0, 0, 5, 0, false, 0, 5},
    {"HitLowersHealthAndReportsTheDamage", "a1", 4, 5, 0, StatOp::None, 0, StatOp::Sub, 2, 4, 3, 2, false, 4, 3},
    {"HitStopsAtZero", "a1", 4, 2, 0, StatOp::None, 0, StatOp::Sub, 6, 4, 0, 6, false, 4, 0},
    {"SubOfNothingIsNoHit", "a1", 4, 5, 0, StatOp::None, 0, StatOp::Sub, 0, 4, 5, 0, false, 4, 5},
    {"SubNoHitLeavesOneAndReportsNoHit", "a1", 4, 3, 0, StatOp::None, 0, StatOp::SubNoHit, 7, 4, 1, 0, false, 4, 1},
    {"E5GrowsByTwoWhenHit", "e5", 3, 6, 0, StatOp::None, 0, StatOp::Sub, 2, 5, 4, 2, false, 5, 4},
    {"E5GrowsEvenWhenTheHitKills", "e5", 3, 2, 0, StatOp::None, 0, StatOp::Sub, 4, 5, 0, 4, false, 5, 0},
    {"E5DoesNotGrowWithoutAHit", "e5", 3, 6, 0, StatOp::None, 0, StatOp::SubNoHit, 2, 3, 4, 0, false, 3, 4},
    {"E9HitExplodesWithItsValuesKept", "e9", 1, 1, 0, StatOp::Sub, 1, StatOp::Sub, 6, 1, 1, 6, true, 0, 0},
    {"E9HealedDoesNotExplode", "e9", 1, 1, 0, StatOp::None, 0, StatOp::Add, 2, 1, 3, 0, false, 1, 3},
    {"E9SubOfNothingDoesNotExplode", "e9", 1, 1, 0, StatOp::None, 0, StatOp::Sub, 0, 1, 1, 0, false, 1, 1},
    // action states: half the attack, rounded up, in 1, 4, 6 and 7 only
    {"State1HalvesRoundingUp", "a1", 5, 5, 1, StatOp::None, 0, StatOp::None, 0, 5, 5, 0, false, 3, 5},
    {"State4Halves", "a1", 4, 5, 4, StatOp::None, 0, StatOp::None, 0, 4, 5, 0, false, 2, 5},
    {"State6Halves", "a1", 9, 5, 6, StatOp::None, 0, StatOp::None, 0, 9, 5, 0, false, 5, 5},
    {"State7Halves", "a1", 7, 5, 7, StatOp::None, 0, StatOp::None, 0, 7, 5, 0, false, 4, 5},
    {"State2KeepsTheWholeAttack", "a1", 5, 5, 2, StatOp::None, 0, StatOp::None, 0, 5, 5, 0, false, 5, 5},
    {"State3KeepsTheWholeAttack", "a1", 5, 5, 3, StatOp::None, 0, StatOp::None, 0, 5, 5, 0, false, 5, 5},
    {"State5KeepsTheWholeAttack", "a1", 5, 5, 5, StatOp::None, 0, StatOp::None, 0, 5, 5, 0, false, 5, 5},
    // a blow's own attack
    {"TempSetsTheAttackLeavingTheModifiedOne", "a1", 5, 5, 0, StatOp::Temp, 9, StatOp::None, 0, 5, 5, 0, false, 9, 5},
    {"TempInState7SetsTheAttack", "a1", 5, 5, 7, StatOp::Temp, 9, StatOp::None, 0, 5, 5, 0, false, 9, 5},
    {"TempInState1IsHalvedInstead", "a1", 5, 5, 1, StatOp::Temp, 9, StatOp::None, 0, 5, 5, 0, false, 3, 5},
    // the cap
    {"BothCappedAt99", "a1", 98, 98, 0, StatOp::Add, 5, StatOp::Add, 5, 103, 103, 0, false, 99, 99},
    {"TempCappedAt99", "a1", 5, 5, 0, StatOp::Temp, 150, StatOp::None, 0, 5, 5, 0, false, 99, 5},
};

TEST(DuelPieceStats, OperationsReactionsAndEffectiveValues) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        DuelPiece p;
        p.sId = c.id;
        p.modAttack = c.modAttack;
        p.modHealth = c.modHealth;
        p.actionCount = c.state;
        p.attack = 11;  // what the last refresh stored
        p.health = 12;
        const StatChange got = p.changeStats(c.attackOp, c.a, c.healthOp, c.h);
        EXPECT_EQ(p.modAttack, c.wantModAttack);
        EXPECT_EQ(p.modHealth, c.wantModHealth);
        EXPECT_EQ(got.hit, c.wantHit);
        EXPECT_EQ(got.explodes, c.wantExplodes);
        if (!c.wantExplodes) {
            EXPECT_EQ(got.attack, c.wantAttack);
            EXPECT_EQ(got.health, c.wantHealth);
        }
        // the stored values are the caller's to refresh: a rule reading them meanwhile sees the old ones
        EXPECT_EQ(p.attack, 11u);
        EXPECT_EQ(p.health, 12u);
        EXPECT_FALSE(p.isDeath);
        EXPECT_FALSE(p.deathApplied);
    }
}

// The stored values go stale after a change of state: a move's halving shows only at the next
// refresh, whatever reads the piece in between.
TEST(DuelPieceStats, HalvingWaitsForTheNextRefresh) {
    DuelPiece p;
    p.sId = "a1";
    p.modAttack = p.modHealth = 6;
    StatChange c = p.changeStats(StatOp::None, 0, StatOp::None, 0);
    p.attack = c.attack;
    p.health = c.health;
    p.actionCount = 1;  // it moved
    EXPECT_EQ(p.attack, 6u);
    c = p.changeStats(StatOp::None, 0, StatOp::None, 0);
    EXPECT_EQ(c.attack, 3u);
}

// Storing the effective values: 0 health kills a character at once (telling whether it stood
// alive), other cards keep standing at 0; an own piece's value of 30 or more is an achievement.
TEST(DuelPieceStats, StoringTheValuesMarksDeathsAndAchievements) {
    struct StoreCase {
        const char* name;
        std::string id;
        unsigned level;
        bool enemy;
        unsigned healthBefore, health;
        bool wantDied, wantWasAlive, wantAchievement;
    };
    const StoreCase cases[] = {
        {"CharacterAtZeroDies", "c3", 3, false, 4, 0, true, true, false},
        {"OpponentsCharacterAtZeroDies", "c3", 3, true, 4, 0, true, true, false},
        {"CharacterThatNeverStoodAliveDiesWithoutHavingLived", "a1", 1, false, 0, 0, true, false, false},
        {"WeaponAtZeroStays", "w2", 6, false, 3, 0, false, false, false},
        {"PagingTileAtZeroStays", "prev", 0, false, 0, 0, false, false, false},
        {"OwnHealthOf30IsAnAchievement", "a1", 1, false, 4, 30, false, false, true},
        {"OwnHealthOf29IsNone", "a1", 1, false, 4, 29, false, false, false},
        {"OpponentsHealthOf30IsNone", "a1", 1, true, 4, 30, false, false, false},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        DuelPiece p;
        p.sId = c.id;
        p.level = c.level;
        p.isEnemy = c.enemy;
        p.health = c.healthBefore;
        const HealthStored got = p.setHealth(c.health);
        EXPECT_EQ(p.health, c.health);
        EXPECT_EQ(got.died, c.wantDied);
        EXPECT_EQ(p.isDeath, c.wantDied);
        EXPECT_EQ(got.wasAlive, c.wantWasAlive);
        EXPECT_EQ(got.achievement, c.wantAchievement);
        EXPECT_FALSE(p.deathApplied);  // the losses are the duel's to take
    }
    DuelPiece own, enemy;
    own.level = enemy.level = 1;
    enemy.isEnemy = true;
    EXPECT_FALSE(own.setAttack(29));
    EXPECT_TRUE(own.setAttack(30));
    EXPECT_FALSE(enemy.setAttack(40));
    EXPECT_EQ(own.attack, 30u);
    EXPECT_EQ(enemy.attack, 40u);
}

} // namespace
