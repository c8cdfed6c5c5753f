/*
 * Peels level spans off the total: 2500 points give level 3 with 250 of 1500.
 */
#include "core/LevelTable.hpp"

std::array<uint64_t, 3> LevelTable::expLevel(uint64_t exp) {
    uint64_t level = 1, span = 1000;
    for (uint64_t i = 1; i < kMaxLevel && exp >= span; ++i) {
        exp -= span;
        ++level;
        span = 1000 + 250 * i;
    }
    return {level, exp, span};
}
