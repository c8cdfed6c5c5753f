// The achievements that the pieces' own blows, throws and side changes unlock, by condition.
#include "BoardFixture.hpp"

#include "core/BoardGeometry.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using kvtest::Board;

namespace {

// Two fields at a distance, the thrower's first.
std::pair<unsigned, unsigned> fieldsAtDistance(unsigned d) {
    // The scan runs in index order and stops at the first match, so a given distance gives the
    // same pair on every run.
    for (unsigned i = 0; i < 16; ++i)
        for (unsigned j = 0; j < 16; ++j)
            if (BoardGeometry::fieldsDistance(i, j) == d) return {i, j};
    // No pair has that distance. 99 lies outside the fields 0 to 15, so a caller must check for it
    // before using the result as a board index.
    return {99, 99};
}

// Both melee tests go through all four keys, so a blow that unlocks the wrong one fails as well as
// a blow that unlocks nothing.
const char* const kMeleeKeys[] = {"waleczneSerce", "nozownik", "zonaMnieBije", "boZupaBylaZaSlona"};

}  // namespace

TEST(AchievementsMelee, Table) {
    struct Row {
        const char* name;
        const char* attacker;
        unsigned extraAttack;
        const char* weapon;  // "" for none
        const char* target;
        bool instaKill;
        const char* unlocks;  // "" for none of the melee keys
    };
    // The first four rows differ from the first in one thing each: the bonus of 5 instead of 6,
    // the target d6 instead of e8, the attacker b2 instead of a5. Each single change must be
    // enough to keep waleczneSerce locked.
    const Row rows[] = {
        {"level 1 knocks out level 5", "a5", 6, "", "e8", false, "waleczneSerce"},
        {"level 1 hits level 5 without knocking it out", "a5", 5, "", "e8", false, ""},
        {"level 1 knocks out level 4", "a5", 6, "", "d6", false, ""},
        {"level 2 knocks out level 5", "b2", 6, "", "e8", false, ""},
        {"an instant kill by w6", "e1", 0, "w6", "e8", true, "nozownik"},
        {"an instant kill by w7", "c3", 0, "w7", "a6", true, "nozownik"},
        {"w6 without its instant kill", "e1", 0, "w6", "a6", false, ""},
        {"d6 knocks out c5", "d6", 4, "", "c5", false, "zonaMnieBije"},
        {"d6 hits c5 without knocking it out", "d6", 0, "", "c5", false, ""},
        {"c5 knocks out d6", "c5", 6, "", "d6", false, "boZupaBylaZaSlona"},
        {"c5 knocks out another d-card", "c5", 6, "", "d1", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Board b;
        auto a = b.put(r.attacker, 5);
        if (*r.weapon) a->giveWeapon(r.weapon);
        if (r.extraAttack) a->updateParams("add", r.extraAttack);
        if (r.instaKill) a->isLucky = true;
        auto t = b.put(r.target, 6, true);
        // Worked out after the weapon and the bonus are in place but before the blow, while the
        // target still has its full health. Read after fight, the comparison would run against
        // health the blow may already have changed.
        const bool knocksOut = r.instaKill || a->attack() >= t->health();
        a->fight(&b.field(6), r.instaKill);
        b.advance(2.0);
        EXPECT_EQ(t->isDeath, knocksOut);
        // The count must be exactly 1, so a key unlocked twice by one blow fails too. An empty
        // unlocks matches no key, and then all four must stay at 0.
        for (const char* key : kMeleeKeys) EXPECT_EQ(b.unlocks(key), std::string(key) == r.unlocks ? 1u : 0u) << key;
    }
}

// Repeats the pairing that unlocks waleczneSerce in the table, a5 with 6 added against e8, with
// the sides swapped.
TEST(AchievementsMelee, TheOpponentsBlowsUnlockNothing) {
    Board b(false);  // the opponent's turn, replayed here
    auto a = b.put("a5", 5, true);
    a->updateParams("add", 6);
    b.put("e8", 6);
    a->fight(&b.field(6));
    b.advance(2.0);
    for (const char* key : kMeleeKeys) EXPECT_EQ(b.unlocks(key), 0u) << key;
}

TEST(AchievementsThrow, SokoleOkoTable) {
    struct Row {
        const char* name;
        const char* weapon;
        unsigned distance;
        const char* target;  // the opponent's, on the far field
        bool unlocks;
    };
    // The other a6 rows change one thing from the first, the distance to 4 or the weapon to w14;
    // the e8 row keeps weapon and distance but has a target that survives.
    const Row rows[] = {
        {"w9 knocks out at distance 5", "w9", 5, "a6", true},
        {"w2 knocks out at distance 5", "w2", 5, "a5", true},
        {"w9 at distance 4", "w9", 4, "a6", false},
        {"w9 hits at distance 5 without enough attack", "w9", 5, "e8", false},
        {"w14 is no marksman's weapon", "w14", 5, "a6", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Board b;
        const auto [from, far] = fieldsAtDistance(r.distance);
        ASSERT_NE(far, 99u);
        auto a = b.put("c3", from);
        a->giveWeapon(r.weapon);
        auto t = b.put(r.target, far, true);
        // Kept so that a hit which leaves the target standing still shows as lost health. Without
        // that check, a row expecting no unlock would also pass on a throw that missed.
        const unsigned before = t->health();
        b.script = {0.0, 0.0, 0.0};  // the throw hits
        a->fightThrow(&b.field(far));
        b.advance(3.0);
        EXPECT_TRUE(t->isDeath || t->health() < before) << "the throw hit";
        EXPECT_EQ(b.unlocks("sokoleOko"), r.unlocks ? 1u : 0u);
    }
}

TEST(AchievementsSides, KorupcjaOnlyForTheOpponentsE5WonOverInTheOwnTurn) {
    struct Row {
        const char* name;
        const char* id;
        bool enemy;
        bool myTurn;
        bool unlocks;
    };
    // The second row changes only the piece, the third both the side and the turn.
    const Row rows[] = {
        {"the opponent's e5 in the own turn", "e5", true, true, true},
        {"the opponent's other piece", "c3", true, true, false},
        {"the own e5 taken in the opponent's turn", "e5", false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Board b(r.myTurn);
        auto p = b.put(r.id, 6, r.enemy);
        // The unlock is read with no time advanced, so changeSide has to grant it within the call
        // itself.
        p->changeSide();
        EXPECT_EQ(b.unlocks("korupcja"), r.unlocks ? 1u : 0u);
    }
}
