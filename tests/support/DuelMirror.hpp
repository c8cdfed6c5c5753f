#pragma once
// The two devices' duel models compared with each other, each seen from its own side: the board
// turned by 180 degrees, every piece's side swapped, the local side of one against the remote side
// of the other. It reads the models alone, so a match of two models without views is checked the
// same way as one of two whole clients.
#include "duel/Duel.hpp"
#include "duel/DuelBoard.hpp"
#include "duel/DuelPiece.hpp"

#include <sstream>
#include <string>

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

// One field with its piece, trap and dung.
inline std::string fieldState(const DuelField& f, bool flipSide = false, bool withTurnState = true) {
    std::string s;
    if (f.piece && !f.piece->isDeath) s += pieceState(*f.piece, flipSide, withTurnState);
    if (f.trap) s += std::string(" trap") + ((flipSide ? !f.trap->isEnemy : f.trap->isEnemy) ? "'" : "");
    if (f.dung) s += " dung" + std::to_string(f.dung->countShit);
    return s;
}

// What differs between device A's model and device B's, one line each ("" when they mirror). The
// movement points are compared for the side on turn only: the other side's show none.
inline std::string duelMirrorDiff(const Duel& a, const Duel& b, bool aTurn, bool bTurn) {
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
    return out.str();
}

}  // namespace kvtest
