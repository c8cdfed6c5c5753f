#pragma once
// How far two pictures of one size are apart, and the stage's frame as it looks with every picture
// sampled anew on every draw (no kept scaled pictures), to hold a window frame against.
#include "runtime/BitmapData.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kvtest {

// Pixels of two pictures of one size that differ by more than `levels` in a channel.
struct Difference {
    int pixels = 0, x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    std::string where() const {
        return std::to_string(pixels) + " pixels in x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " +
               std::to_string(y0) + ".." + std::to_string(y1);
    }
};

inline Difference differing(const rt::BitmapData& a, const rt::BitmapData& b, int levels) {
    Difference d{0, a.width(), a.height(), -1, -1};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            bool off = false;
            for (int shift = 0; shift < 32; shift += 8)
                off = off || std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > levels;
            if (!off) continue;
            ++d.pixels;
            d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y), d.x1 = std::max(d.x1, x), d.y1 = std::max(d.y1, y);
        }
    return d;
}

// The stage's tree drawn off-screen at the window's fit and quality over an opaque black ground
// (the stage's own default): every picture is filtered where it stands, none is kept.
inline rt::BitmapDataPtr sampledAnew(const rt::Stage& stage) {
    auto out = rt::BitmapData::create(stage.windowWidth(), stage.windowHeight(), 0xFF000000);
    const double s = stage.fitScale();
    out->draw(stage, (stage.windowWidth() - stage.designWidth() * s) / 2, (stage.windowHeight() - stage.designHeight() * s) / 2,
             stage.quality() != rt::Stage::Quality::Low, s);
    return out;
}

}  // namespace kvtest
