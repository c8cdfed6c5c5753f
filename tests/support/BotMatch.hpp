#pragma once
// One whole battle played by the bot on a duel table, with the mirrored boards checked at every
// quiet point while both battles run and the bot's swept targets against the model's at every drag,
// to the game end and both results.
#include "support/DuelBot.hpp"
#include "support/DuelTable.hpp"

#include "online/McGameResult.hpp"

#include <string>

namespace kvtest {

struct MatchResult {
    std::string diff;       // the first difference between the boards ("" when they always agreed)
    bool over = false;      // both sides reached the end of the battle
    std::string resultA, resultB;
    unsigned quietPoints = 0;
    double seconds = 0;     // virtual time played
};

constexpr double kResultWait = 10, kNoticeLook = 0.5;  // seconds

// Plays until the battle ends on both sides or the virtual time runs out. `stop`, when given, ends
// the match early at a quiet point where it holds (the caller goes on from there).
inline MatchResult playMatch(DuelTable& d, DuelBot& bot, double maxSeconds,
                             const std::function<bool()>& stop = nullptr) {
    MatchResult m;
    const double start = d.now(), end = start + maxSeconds;
    auto over = [&d] { return d.bothOver(); };
    while (d.now() < end && !over()) {
        if (!d.waitFor([&d, &over] { return d.quiet() || over(); }, end - d.now())) break;
        if (d.eitherOver()) {
            // the other side follows within the same boundary
            d.waitFor(over, 10);
            break;
        }
        ++m.quietPoints;
        if (d.onQuiet) d.onQuiet();
        m.diff = d.mirrorDiff();
        if (!m.diff.empty()) break;
        if (stop && stop()) break;
        if (!bot.step()) d.pass(0.5);  // nobody on turn yet: a turn boundary is on its way
        if (!bot.targetsDiffer.empty()) {
            m.diff = bot.targetsDiffer;
            break;
        }
        d.acted();
    }
    m.over = over();
    if (m.over) {
        Main& a = DuelTable::mainOf(d.sideA());
        Main& b = DuelTable::mainOf(d.sideB());
        auto resultsIn = [&a, &b] { return !a.gr_mc->gameResult.empty() && !b.gr_mc->gameResult.empty(); };
        // a battle ended by a notice brings its result once the player has taken the notice
        for (double waited = 0; waited < kResultWait && !resultsIn(); waited += kNoticeLook) {
            bot.finishNotices();
            d.waitFor(resultsIn, kNoticeLook);
        }
        m.resultA = a.gr_mc->gameResult;
        m.resultB = b.gr_mc->gameResult;
    }
    m.seconds = d.now() - start;
    return m;
}

// The results of one battle as the two sides see it agree: a win is the other's loss.
inline bool resultsAgree(const std::string& a, const std::string& b) {
    return (a == "win" && b == "lose") || (a == "lose" && b == "win") || (a == "draw" && b == "draw");
}

}  // namespace kvtest
