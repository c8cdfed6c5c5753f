#pragma once
// The two devices' duel models compared with each other, each seen from its own side: the board
// turned by 180 degrees, every piece's side swapped, the local side of one against the remote side
// of the other. It reads the models alone, so a match of two models without views is checked the
// same way as one of two whole clients.
#include "duel/Duel.hpp"
#include "duel/DuelBoard.hpp"
#include "duel/DuelPiece.hpp"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

// One piece as both devices must see it; `flipSide` writes the side as the other device sees it.
// The action state and whether d8 hit a woman are each device's bookkeeping of what a piece may
// still do in its owner's turn; `withTurnState` leaves them out.
inline std::string pieceState(const DuelPiece& p, bool flipSide = false, bool withTurnState = true) {
    const bool enemy = flipSide ? !p.isEnemy : p.isEnemy;
    std::string s = p.sId + (enemy ? "'" : "") + " " + std::to_string(p.attack) + "/" + std::to_string(p.health);
    if (!p.sIdWeapon.empty()) s += " " + p.sIdWeapon + "x" + std::to_string(p.ammoCounter);
    if (p.isProvocateur) s += " prov";
    if (p.smokeCounter) s += " smoke" + std::to_string(p.smokeCounter);
    if (p.isVirus) s += " virus";
    if (p.isLucky) s += " lucky";
    if (withTurnState && p.isHitWoman) s += " hitWoman";
    if (withTurnState) s += " ac" + std::to_string(p.actionCount);
    return s;
}

// One field from what stands in its three slots (any may be empty).
inline std::string slotsState(const DuelPiece* piece, const DuelPiece* trap, const DuelPiece* dung,
                              bool flipSide = false, bool withTurnState = true) {
    std::string s;
    if (piece && !piece->isDeath) s += pieceState(*piece, flipSide, withTurnState);
    if (trap) s += std::string(" trap") + ((flipSide ? !trap->isEnemy : trap->isEnemy) ? "'" : "");
    if (dung) s += " dung" + std::to_string(dung->countShit);
    return s;
}

// One field with its piece, trap and dung.
inline std::string fieldState(const DuelField& f, bool flipSide = false, bool withTurnState = true) {
    return slotsState(f.piece.get(), f.trap.get(), f.dung.get(), flipSide, withTurnState);
}

inline std::string cardList(const std::vector<std::string>& ids) {
    std::string s;
    for (const auto& id : ids) s += (s.empty() ? "" : ",") + id;
    return s;
}

// The own pile as the piles report it: 4 for four or more.
inline long reportedPile(const Duel& d) {
    const size_t left = d.deck.size() > d.nextIndex ? d.deck.size() - d.nextIndex : 0;
    return static_cast<long>(std::min<size_t>(left, 4));
}

// What differs between device A's model and device B's, one line each ("" when they mirror): the
// board, both morales, whose turn, both hands as the other device counts them, the piles as last
// reported and a waiting side's hand as it was last shown to the other. The movement points are
// compared for the side on turn only: the other side's show none.
inline std::string duelMirrorDiff(const Duel& a, const Duel& b) {
    const bool aTurn = a.isLocalTurn(), bTurn = b.isLocalTurn();
    std::ostringstream out;
    for (unsigned i = 0; i < DuelBoard::kFields; ++i) {
        const DuelField& fa = a.board.field(i);
        const DuelField& fb = b.board.field(DuelBoard::kFields - 1 - i);
        const bool ownerOnTurn = fa.piece && (fa.piece->isEnemy ? bTurn : aTurn);
        const std::string sa = fieldState(fa, false, ownerOnTurn);
        const std::string sb = fieldState(fb, true, ownerOnTurn);
        if (sa != sb) out << "model field " << i << ": A[" << sa << "] B[" << sb << "]\n";
    }
    const auto same = [&out](const char* what, long x, long y) {
        if (x != y) out << what << ": " << x << " vs " << y << "\n";
    };
    using S = Duel::Side;
    same("model A morale / B's view", a.side(S::Local).morale, b.side(S::Remote).morale);
    same("model B morale / A's view", b.side(S::Local).morale, a.side(S::Remote).morale);
    if (aTurn) same("model A points / B's view", a.side(S::Local).points, b.side(S::Remote).points);
    if (bTurn) same("model B points / A's view", b.side(S::Local).points, a.side(S::Remote).points);
    same("model A on turn / B's view", aTurn, b.turn() == S::Remote);
    same("model B on turn / A's view", bTurn, a.turn() == S::Remote);
    same("model A hand / B's count", std::min(a.deck.handCount(), 7u), b.side(S::Remote).handCount);
    same("model B hand / A's count", std::min(b.deck.handCount(), 7u), a.side(S::Remote).handCount);
    if (b.side(S::Remote).restCard != DuelSide::kPileUnknown)
        same("model A pile / B's report", reportedPile(a), b.side(S::Remote).restCard);
    if (a.side(S::Remote).restCard != DuelSide::kPileUnknown)
        same("model B pile / A's report", reportedPile(b), a.side(S::Remote).restCard);
    // the hand of the side that waits is the one it last showed, card by card in deck order
    const auto shown = [&out](const char* what, const Duel& owner, const Duel& other) {
        const std::string held = cardList(owner.deck.handIds()), seen = cardList(other.side(S::Remote).revealedHand);
        if (held != seen) out << what << ": [" << held << "] vs [" << seen << "]\n";
    };
    if (bTurn && !aTurn) shown("model A hand / B's last sight", a, b);
    if (aTurn && !bTurn) shown("model B hand / A's last sight", b, a);
    return out.str();
}

}  // namespace kvtest
