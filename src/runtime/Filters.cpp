#include "runtime/Filters.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace rt {

namespace {

// Luminance weights of sRGB (Rec. 709), as in the usual saturate / hue-rotate colour matrices.
constexpr double kLumR = 0.2126, kLumG = 0.7152, kLumB = 0.0722;

using M3 = double[3][3];

void mul3(const M3& l, const M3& r, M3& out) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = l[i][0] * r[0][j] + l[i][1] * r[1][j] + l[i][2] * r[2][j];
}

}  // namespace

// Saturation first, then the hue rotation, then brightness; alpha passes unchanged.
ColorMatrix ColorMatrix::from(const ColorAdjust& c) {
    const double s = c.saturation;
    const M3 sat = {{kLumR + (1 - kLumR) * s, kLumG - kLumG * s, kLumB - kLumB * s},
                    {kLumR - kLumR * s, kLumG + (1 - kLumG) * s, kLumB - kLumB * s},
                    {kLumR - kLumR * s, kLumG - kLumG * s, kLumB + (1 - kLumB) * s}};
    const double rad = c.hue * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const M3 hue = {{0.213 + cs * 0.787 - sn * 0.213, 0.715 - cs * 0.715 - sn * 0.715, 0.072 - cs * 0.072 + sn * 0.928},
                    {0.213 - cs * 0.213 + sn * 0.143, 0.715 + cs * 0.285 + sn * 0.140, 0.072 - cs * 0.072 - sn * 0.283},
                    {0.213 - cs * 0.213 - sn * 0.787, 0.715 - cs * 0.715 + sn * 0.715, 0.072 + cs * 0.928 + sn * 0.072}};
    M3 hs;
    mul3(hue, sat, hs);
    ColorMatrix out{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out.m[i * 5 + j] = hs[i][j] * c.brightness;
        out.m[i * 5 + 3] = 0.0;
        out.m[i * 5 + 4] = 0.0;
    }
    out.m[15] = out.m[16] = out.m[17] = out.m[19] = 0.0;
    out.m[18] = 1.0;
    return out;
}

namespace {

// The matrix on one unpremultiplied RGBA pixel, each channel clamped and rounded half up (as
// lround for these non-negative values, without its call: this runs for every pixel of a
// filtered node on every frame it is drawn).
inline void mix(const double* m, unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a) {
    const double in[4] = {double(r), double(g), double(b), double(a)};
    double res[4];
    for (int i = 0; i < 4; ++i) {
        const double* row = m + i * 5;
        res[i] = row[0] * in[0] + row[1] * in[1] + row[2] * in[2] + row[3] * in[3] + row[4];
    }
    r = static_cast<unsigned char>(std::clamp(res[0], 0.0, 255.0) + 0.5);
    g = static_cast<unsigned char>(std::clamp(res[1], 0.0, 255.0) + 0.5);
    b = static_cast<unsigned char>(std::clamp(res[2], 0.0, 255.0) + 0.5);
    a = static_cast<unsigned char>(std::clamp(res[3], 0.0, 255.0) + 0.5);
}

}  // namespace

void ColorMatrix::apply(unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a) const {
    mix(m, r, g, b, a);
}

namespace {

// One box pass along a line of `n` pixels `step` words apart: a sliding sum of 2k+1 pixels per
// channel, pixels outside the line counting as clear.
void boxLine(uint32_t* line, int n, int step, int k, std::vector<uint32_t>& tmp) {
    tmp.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) tmp[static_cast<size_t>(i)] = line[static_cast<std::ptrdiff_t>(i) * step];
    const uint32_t win = static_cast<uint32_t>(2 * k + 1);
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    auto add = [&](uint32_t p) { s0 += p & 0xFF; s1 += (p >> 8) & 0xFF; s2 += (p >> 16) & 0xFF; s3 += p >> 24; };
    auto sub = [&](uint32_t p) { s0 -= p & 0xFF; s1 -= (p >> 8) & 0xFF; s2 -= (p >> 16) & 0xFF; s3 -= p >> 24; };
    for (int i = 0; i < std::min(k, n); ++i) add(tmp[static_cast<size_t>(i)]);
    const uint32_t half = win / 2;
    for (int i = 0; i < n; ++i) {
        int in = i + k, out = i - k - 1;
        if (in < n) add(tmp[static_cast<size_t>(in)]);
        if (out >= 0) sub(tmp[static_cast<size_t>(out)]);
        line[static_cast<std::ptrdiff_t>(i) * step] = ((s3 + half) / win) << 24 | ((s2 + half) / win) << 16 |
                                                 ((s1 + half) / win) << 8 | ((s0 + half) / win);
    }
}

}  // namespace

void applyColorMatrix(cairo_surface_t* s, const ColorMatrix& m) {
    if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    if (!data) return;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    // A pass runs on every frame a filtered node is drawn: neighbours of one colour are worked out once.
    uint32_t lastIn = 0, lastOut = 0;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 0) continue;
            if (p == lastIn) {
                row[x] = lastOut;
                continue;
            }
            // an opaque pixel is the same premultiplied or not
            auto unpre = [a](uint32_t c) {
                return static_cast<unsigned char>(a == 255 ? c : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            unsigned char r = unpre((p >> 16) & 0xFF), g = unpre((p >> 8) & 0xFF), b = unpre(p & 0xFF);
            unsigned char na = static_cast<unsigned char>(a);
            mix(m.m, r, g, b, na);
            const uint32_t A = na;
            auto pre = [A](uint32_t c) { return A == 255 ? c : (c * A + 127) / 255; };
            lastIn = p;
            lastOut = A << 24 | pre(r) << 16 | pre(g) << 8 | pre(b);
            row[x] = lastOut;
        }
    }
    cairo_surface_mark_dirty(s);
}

int blurBoxRadius(double radius) {
    if (!(radius >= 0.5)) return 0;
    // Three boxes of width w have the variance of a gaussian of sigma radius / 2 when w^2 = radius^2 + 1.
    const double w = std::sqrt(radius * radius + 1.0);
    return std::max(1, static_cast<int>(std::lround((w - 1.0) / 2.0)));
}

void blurSurface(cairo_surface_t* s, double radius) {
    const int k = blurBoxRadius(radius);
    if (k <= 0 || !s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    if (!data) return;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s) / 4;
    auto* px = reinterpret_cast<uint32_t*>(data);
    std::vector<uint32_t> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxLine(px + static_cast<std::ptrdiff_t>(y) * stride, w, 1, k, tmp);
        for (int x = 0; x < w; ++x) boxLine(px + x, h, stride, k, tmp);
    }
    cairo_surface_mark_dirty(s);
}

} // namespace rt
