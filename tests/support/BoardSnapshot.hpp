#pragma once
// A readable picture of a battle board's game state, for comparing a board before and after an
// action, and one device's board against the other's mirrored.
#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPoints.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"

#include <string>

namespace kvtest {

// One piece as both devices must see it; `flipSide` writes the side as the other device sees it.
// The action state and whether d8 hit a woman are each device's bookkeeping of what a piece may
// still do in its owner's turn; `withTurnState` leaves them out.
inline std::string pieceState(const McMini& p, bool flipSide = false, bool withTurnState = true) {
    const bool enemy = flipSide ? !p.isEnemy : p.isEnemy;
    std::string s = p.sId + (enemy ? "'" : "") + " " + std::to_string(p.attack()) + "/" + std::to_string(p.health());
    if (!p.sIdWeapon.empty()) s += " " + p.sIdWeapon + "x" + std::to_string(p.ammoCounter);
    if (p.isProvocateur) s += " prov";
    if (p.smokeCounter) s += " smoke" + std::to_string(p.smokeCounter);
    if (p.isVirus) s += " virus";
    if (p.isLucky) s += " lucky";
    if (withTurnState && p.isHitWoman) s += " hitWoman";
    if (withTurnState) s += " ac" + std::to_string(p.actionCount);
    return s;
}

// Field i (as this device numbers it) with its piece, trap and dung.
inline std::string fieldState(const McField& f, bool flipSide = false, bool withTurnState = true) {
    std::string s;
    if (f.mini_mc && !f.mini_mc->isDeath) s += pieceState(*f.mini_mc, flipSide, withTurnState);
    if (f.trap_mc) s += std::string(" trap") + ((flipSide ? !f.trap_mc->isEnemy : f.trap_mc->isEnemy) ? "'" : "");
    if (f.shit_mc) s += " dung" + std::to_string(f.shit_mc->countShit);
    return s;
}

// The whole board in field order, one line per field that holds anything.
inline std::string boardState(const McGame& g) {
    std::string s;
    for (const auto& f : g.fields_array) {
        const std::string fs = fieldState(*f);
        if (!fs.empty()) s += std::to_string(f->index) + ": " + fs + "\n";
    }
    return s;
}

// The board and what goes with it on one device: morales, movement points, the opponent's backs.
inline std::string gameState(const McGame& g) {
    return boardState(g) + "morale " + std::to_string(g.morale_mc->morale) + "/" +
           std::to_string(g.moraleEnemy_mc->morale) + " points " + std::to_string(g.points_mc->points) + "/" +
           std::to_string(g.pointsEnemy_mc->points) + " backs " + std::to_string(g.reverse_array.size());
}

}  // namespace kvtest
