/*
 * Builds filled rectangles for the render tests and takes drawn pixels apart again. Pixels are
 * read as 0xAARRGGBB, and ink means an alpha above zero, whatever the colour.
 */
#pragma once
#include "runtime/BitmapData.hpp"
#include "runtime/Shape.hpp"

#include <cstdint>
#include <memory>

namespace rendertest {

// The colour is 0xRRGGBB without alpha, as opacity is passed separately.
inline std::shared_ptr<rt::Shape> rect(double x, double y, double w, double h, uint32_t rgb, double alpha = 1.0) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(rgb, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

inline uint32_t alphaOf(uint32_t argb) { return argb >> 24; }
inline uint32_t redOf(uint32_t argb) { return (argb >> 16) & 0xFF; }
inline uint32_t greenOf(uint32_t argb) { return (argb >> 8) & 0xFF; }
inline uint32_t blueOf(uint32_t argb) { return argb & 0xFF; }

// Pixels with any coverage.
inline int inkedPixels(const rt::BitmapData& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += alphaOf(b.pixel(x, y)) > 0;
    return n;
}

// Column range [first, last] holding ink, or {-1, -1}.
struct Span { int first = -1, last = -1; };
inline Span inkColumns(const rt::BitmapData& b) {
    Span s;
    for (int x = 0; x < b.width(); ++x)
        for (int y = 0; y < b.height(); ++y)
            if (alphaOf(b.pixel(x, y)) > 0) {
                // Columns are visited left to right, so first is set once and last moves on with
                // each inked column. One inked pixel settles a column.
                if (s.first < 0) s.first = x;
                s.last = x;
                break;
            }
    return s;
}

} // namespace rendertest
