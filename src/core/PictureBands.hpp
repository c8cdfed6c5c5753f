#pragma once
#include "runtime/BitmapData.hpp"
#include "runtime/Shape.hpp"

#include <memory>

// Bands that continue a full-screen picture beyond its top and bottom edges in the colours of its
// first and last rows, so that a screen taller than the picture shows no bare strip.
class PictureBands {
public:
    // How far the bands reach past each edge (design units): more than the tallest phone shows.
    static constexpr double kReach = 600;
    // A shape (not touchable) in the picture's own space, the picture standing at (0, 0).
    static std::shared_ptr<rt::Shape> make(const rt::BitmapData& picture);
    // The mean colour (0xRRGGBB) of one row of the picture.
    static uint32_t rowColour(const rt::BitmapData& picture, int row);
};
