/*
 * Answers neighbourhood questions by scanning field indices upwards, which gives the ascending
 * order.
 */
#include "duel/FieldGrid.hpp"

const FieldGrid::Table& FieldGrid::distanceTable() {
    static constexpr Table table = distances();
    return table;
}

std::vector<unsigned> FieldGrid::adjacentFields(unsigned i, unsigned steps) {
    std::vector<unsigned> out;
    if (!isField(i) || steps == 0) return out;
    for (unsigned j = 0; j < kFields; ++j) {
        if (steps >= kMaxDistance || (j != i && fieldsDistance(i, j) <= steps)) out.push_back(j);
    }
    return out;
}

std::vector<unsigned> FieldGrid::backFieldsAscending(unsigned i) {
    std::vector<unsigned> out;
    if (!isField(i) || i < 4) return out;
    // For i = 9 the row above is 4 to 7, of which 5 and 6 touch it.
    for (unsigned j = (i / 4 - 1) * 4; j < (i / 4) * 4; ++j)
        if (areNeighbours(i, j)) out.push_back(j);
    return out;
}
