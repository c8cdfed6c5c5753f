#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One side of a duel as the local device knows it: morale, movement points, and what the opponent
// has reported of its pile and its hand. The morale and points widgets of a side show this record.
struct DuelSide {
    static constexpr unsigned kPileUnknown = 99;
    static constexpr unsigned kPointsMax = 16;   // a turn's points grow by one a turn up to this
    static constexpr unsigned kBossPoints = 20;  // a turn's points while the side has an e8 on the board

    int morale = 33;
    unsigned moraleMax = 33;
    unsigned points = 0;
    unsigned pointsTurn = 0;
    bool isBoss = false;  // an e8 on the board gave this turn's points their boss value

    // The opponent's side only: the cards in its hand as this device counts them (at most the hand
    // limit), its pile as last reported, and its hand as last revealed. The own hand is the duel's deck.
    unsigned handCount = 0;
    unsigned restCard = kPileUnknown;
    std::vector<std::string> revealedHand;

    // A morale gain: up to moraleMax when capped (never lowering a morale above it), else as it
    // comes. Returns what the morale took. Counted in 64 bits, so no amount can wrap.
    std::int64_t gainMorale(unsigned amount, bool capped);
    // A morale loss, down to 0 and no further.
    void loseMorale(unsigned amount);

    // The points of a new turn: one more than last turn's up to kPointsMax, or kBossPoints with a boss.
    void newTurnPoints(bool boss);
    // Pays points, never below 0; false when that changed nothing.
    bool spendPoints(unsigned p);
};
