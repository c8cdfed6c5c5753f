#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <memory>

// The exchange marker over one card of the opening hand: a tap marks the card for exchange (the
// marked look shows and the card is shaded) or takes the mark off again.
class McChange : public rt::Clip, public HasMain {
public:
    // The opening card's size as the set-up shows it (330 x 480 at 0.8).
    static constexpr double kWidth = 264, kHeight = 384;

    McChange(Main& m, unsigned i);

    unsigned nr;                      // the opening card's position, from 1
    std::shared_ptr<rt::Clip> fg_mc;  // "mcFg": the marked look, one frame per language
    std::shared_ptr<rt::Shape> mcBg;  // the touch area over the card

    bool isMarked() const { return fg_mc->visible(); }
    void toggle();
    // Takes it off the battle screen if it is there.
    void remove();
};
