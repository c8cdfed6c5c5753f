/*
 * Holds an RGB colour and makes new ones by unpacking hex numbers or text and by blending; parse
 * checks its text and hands the value to hex, while lighter and darker are mixes with white and
 * black.
 */
#pragma once
#include <cstdint>
#include <string_view>

// An RGB colour with components in [0, 1].
struct Colour {
    double r = 0, g = 0, b = 0;

    static Colour hex(std::uint32_t v) {
        return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
    }
    // "#RRGGBB" or "RRGGBB"; anything unreadable gives mid grey.
    static Colour parse(std::string_view text) {
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        if (text.size() != 6) return {0.5, 0.5, 0.5};
        std::uint32_t v = 0;
        for (char c : text) {
            int d = (c >= '0' && c <= '9') ? c - '0'
                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return {0.5, 0.5, 0.5};
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        return hex(v);
    }
    // t is not clamped: 0 keeps this colour and 1 gives o. Mixing 0.2 with 1.0 at t = 0.25 gives
    // 0.4.
    Colour mix(const Colour& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
    Colour lighter(double t) const { return mix({1, 1, 1}, t); }
    Colour darker(double t) const { return mix({0, 0, 0}, t); }
};
