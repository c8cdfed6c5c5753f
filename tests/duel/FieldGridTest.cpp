// The board's fields by index: neighbourhoods and distances, and the turned board of the peer.
#include "duel/FieldGrid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using Fields = std::vector<unsigned>;

namespace {

struct AdjacentCase {
    unsigned field, steps;
    Fields expected;
};

// Fields come out in ascending order, which matters because the vectors are compared element by
// element.
Fields allBut(std::set<unsigned> out) {
    Fields v;
    for (unsigned i = 0; i < 16; ++i)
        if (!out.count(i)) v.push_back(i);
    return v;
}

}  // namespace

// Rows are staggered: 0 touches 4 and 5, but 4 touches only 0 above it. The field itself is left
// out up to 4 steps, yet from 5 steps on the answer is the whole board, itself included; 0 steps
// give nothing.
TEST(FieldGrid, AdjacentFieldsTable) {
    const Fields all = allBut({});
    const AdjacentCase cases[] = {
        {0, 1, {1, 4, 5}},           {3, 1, {2, 7}},
        {4, 1, {0, 5, 8}},           {5, 1, {0, 1, 4, 6, 8, 9}},
        {7, 1, {2, 3, 6, 10, 11}},   {8, 1, {4, 5, 9, 12, 13}},
        {11, 1, {7, 10, 15}},        {12, 1, {8, 13}},
        {15, 1, {10, 11, 14}},       {11, 3, {1, 2, 3, 5, 6, 7, 8, 9, 10, 13, 14, 15}},
        {4, 3, {0, 1, 2, 5, 6, 7, 8, 9, 10, 12, 13, 14}},
        {6, 2, allBut({6, 12})},     {0, 3, allBut({0, 11, 15})},
        {9, 0, {}},                  {7, 5, all},
        {7, 9, all},                 {3, 4, allBut({3, 12})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldGrid::adjacentFields(c.field, c.steps), c.expected) << "field " << c.field << " steps " << c.steps;
}

TEST(FieldGrid, DistancesOfNamedPairs) {
    EXPECT_EQ(FieldGrid::fieldsDistance(3, 12), 5u);
    EXPECT_EQ(FieldGrid::fieldsDistance(12, 3), 5u);
    EXPECT_EQ(FieldGrid::fieldsDistance(9, 9), 0u);
    EXPECT_EQ(FieldGrid::fieldsDistance(0, 15), 4u);
    EXPECT_EQ(FieldGrid::fieldsDistance(0, 11), 4u);
    // Counts ordered pairs, each true comparison adding 1, so the single farthest pair is counted
    // once per direction.
    unsigned fives = 0;
    for (unsigned a = 0; a < 16; ++a)
        for (unsigned b = 0; b < 16; ++b) fives += FieldGrid::fieldsDistance(a, b) == 5;
    EXPECT_EQ(fives, 2u) << "only 3-12 and 12-3 are five steps apart";
}

// The peer sees field f as 15 - f. A row turns as a whole: 4 to 7 become 11 to 8, so its first
// field is 8, which is 12 - 4.
TEST(FieldGrid, TheTurnedBoardKeepsDistancesAndNeighbourhoods) {
    for (unsigned a = 0; a < 16; ++a) {
        for (unsigned b = 0; b < 16; ++b)
            ASSERT_EQ(FieldGrid::fieldsDistance(15 - a, 15 - b), FieldGrid::fieldsDistance(a, b)) << a << "," << b;
        // Going to 9 covers the empty answer at 0 and the whole board from 5 on.
        for (unsigned n = 0; n <= 9; ++n) {
            Fields mirrored;
            for (unsigned j : FieldGrid::adjacentFields(a, n)) mirrored.push_back(15 - j);
            // Mirroring turns ascending order into descending, so the list is sorted again before
            // the comparison.
            std::sort(mirrored.begin(), mirrored.end());
            ASSERT_EQ(FieldGrid::adjacentFields(15 - a, n), mirrored) << "field " << a << " steps " << n;
        }
    }
    // a row named by its first field is the peer's row 12 - f
    for (unsigned f : {0u, 4u, 8u, 12u}) EXPECT_EQ(FieldGrid::mirrorRow(f), 12 - f);
}

