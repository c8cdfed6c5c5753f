#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <memory>

namespace rt {
class Graphics;
}

// One card back: a card in the opponent's hand. Made right of the visible stage, from where it is
// laid into the opponent's hand; it keeps the screen it is added to.
class McReverse : public rt::Clip {
public:
    static constexpr double kWidth = 120, kHeight = 174;
    static constexpr double kStartX = 900, kStartY = 100;

    explicit McReverse(rt::DisplayObject& parent);
    rt::DisplayObject* parent_mc;
    // Adds it on top of its screen.
    void addToParent();
    // Takes it off its screen if it is there.
    void hide();

    // The card back artwork, centred on the origin (also drawn by the draw piles).
    static void drawBack(rt::Graphics& g, double w, double h);
};
