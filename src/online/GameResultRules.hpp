#pragma once
#include <cstdint>
#include <string>

// The rules behind the result screen that need no screen: the kinds of game as the result screen
// reads them, the experience a duel gives, the rematch offer and the ranking-place line.
class GameResultRules {
public:
    enum class Kind { Quick, League, Private };
    // 0 a quick game; 1 to 99 a league game (33, 66, 99 and the server's 9); 100 and above a
    // private game's code.
    static Kind kindOf(unsigned privNr);

    // The duel as the battle leaves it.
    struct Duel {
        std::string result;  // "win", "lose", "draw" or "error"
        unsigned kill = 0, dead = 0, damage = 0, points = 0;
        unsigned moraleStart = 33, enemyMoraleRest = 0;
    };
    // kill x 10 - dead x 5 + damage x 2 + points, never below 0 (worked out wide, so no wrap).
    static uint64_t baseExp(unsigned kill, unsigned dead, unsigned damage, unsigned points);
    // The base after the result's multiplier (x 2 a win, x 1.25 a draw with halves up) plus the
    // result's bonus.
    static uint64_t expToAdd(const Duel& d);
    // The bonuses, exact: the top by starting morale, then the opponent's morale left maps the top
    // down to the floor (50 a win, 10 a loss), the fraction cut off at the end only.
    static uint64_t winBonus(unsigned moraleStart, unsigned enemyMoraleRest);
    static uint64_t lossBonus(unsigned moraleStart, unsigned enemyMoraleRest);
    static constexpr uint64_t kDrawBonus = 150;

    // Whether a duel with `result` is offered a rematch: a change of result within the series
    // (a win after no win, a loss after no loss), never after two league games in a row, and
    // never once a battle notice took the chance away.
    static bool rematchOffer(const std::string& result, const std::string& gameResult, bool prevLeagueGame,
                             bool isLeague, bool rematchPossible);

    // " (+3)" for a place 3 better than the last one, " (-3)" for 3 worse, "" for the same place or
    // no last place (0).
    static std::string placeChange(unsigned lastPlace, unsigned place);
    // The first line of the ranking place in language `lng` (1 Polish, else English).
    static std::string placeLine(unsigned lng, unsigned lastPlace, unsigned place);
    // The second line: the web site in lower case (Polish) or how the ranking is sorted (English).
    static std::string placeNote(unsigned lng, const std::string& site);
    // The league notice's two lines: the same Polish texts in both languages.
    static std::string leagueLine();
    static std::string leagueNote(const std::string& site);
    // A site's address as the texts name it: without the scheme and the closing "/".
    static std::string siteName(const std::string& url);

    // The largest ranking place taken from the server; anything above is a broken reply.
    static constexpr unsigned kMaxPlace = 100000000;
};
