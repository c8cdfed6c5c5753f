#pragma once
#include <array>
#include <cstdint>

// The experience levels: level 1 spans 1000 points and each further level 250 more, up to kMaxLevel.
class LevelTable {
public:
    static constexpr unsigned kMaxLevel = 1000;

    // {level, experience within the level, span of the level}
    static std::array<uint64_t, 3> expLevel(uint64_t exp);
};
