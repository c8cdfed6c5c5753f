#pragma once
#include <string_view>

// Hit thresholds of a thrown weapon (of 1001: a draw of 0..1000 below it hits) by distance 2..5
// and column 0..2 (how often the thrower missed).
struct ThrowTable {
    unsigned at[4][3];
};

// The odds of a weapon thrown at odds: the hit thresholds by distance and by how often the
// thrower missed, and the chance the hit-chance label shows for them. The weapon's and the
// thrower's card rows say which table and column apply.
class ThrowOdds {
public:
    static constexpr ThrowTable kKnife{{{760, 850, 880}, {520, 650, 760}, {280, 400, 640}, {40, 220, 520}}};
    static constexpr ThrowTable kBottles{{{790, 850, 900}, {580, 650, 790}, {370, 550, 690}, {160, 320, 580}}};

    // Hit threshold for a weapon thrown at odds at distance 2-5, column 0-2; 0 for anything else.
    static unsigned threshold(std::string_view weapon, unsigned distance, unsigned column);
    // The column of a thrower: an expert thrower and a thrower who missed twice or more throw
    // from column 2.
    static unsigned column(std::string_view thrower, unsigned failCounter);
    // The chance in percent that a throw from field `from` to field `to` hits, as shown before it
    // is thrown: a weapon that always hits 100, one thrown at odds by the first column (an expert
    // thrower's own), halved for a thrower who hits half the time; 0 for no thrown weapon or no
    // distance.
    static unsigned percent(std::string_view weapon, unsigned from, unsigned to, std::string_view thrower = {});
};
