#pragma once
// A readable picture of a battle board's game state, for comparing a board before and after an
// action, and one device's board against the other's mirrored.
#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPoints.hpp"
#include "battle/McTime.hpp"
#include "core/Main.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "support/DuelMirror.hpp"

#include <string>

namespace kvtest {

// One piece as both devices must see it (see the model's pieceState).
inline std::string pieceState(const McMini& p, bool flipSide = false, bool withTurnState = true) {
    return pieceState(*p.piece(), flipSide, withTurnState);
}

// Field i (as this device numbers it) with its piece, trap and dung.
inline std::string fieldState(const McField& f, bool flipSide = false, bool withTurnState = true) {
    const auto record = [](const std::shared_ptr<McMini>& m) { return m ? m->piece().get() : nullptr; };
    return slotsState(record(f.mini_mc), record(f.trap_mc), record(f.shit_mc), flipSide, withTurnState);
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

// Where a device's views do not show its model, one line each ("" when they all do): a field whose
// slot shows another piece than the model's slot holds, a counter bound to another side, a deck
// whose card views are not the model's cards, backs that are not the opponent's hand count, an
// engine's turn flag or a timer's idle speed that is not the model's.
inline std::string viewModelDiff(const McGame& g, const char* device) {
    std::string out;
    const Duel& duel = g.duel();
    for (unsigned i = 0; i < g.fields_array.size(); ++i) {
        const McField& f = *g.fields_array[i];
        const DuelField& m = duel.board.field(i);
        const auto shows = [](const std::shared_ptr<McMini>& v) { return v ? v->piece().get() : nullptr; };
        if (&f.model() != &m || shows(f.mini_mc) != m.piece.get() || shows(f.trap_mc) != m.trap.get() ||
            shows(f.shit_mc) != m.dung.get())
            out += std::string(device) + " field " + std::to_string(i) + ": the view's slots are not the model's\n";
    }
    using S = Duel::Side;
    if (g.morale_mc->side() != duel.sidePtr(S::Local) || g.moraleEnemy_mc->side() != duel.sidePtr(S::Remote) ||
        g.points_mc->side() != duel.sidePtr(S::Local) || g.pointsEnemy_mc->side() != duel.sidePtr(S::Remote))
        out += std::string(device) + ": a counter shows another side than the model's\n";
    bool sameDeck = g.cards_array.size() == duel.deck.size();
    for (size_t k = 0; sameDeck && k < g.cards_array.size(); ++k)
        sameDeck = g.cards_array[k]->sId == duel.deck.ids()[k];
    if (!sameDeck) out += std::string(device) + ": the card views are not the model's deck\n";
    if (g.reverse_array.size() != duel.side(S::Remote).handCount)
        out += std::string(device) + ": " + std::to_string(g.reverse_array.size()) + " backs for a hand of " +
               std::to_string(duel.side(S::Remote).handCount) + "\n";
    if (g.main && g.main->gameConnect && g.main->gameConnect->myTurn != duel.isLocalTurn())
        out += std::string(device) + ": the engine's turn is not the model's\n";
    if (g.time_mc && &g.time_mc->timeDiv != &duel.timeDiv)
        out += std::string(device) + ": the timer's idle speed is not the model's\n";
    return out;
}

}  // namespace kvtest
