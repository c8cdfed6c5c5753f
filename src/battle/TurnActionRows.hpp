#pragma once
#include "duel/TurnActions.hpp"

#include <string>

class McGame;

// The receiving side of the turn actions on the battle screen: one row per form, how it is checked
// against the receiver's board and catalogue, how it is carried out there (mirrored) and how long
// the receiver waits after it.
class TurnActionRows {
public:
    using Action = TurnActions::Action;

    // The receiver's checks against its own board and catalogue (the action not yet mirrored):
    // card ids known, a piece present where the form names one, a free slot where one is filled.
    // Answers the reason of a refusal, or nullptr.
    static const char* check(const McGame& game, const Action& a);
    // Carries the action out on the receiver's board, mirrored.
    static void apply(McGame& game, const Action& a);
    // The receiver's pause after the action, in seconds.
    static double pause(const Action& a);

    // --- the one entry of the receiving side
    struct Replay {
        bool applied = false;
        double pause = kRefusedPause;
        explicit operator bool() const { return applied; }
    };
    // Reads, checks and applies one of the opponent's actions. A text that is no valid action, or
    // that arrives before the opponent's "am" and "ac" (only those two are taken at any time), is
    // logged and dropped, the board left as it was.
    static Replay replay(McGame& game, const std::string& text);

    static constexpr double kRefusedPause = 1.0;
};
