/*
 * Answers yes at once while the board rests, otherwise times the wait from the first refused call
 * and gives in after kMaxWait.
 */
#include "battle/ReplayWait.hpp"

#include "battle/McGame.hpp"
#include "core/Jux.hpp"

#include <string>

bool ReplayWait::ready(const McGame& game, double now) {
    if (!game.isResolving()) {
        since_ = -1;
        return true;
    }
    if (since_ < 0) since_ = now;
    // The small allowance keeps a rounding error from costing one more recheck: 29.9999999999 s
    // counts as 30.
    if (now - since_ + 1e-9 < kMaxWait) return false;
    Jux::traceCS("ReplayWait", "the board still resolves after the longest wait: the next action is replayed",
                 std::to_string(static_cast<int>(kMaxWait)) + " s");
    since_ = -1;
    return true;
}
