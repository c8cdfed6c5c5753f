#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <memory>
#include <string>

class McMini;

// One board field: its centre on the battle screen, three independent slots (piece, trap, dung)
// and its highlight marks. Fields take no touches; the target rules test the pointer against
// their centres.
class McField : public rt::Clip, public HasMain {
public:
    McField(Main& m, unsigned i);
    ~McField() override;

    const unsigned index;

    std::shared_ptr<McMini> mini_mc;   // the character standing here
    std::shared_ptr<McMini> trap_mc;   // a trap (z7)
    std::shared_ptr<McMini> shit_mc;   // a dung piece (z8)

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
    std::string state_ = "hide";
};
