/*
 * Keeps one side's morale and movement points inside their limits as gains, losses and turns
 * change them.
 */
#include "duel/DuelSide.hpp"

#include <algorithm>
#include <climits>

std::int64_t DuelSide::gainMorale(unsigned amount, bool capped) {
    const std::int64_t before = morale;
    // With moraleMax 33, a capped gain of 5 takes 30 to 33 and returns 3; a morale of 40 stays and
    // returns 0.
    const std::int64_t next = capped ? std::max<std::int64_t>(before, std::min<std::int64_t>(before + amount, moraleMax))
                                     : std::min<std::int64_t>(before + amount, INT_MAX);
    morale = static_cast<int>(next);
    return next - before;
}

void DuelSide::loseMorale(unsigned amount) {
    morale = static_cast<int>(std::max<std::int64_t>(static_cast<std::int64_t>(morale) - amount, 0));
}

void DuelSide::newTurnPoints(bool boss) {
    isBoss = boss;
    // After a boss turn's 20, a turn without one gives min(21, 16) = 16.
    pointsTurn = boss ? kBossPoints : std::min(pointsTurn + 1, kPointsMax);
    points = pointsTurn;
}

bool DuelSide::spendPoints(unsigned p) {
    const unsigned next = p >= points ? 0 : points - p;
    if (next == points) return false;
    points = next;
    return true;
}
