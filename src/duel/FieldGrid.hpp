#pragma once
#include <array>
#include <type_traits>
#include <vector>

// The 16 board fields by index, in four rows of four, every second row shifted by half a field, so
// the neighbourhoods are hexagonal. Field i: row i / 4, column i % 4; rows 0-1 the opponent's half
// (0 its back row), rows 2-3 the local player's (15 its back row). All indices are the local view.
class FieldGrid {
public:
    static constexpr unsigned kFields = 16;
    static constexpr unsigned kMaxDistance = 5;

    static constexpr bool isField(unsigned i) { return i < kFields; }

    // Same row in adjacent columns, or an adjacent row at columns c, c + 1 (even rows) or c - 1, c (odd rows).
    static constexpr bool areNeighbours(unsigned a, unsigned b) {
        if (!isField(a) || !isField(b) || a == b) return false;
        const int ra = int(a / 4), ca = int(a % 4), rb = int(b / 4), cb = int(b % 4);
        if (ra == rb) return ca - cb == 1 || cb - ca == 1;
        if (ra - rb != 1 && rb - ra != 1) return false;
        return ra % 2 == 0 ? (cb == ca || cb == ca + 1) : (cb == ca - 1 || cb == ca);
    }

    // Least number of neighbour steps; 0 for the same field (and for an index outside the board).
    static constexpr unsigned fieldsDistance(unsigned a, unsigned b) {
        if (!isField(a) || !isField(b)) return 0;
        // the table is worked out once: at run time from the one kept copy
        if (std::is_constant_evaluated()) return distances()[a][b];
        return distanceTable()[a][b];
    }

    // Fields at distance 1..steps from i in ascending order; steps 0 empty; steps 5 or more the whole
    // board, i included.
    static std::vector<unsigned> adjacentFields(unsigned i, unsigned steps = 1);

    // Neighbours of i in the row above it (towards fields 0-3), ascending.
    static std::vector<unsigned> backFieldsAscending(unsigned i);

    // The peer sees the board turned by 180 degrees.
    static constexpr unsigned mirrorField(unsigned i) { return kFields - 1 - i; }
    static constexpr unsigned mirrorRow(unsigned firstField) { return 12 - firstField; }

private:
    using Table = std::array<std::array<unsigned, kFields>, kFields>;
    static const Table& distanceTable();
    static constexpr Table distances() {
        Table d{};
        for (unsigned s = 0; s < kFields; ++s) {
            for (unsigned t = 0; t < kFields; ++t) d[s][t] = 99;
            d[s][s] = 0;
            std::array<unsigned, kFields> queue{};
            unsigned head = 0, tail = 0;
            queue[tail++] = s;
            while (head < tail) {
                const unsigned u = queue[head++];
                for (unsigned v = 0; v < kFields; ++v)
                    if (areNeighbours(u, v) && d[s][v] == 99) {
                        d[s][v] = d[s][u] + 1;
                        queue[tail++] = v;
                    }
            }
        }
        return d;
    }
};
