// The morale and the movement points of both sides.
#include "duel/Duel.hpp"

#include <string>

void Duel::addMorale(Side s, unsigned amount) {
    if (amount == 0) return;
    // Losses are worked out on each device apart and may fall before or after a gain there: a sum
    // of what the gaining side took comes out the same in either order, a second cap would not.
    DuelSide& d = side(s);
    const std::int64_t taken = d.gainMorale(amount, s == Side::Local);
    emit(DuelEvents::MoraleChanged{s, static_cast<std::int64_t>(amount), d.morale});
    if (s == Side::Local) emit(DuelEvents::Send{"MADD," + std::to_string(taken)});
}

bool Duel::reduceMorale(Side s, unsigned amount) {
    if (amount == 0) return false;
    DuelSide& d = side(s);
    d.loseMorale(amount);
    emit(DuelEvents::MoraleChanged{s, -static_cast<std::int64_t>(amount), d.morale});
    return d.morale == 0;
}

void Duel::newTurnPoints(Side s) {
    const bool enemy = s == Side::Remote;
    bool boss = false;
    for (unsigned i = 0; i < DuelBoard::kFields && !boss; ++i) {
        const auto& p = board.field(i).piece;
        boss = p && p->sId == "e8" && p->isEnemy == enemy;
    }
    side(s).newTurnPoints(boss);
    emit(DuelEvents::PointsChanged{s});
}

void Duel::reducePoints(Side s, unsigned p) {
    if (side(s).spendPoints(p)) emit(DuelEvents::PointsChanged{s});
}

void Duel::pointsOff(Side s) {
    side(s).points = 0;
    emit(DuelEvents::PointsChanged{s});
}
