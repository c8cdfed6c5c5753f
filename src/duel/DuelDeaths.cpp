/*
 * Takes a dead piece off its field, reports the death, then charges the losses to its side at most
 * once per record.
 */
#include "duel/Duel.hpp"

void Duel::applyDeath(const std::shared_ptr<DuelPiece>& piece, bool wasAlive, DeathHooks& hooks) {
    bool stood = false;
    if (piece->field >= 0 && static_cast<unsigned>(piece->field) < DuelBoard::kFields) {
        std::shared_ptr<DuelPiece>& slot = board.field(static_cast<unsigned>(piece->field)).piece;
        // Compared by record: another piece now holding the field stays, and this death then costs
        // no morale.
        if (slot == piece) {
            slot.reset();
            stood = true;
        }
    }
    emit(DuelEvents::Died{piece});
    show();
    // A character that never stood alive (a card without health) brings no losses.
    if (!wasAlive || piece->deathApplied) return;
    // Set before the next test, so an e9 counts as settled too.
    piece->deathApplied = true;
    if (!stood || piece->sId == "e9") return;
    if (piece->isEnemy) {
        hooks.moraleLost(Side::Remote, piece->level);
        stats().kill += 1;
        hooks.achievement("pierwszaKrew");
    } else {
        hooks.moraleLost(Side::Local, piece->level);
        stats().dead += 1;
    }
    if (piece->sId == "c4") hooks.lastWill(piece);
}
