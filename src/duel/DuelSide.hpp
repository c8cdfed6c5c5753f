#pragma once
#include <string>
#include <vector>

// One side of a duel as the local device knows it: morale, movement points, and what the opponent
// has reported of its pile and its hand. The morale and points widgets of a side show this record.
struct DuelSide {
    static constexpr unsigned kPileUnknown = 99;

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
};
