/*
 * Works out what the result screen shows from plain values: it keeps no state, and the same input
 * gives the same answer. expToAdd() is the centre of the experience rules, joining baseExp() with
 * a bonus by result, where win and loss share one formula in moraleBonus() and differ only in
 * their limits. The text functions build on placeChange() and siteName().
 */
#include "online/GameResultRules.hpp"

#include <algorithm>
#include <cctype>

namespace {

// The opponent's morale left maps the top bonus (lo..hi by starting morale 33..99) down to `floor`:
// floor(top + rest x (floor - top) / moraleStart), worked out in whole numbers over the common
// denominator so that a bonus that is whole (175) never comes out a hair below (174.99...).
uint64_t moraleBonus(unsigned moraleStart, unsigned rest, int64_t lo, int64_t hi, int64_t floorValue) {
    // A win with start 66 and rest 33: topNum = 200 x 66 + 33 x 200 = 19800, which is a top of
    // 300. Then num = 19800 x 66 + 33 x (3300 - 19800) = 762300, and divided by 66 x 66 = 4356
    // that is exactly 175, halfway between 300 and 50.
    const int64_t ms = std::clamp<int64_t>(moraleStart, 33, 99);
    const int64_t topNum = lo * 66 + (ms - 33) * (hi - lo);  // top = topNum / 66
    // the opponent's morale runs over 0..moraleStart; an unknown start (0) counts as ms
    const int64_t span = moraleStart > 0 ? moraleStart : ms;
    // A rest above the start would push the bonus below the floor and could make num negative,
    // which the unsigned cast would turn into a huge value.
    const int64_t r = std::clamp<int64_t>(rest, 0, span);
    const int64_t num = topNum * span + r * (floorValue * 66 - topNum);
    return static_cast<uint64_t>(num / (66 * span));
}

}  // namespace

GameResultRules::Kind GameResultRules::kindOf(unsigned privNr) {
    if (privNr == 0) return Kind::Quick;
    if (privNr < 100) return Kind::League;
    return Kind::Private;
}

uint64_t GameResultRules::baseExp(unsigned kill, unsigned dead, unsigned damage, unsigned points) {
    const int64_t b = int64_t{kill} * 10 - int64_t{dead} * 5 + int64_t{damage} * 2 + int64_t{points};
    // One kill, four dead and 3 damage give 10 - 20 + 6 = -4, which counts as 0.
    return b < 0 ? 0 : static_cast<uint64_t>(b);
}

uint64_t GameResultRules::winBonus(unsigned moraleStart, unsigned enemyMoraleRest) {
    return moraleBonus(moraleStart, enemyMoraleRest, 200, 400, 50);
}

uint64_t GameResultRules::lossBonus(unsigned moraleStart, unsigned enemyMoraleRest) {
    return moraleBonus(moraleStart, enemyMoraleRest, 100, 200, 10);
}

uint64_t GameResultRules::expToAdd(const Duel& d) {
    const uint64_t base = baseExp(d.kill, d.dead, d.damage, d.points);
    if (d.result == "win") return base * 2 + winBonus(d.moraleStart, d.enemyMoraleRest);
    // Adding 2 before dividing by 4 rounds to the nearest: a base of 2 gives 12 / 4 = 3 for 2.5,
    // and a base of 1 gives 7 / 4 = 1 for 1.25.
    if (d.result == "draw") return (base * 5 + 2) / 4 + kDrawBonus;  // x 1.25, halves up
    return base + lossBonus(d.moraleStart, d.enemyMoraleRest);       // "lose" and "error"
}

bool GameResultRules::rematchOffer(const std::string& result, const std::string& gameResult, bool prevLeagueGame,
                                   bool isLeague, bool rematchPossible) {
    // A "draw" or "error" as the result matches neither side, so it never brings an offer.
    const bool changed = (result == "lose" && gameResult != "lose") || (result == "win" && gameResult != "win");
    return changed && !(prevLeagueGame && isLeague) && rematchPossible;
}

std::string GameResultRules::placeChange(unsigned lastPlace, unsigned place) {
    if (lastPlace == 0 || lastPlace == place) return {};
    // Comparing first decides the order of the subtraction; the places are unsigned and the wrong
    // order would wrap around.
    if (place < lastPlace) return " (+" + std::to_string(lastPlace - place) + ")";
    return " (-" + std::to_string(place - lastPlace) + ")";
}

std::string GameResultRules::placeLine(unsigned lng, unsigned lastPlace, unsigned place) {
    return std::string(lng == 1 ? "Twoje miejsce w rankingu: " : "Your place in the ranking: ") +
           std::to_string(place) + placeChange(lastPlace, place);
}

std::string GameResultRules::placeNote(unsigned lng, const std::string& site) {
    if (lng != 1) return "(sorted by experience points)";
    std::string s = siteName(site);
    // The unsigned char parameter matters: tolower() is undefined for negative values, which bytes
    // outside ASCII can have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "(wg punktów doświadczenia, więcej na stronie " + s + ")";
}

std::string GameResultRules::leagueLine() { return "ROZGRYWKI LIGOWE"; }

std::string GameResultRules::leagueNote(const std::string& site) {
    // The scheme is cut off before the upper-casing, because siteName() recognises it in lower
    // case only.
    std::string s = siteName(site);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return "Aktualny ranking znajdziesz na stronie " + s;
}

std::string GameResultRules::siteName(const std::string& url) {
    std::string s = url;
    for (const std::string scheme : {"https://", "http://"})
        if (s.rfind(scheme, 0) == 0) s = s.substr(scheme.size());
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}
