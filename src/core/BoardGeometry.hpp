#pragma once
#include "duel/FieldGrid.hpp"
#include "runtime/Geometry.hpp"

#include <array>

// The board fields on the stage: the centre of each field in pixels. The index geometry
// (neighbours, distances, the turned board) is the field grid's.
class BoardGeometry : public FieldGrid {
public:
    static constexpr std::array<double, 4> kRowY{300, 434, 574, 708};
    static constexpr std::array<double, 4> kEvenRowX{193, 349, 503, 659};  // rows 0 and 2
    static constexpr std::array<double, 4> kOddRowX{113, 269, 424, 578};   // rows 1 and 3

    static constexpr rt::Point fieldPosition(unsigned i) {
        if (!isField(i)) return {};
        const unsigned r = i / 4, c = i % 4;
        return {(r % 2 == 0 ? kEvenRowX : kOddRowX)[c], kRowY[r]};
    }
};
