#pragma once
#include "runtime/DisplayObject.hpp"

#include <cmath>

// Where a sub-panel of the home menu stands: centred on the menu panel (origin at its centre).
inline double centredOnPanel(const rt::DisplayObject& black, double ownHeight) {
    const double h = black.height();
    return std::floor(black.y() - h / 2 + (h - ownHeight) / 2 + 0.5);
}
