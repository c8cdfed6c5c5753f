// The pile toasts: how many cards a pile holds, in both languages, for the own pile and the
// opponent's.
#include "battle/McGame.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PileToasts, TextsInBothLanguages) {
    // lng picks the language: 1 is Polish, 2 is English.
    struct Row { bool own; unsigned n, lng; const char* text; };
    // The counts sit where the wording changes. In Polish the own pile switches form between 4 and
    // 5, and 0 reads like 3. The opponent's exact number is given up to 3 only, so 4 and 99 yield
    // the same text.
    const Row rows[] = {
        {true, 1, 1, "Pozostała Ci JEDNA karta."},
        {true, 0, 1, "Pozostały Ci 0 karty."},
        {true, 3, 1, "Pozostały Ci 3 karty."},
        {true, 4, 1, "Pozostały Ci 4 karty."},
        {true, 5, 1, "Pozostało Ci 5 kart."},
        {true, 1, 2, "You have ONE card left."},
        {true, 0, 2, "You have 0 cards left."},
        {true, 12, 2, "You have 12 cards left."},
        {false, 1, 1, "Przeciwnikowi została JEDNA karta."},
        {false, 0, 1, "Przeciwnikowi zostały 0 karty."},
        {false, 3, 1, "Przeciwnikowi zostały 3 karty."},
        {false, 4, 1, "Przeciwnikowi zostało więcej niż 3 karty."},
        {false, 99, 1, "Przeciwnikowi zostało więcej niż 3 karty."},
        {false, 1, 2, "The opponent has ONE card."},
        {false, 2, 2, "Opponent has 2 cards."},
        {false, 99, 2, "Opponent has more than 3 cards."},
    };
    // EXPECT lets the remaining rows run after a mismatch. The printed n alone is ambiguous, as 1
    // occurs in four rows; the compared texts tell which.
    for (const Row& r : rows) EXPECT_EQ(McGame::pileText(r.own, r.n, r.lng), r.text) << r.n;
}

}  // namespace
