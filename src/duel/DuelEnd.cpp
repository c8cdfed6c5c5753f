// The end of a duel: once over, its result follows on the timeline.
#include "duel/Duel.hpp"

bool Duel::over() {
    if (isGameOver) return false;
    isGameOver = true;
    return true;
}

DuelEvents::GameOver::Result Duel::resultOf(int ownMorale, int enemyMorale) {
    using Result = DuelEvents::GameOver::Result;
    const bool ownLost = ownMorale <= 0, enemyLost = enemyMorale <= 0;
    return ownLost && enemyLost ? Result::Draw : ownLost ? Result::Lose : Result::Win;
}

void Duel::resultIn(double delay) {
    // read when it is due: a morale may still fall in between (an e9's blast, the other side's loss)
    timeline_.after(delay, [this] {
        emit(DuelEvents::GameOver{resultOf(side(Side::Local).morale, side(Side::Remote).morale)});
    });
}

void Duel::resultIn(double delay, DuelEvents::GameOver::Result result) {
    timeline_.after(delay, [this, result] { emit(DuelEvents::GameOver{result}); });
}
