#pragma once
#include "duel/DuelBoard.hpp"
#include "duel/DuelSetup.hpp"
#include "duel/DuelSide.hpp"

#include <memory>

// The state of one duel on one device, each side seen from that device: the set-up agreement, the
// board, the local side and the remote one, and the phase. It holds no rule yet; the battle screen reads and
// writes it. Sides are shared so that a widget bound to one stays valid as long as it lives.
class Duel {
public:
    enum class Side { Local, Remote };

    DuelSetup setup;
    DuelBoard board;
    bool isGameOver = false;
    unsigned szajbusKillCounter = 0;  // the opponent's pieces the own e2's last hit and splash killed
    unsigned nextIndex = 0;           // the next card of the own deck to draw

    DuelSide& side(Side s) { return s == Side::Local ? *local_ : *remote_; }
    const DuelSide& side(Side s) const { return s == Side::Local ? *local_ : *remote_; }
    const std::shared_ptr<DuelSide>& sidePtr(Side s) const { return s == Side::Local ? local_ : remote_; }

private:
    std::shared_ptr<DuelSide> local_ = std::make_shared<DuelSide>();
    std::shared_ptr<DuelSide> remote_ = std::make_shared<DuelSide>();
};
