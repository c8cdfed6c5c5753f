#pragma once
#include <string_view>

// The odds of a thrown weapon (w2, w9): the hit thresholds by distance and by how often the
// thrower missed, and the chance the hit-chance label shows for them.
class ThrowOdds {
public:
    // Hit threshold out of 1001 (a draw of 0..1000 below it hits) for w2 / w9 at distance 2-5,
    // column 0-2; 0 for anything else.
    static unsigned threshold(std::string_view weapon, unsigned distance, unsigned column);
    // The column of a thrower: d1 and a thrower who missed twice or more throw from column 2.
    static unsigned column(std::string_view thrower, unsigned failCounter);
    // The chance in percent that a throw from field `from` to field `to` hits, as shown before it
    // is thrown: w14 always, w2/w9 by the first column (d1's own), halved for a2; 0 for no thrown
    // weapon or no distance.
    static unsigned percent(std::string_view weapon, unsigned from, unsigned to, std::string_view thrower = {});
};
