#pragma once
#include "duel/DuelPiece.hpp"

#include <array>
#include <memory>

// What stands on one board field: a character, a trap and a dung piece, each slot independent.
struct DuelField {
    std::shared_ptr<DuelPiece> piece;
    std::shared_ptr<DuelPiece> trap;
    std::shared_ptr<DuelPiece> dung;
};

// The 16 fields by local index. A piece's record is shared with whatever else keeps it, so a record
// taken off the board stays valid for them.
class DuelBoard {
public:
    static constexpr unsigned kFields = 16;
    enum class Slot { Piece, Trap, Dung };

    DuelField& field(unsigned i) { return fields_.at(i); }
    const DuelField& field(unsigned i) const { return fields_.at(i); }

    static std::shared_ptr<DuelPiece>& slotOf(DuelField& f, Slot s) {
        return s == Slot::Piece ? f.piece : s == Slot::Trap ? f.trap : f.dung;
    }
    static const std::shared_ptr<DuelPiece>& slotOf(const DuelField& f, Slot s) {
        return s == Slot::Piece ? f.piece : s == Slot::Trap ? f.trap : f.dung;
    }

private:
    std::array<DuelField, kFields> fields_;
};
