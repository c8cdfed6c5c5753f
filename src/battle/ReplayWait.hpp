#pragma once
#include "online/BattleLink.hpp"

class McGame;

// The one rule of the receiving side before it replays the opponent's next action: nothing on its
// own board may still be resolving (blasts and their chains, deaths and their pictures, card
// effects under way, whatever set them off). The opponent's device took input again only once its
// board was past all this, so an action replayed sooner could meet a board the sender never saw.
// While something resolves the action waits and the board is asked again; one wait ends after
// kMaxWait at the latest, so that an animation that never ends cannot hold the replay: a wait stays
// well inside the connection-lost countdown (65 s) and leaves a whole turn of 60 s plus the polls
// inside the turn-change countdown (150 s).
class ReplayWait {
public:
    // Whether the next action may be replayed at `now`; when not, the caller asks again later
    // (every kRecheck seconds).
    bool ready(const McGame& game, double now);

    static constexpr double kRecheck = BattleLink::kReplayRecheck;
    static constexpr double kMaxWait = 30;

private:
    double since_ = -1;  // when the waiting action became due, or -1
};
