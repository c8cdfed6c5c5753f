#pragma once
#include "core/HasMain.hpp"
#include "duel/DuelBoard.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <memory>
#include <string>

class McMini;

// One board field: its centre on the battle screen, three independent slots (piece, trap, dung)
// and its highlight marks. Fields take no touches; the target rules test the pointer against
// their centres. The slots show the duel's field `model`: they are written only through place,
// vacate and take, which write the model's slot with them.
class McField : public rt::Clip, public HasMain {
public:
    using Slot = DuelBoard::Slot;

    McField(Main& m, unsigned i, DuelField& model);
    ~McField() override;

    const unsigned index;

    std::shared_ptr<McMini> mini_mc;   // the character standing here
    std::shared_ptr<McMini> trap_mc;   // a trap (z7)
    std::shared_ptr<McMini> shit_mc;   // a dung piece (z8)

    // `p` in the slot, in the view and in the model (an empty `p` vacates it).
    void place(Slot s, const std::shared_ptr<McMini>& p);
    void vacate(Slot s) { place(s, nullptr); }
    // Vacates the piece slot when `p` stands in it.
    void vacateIf(const McMini* p);
    // Vacates the slot and hands back what stood there.
    std::shared_ptr<McMini> take(Slot s);
    const DuelField& model() const { return model_; }

    std::shared_ptr<rt::Shape> mcFC;   // emphasised ring
    std::shared_ptr<rt::Shape> mcFD;   // plain ring
    std::shared_ptr<rt::Shape> mcPut;  // put marker

    // Shows a highlight state: "hide", "active", "put", "putActive", "give", "giveActive", "fight",
    // "fightActive". The current state and unknown names change nothing.
    void setFrame(const std::string& frame = "hide");
    const std::string& frameName() const { return state_; }
    // Releases the piece, the dung and the trap, in this order, and hides the highlight.
    void clear();

    // Mark colours: hue rotation of the base colour and saturation factor of the tinted states.
    static constexpr double kGiveHue = 265, kFightHue = 160, kFightSaturation = 2;

private:
    std::shared_ptr<McMini>& slotView(Slot s) { return s == Slot::Piece ? mini_mc : s == Slot::Trap ? trap_mc : shit_mc; }

    DuelField& model_;
    std::string state_ = "hide";
};
