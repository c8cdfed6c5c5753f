#pragma once
#include <string>

class McGame;

// placeholder until the turn-action grammar lands: the one entry of the receiving side.
class TurnActions {
public:
    struct Replay {
        bool applied = false;
        double pause = kRefusedPause;
        explicit operator bool() const { return applied; }
    };
    // Reads, checks and applies one of the opponent's actions; a refused one leaves the board as it was.
    static Replay replay(McGame& game, const std::string& text);
    static constexpr double kRefusedPause = 1.0;
};
