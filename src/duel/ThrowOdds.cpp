/*
 * Turns a weapon's table of thresholds into odds. threshold guards both indexes before it reads
 * the table and gives 0 for a weapon without one; percent builds on it, but picks its column
 * without counting misses.
 */
#include "duel/ThrowOdds.hpp"

#include "duel/CardBehaviours.hpp"
#include "duel/FieldGrid.hpp"

#include <cmath>

unsigned ThrowOdds::column(std::string_view thrower, unsigned failCounter) {
    if (CardBehaviours::row(thrower).expertThrower || failCounter >= 2) return 2;
    return failCounter == 0 ? 0 : 1;
}

unsigned ThrowOdds::threshold(std::string_view weapon, unsigned distance, unsigned column) {
    if (distance < 2 || distance > 5 || column > 2) return 0;
    const ThrowTable* odds = CardBehaviours::row(weapon).throwOdds;
    return odds ? odds->at[distance - 2][column] : 0;
}

unsigned ThrowOdds::percent(std::string_view weapon, unsigned from, unsigned to, std::string_view thrower) {
    const CardRow& w = CardBehaviours::row(weapon);
    if (w.thrown == ThrowKind::ByDamage) return 100;
    if (w.thrown != ThrowKind::Odds) return 0;
    const CardRow& t = CardBehaviours::row(thrower);
    const unsigned d = FieldGrid::fieldsDistance(from, to);
    if (d < 1 || d > 5) return 0;
    const unsigned col = t.expertThrower ? 2 : 0;
    // Distance 1 has no table row and counts as certain; further away a threshold of 760 gives 76.
    const unsigned p = d == 1 ? 100 : threshold(weapon, d, col) / 10;
    // Halves round up: 85 becomes 43.
    if (t.hitsHalfTheTime) return static_cast<unsigned>(std::floor(p / 2.0 + 0.5));
    return p;
}
