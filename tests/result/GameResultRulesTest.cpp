// The result screen's rules without the screen: experience, bonuses, the rematch offer, places.
#include "core/Jux.hpp"
#include "online/GameResultRules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Duel = GameResultRules::Duel;
using Kind = GameResultRules::Kind;

// The base is 10 a kill, minus 5 an own loss, plus 2 a damage, plus the points, and never below 0.
// The first row gives 30 - 5 + 40 + 30 = 95. A win doubles the base and adds the win bonus; a loss
// or an error adds the loss bonus to the plain base; a draw takes the base times 1.25, rounded to
// the nearest whole, plus 150.
TEST(ResultExperience, Table) {
    struct Case {
        const char* name;
        Duel duel;
        // Written as the base part plus the bonus where both count. For a win from 66 the top
        // bonus is 300, halfway between 200 and 400; with the opponent left at 33 of 66 it falls
        // halfway towards 50, which makes 175.
        uint64_t expected;
    } cases[] = {
        // result, kill, dead, damage, points, starting morale, opponent's morale left
        {"won at 66, opponent left at 33", {"win", 3, 1, 20, 30, 66, 33}, 95 * 2 + 175},
        {"lost at 99, opponent left at 45", {"lose", 3, 4, 15, 25, 99, 45}, 65 + 113},
        {"draw with base 40", {"draw", 4, 0, 0, 0, 66, 0}, 200},
        {"draw with base 2: 2.5 goes up", {"draw", 0, 0, 1, 0, 66, 0}, 3 + 150},
        {"draw with base 1: 1.25 goes down", {"draw", 0, 0, 0, 1, 66, 0}, 1 + 150},
        {"many own losses and nothing else: base 0, not negative", {"lose", 0, 9, 0, 0, 33, 33}, 0 + 10},
        {"a win by a give-up at full morale: bonus 50", {"win", 1, 0, 0, 0, 66, 66}, 20 + 50},
        {"a win at 99 with the opponent wiped out: bonus 400", {"win", 0, 0, 0, 0, 99, 0}, 400},
        {"a win at 49 with the opponent wiped out: 248.48 cut", {"win", 0, 0, 0, 0, 49, 0}, 248},
        {"a win at 83 with the opponent wiped out: 351.51 cut", {"win", 0, 0, 0, 0, 83, 0}, 351},
        {"a loss at 49 with the opponent wiped out: 124.24 cut", {"lose", 0, 0, 0, 0, 49, 0}, 124},
        {"a loss at 83 with the opponent wiped out: 175.75 cut", {"lose", 0, 0, 0, 0, 83, 0}, 175},
        {"an error ending: base unmultiplied plus the loss bonus", {"error", 2, 0, 5, 0, 33, 0}, 30 + 100},
        {"morale above 99 maps as 99", {"win", 0, 0, 0, 0, 150, 0}, 400},
        {"no starting morale known: the top of 33", {"win", 0, 0, 0, 0, 0, 0}, 200},
        {"the opponent above its start counts as its start", {"lose", 0, 0, 0, 0, 66, 80}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameResultRules::expToAdd(c.duel), c.expected);
    }
}

// The weights 10, 2 and 1 add up to 13, so the largest sum is 55834574835, far above 32 bits, and
// the working must be 64 bits wide. Own losses at the limit must stop at 0 instead of wrapping
// below it.
TEST(ResultExperience, CountersAtTheirLimitDoNotWrap) {
    const unsigned max = std::numeric_limits<unsigned>::max();
    EXPECT_EQ(GameResultRules::baseExp(0, max, 0, 0), 0u);
    EXPECT_EQ(GameResultRules::baseExp(max, 0, max, max), uint64_t{max} * 13);
    // One kill against two losses is 10 - 10, exactly 0, and one point more gives 1, so the cut at
    // 0 takes nothing from a sum that is just positive.
    EXPECT_EQ(GameResultRules::baseExp(1, 2, 0, 0), 0u);
    EXPECT_EQ(GameResultRules::baseExp(1, 2, 0, 1), 1u);
}

// The whole-number working must agree with the linear map wherever the map is not a hair away from
// a whole number; where it is, the exact value is that whole number.
TEST(ResultExperience, BonusesAgreeWithTheLinearMapForEveryMorale) {
    for (unsigned ms : {33u, 49u, 66u, 83u, 99u}) {
        for (unsigned rest = 0; rest <= ms; ++rest) {
            // The map works in two steps: the starting morale from 33 to 99 sets the top bonus,
            // then the opponent's remaining morale brings it down to 50 for a win or 10 for a
            // loss.
            const double winTop = Jux::valueEquivalent(ms, 33, 99, 200, 400);
            const double win = Jux::valueEquivalent(rest, 0, ms, winTop, 50);
            const double lossTop = Jux::valueEquivalent(ms, 33, 99, 100, 200);
            const double loss = Jux::valueEquivalent(rest, 0, ms, lossTop, 10);
            SCOPED_TRACE("morale " + std::to_string(ms) + ", left " + std::to_string(rest));
            // The small addition before the floor keeps a floating result just under a whole
            // number, such as 174.9999999999 for 175, from being cut to 174.
            EXPECT_EQ(GameResultRules::winBonus(ms, rest), static_cast<uint64_t>(std::floor(win + 1e-9)));
            EXPECT_EQ(GameResultRules::lossBonus(ms, rest), static_cast<uint64_t>(std::floor(loss + 1e-9)));
        }
    }
}

// The value 0 is a quick game, the listed values from 9 to 99 are league games, and private games
// begin at 100; the pair 99 and 100 pins that border.
TEST(ResultKinds, ByGameKind) {
    struct Case { unsigned privNr; Kind kind; } cases[] = {
        {0, Kind::Quick},    {9, Kind::League},     {33, Kind::League},    {66, Kind::League},
        {99, Kind::League},  {100, Kind::Private},  {1000, Kind::Private}, {9999, Kind::Private},
    };
    for (const Case& c : cases) EXPECT_EQ(GameResultRules::kindOf(c.privNr), c.kind) << c.privNr;
}

// An offer needs a win or a loss, a result that differs from the previous one, no two league games
// in a row, and the chance still open. Each refused row breaks at least one of these.
TEST(RematchOffer, Table) {
    struct Case {
        const char* result;
        const char* previous;
        bool prevLeague, league, possible, offered;
    } cases[] = {
        {"win", "", false, false, true, true},
        {"lose", "", false, false, true, true},
        {"win", "win", false, false, true, false},   // the same player won twice running
        {"lose", "lose", false, false, true, false},
        {"win", "lose", false, false, true, true},   // results alternate
        {"lose", "win", false, false, true, true},
        {"draw", "", false, false, true, false},
        {"error", "win", false, false, true, false},
        {"win", "draw", false, false, true, true},
        {"lose", "error", false, false, true, true},
        {"win", "lose", true, true, true, false},    // league after league
        {"win", "lose", true, false, true, true},    // a quick game after a league game
        {"win", "lose", false, true, true, true},    // a league game after a quick one
        {"win", "", false, false, false, false},     // a battle notice took the chance
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameResultRules::rematchOffer(c.result, c.previous, c.prevLeague, c.league, c.possible), c.offered)
            << c.result << " after '" << c.previous << "' league " << c.prevLeague << c.league << " possible "
            << c.possible;
    }
}

// The bracket shows last place minus new place, so 20 to 17 is a gain of +3. Both are unsigned, so
// 14 to 17 must be worked out with a sign to give -3. A last place of 0 or an unchanged place
// leaves the bracket out.
TEST(RankingPlace, LinesInBothLanguages) {
    struct Case { unsigned lng, last, place; const char* line; } cases[] = {
        {1, 0, 17, "Twoje miejsce w rankingu: 17"},
        {1, 20, 17, "Twoje miejsce w rankingu: 17 (+3)"},
        {1, 14, 17, "Twoje miejsce w rankingu: 17 (-3)"},
        {1, 17, 17, "Twoje miejsce w rankingu: 17"},
        {2, 20, 17, "Your place in the ranking: 17 (+3)"},
        {2, 1, 1000, "Your place in the ranking: 1000 (-999)"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameResultRules::placeLine(c.lng, c.last, c.place), c.line);
    // The Polish note shows the address in lower case without its scheme and closing slash; the
    // English note does not use the address. The league note strips it in the same way, keeps the
    // path and puts it in capitals.
    EXPECT_EQ(GameResultRules::placeNote(1, "https://Kolvena.Example/"),
              "(wg punktów doświadczenia, więcej na stronie kolvena.example)");
    EXPECT_EQ(GameResultRules::placeNote(2, "https://Kolvena.Example/"), "(sorted by experience points)");
    EXPECT_EQ(GameResultRules::leagueNote("http://kolvena.example/web/"),
              "Aktualny ranking znajdziesz na stronie KOLVENA.EXAMPLE/WEB");
}
