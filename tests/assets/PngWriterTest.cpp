// The generator's PNG writer: the pictures it writes decode to the very pixels of cairo's own
// PNG writer, and only a large picture that deflate hardly shrinks is stored uncompressed.
#include "PngWriter.hpp"
#include "runtime/BitmapData.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Noise of a fixed seed: every pixel differs from its neighbours, as in a grain texture.
void noise(cairo_surface_t* s, uint32_t alphaMask) {
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t a = (seed >> 24) | alphaMask;
            const uint32_t c = seed >> 8;
            // premultiplied: no channel above the alpha
            auto ch = [a](uint32_t v) { return (v & 0xFF) * a / 255; };
            row[x] = a << 24 | ch(c >> 16) << 16 | ch(c >> 8) << 8 | ch(c);
        }
    }
    cairo_surface_mark_dirty(s);
}

void shapes(cairo_surface_t* s) {
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0.2, 0.5, 0.8, 1.0);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0.9, 0.3, 0.1, 0.6);
    cairo_arc(cr, 100, 90, 70, 0, 6.283);
    cairo_fill(cr);
    cairo_destroy(cr);
}

std::vector<unsigned char> cairoPng(cairo_surface_t* s) {
    std::vector<unsigned char> out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* c, const unsigned char* d, unsigned n) {
            static_cast<std::vector<unsigned char>*>(c)->insert(static_cast<std::vector<unsigned char>*>(c)->end(), d, d + n);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

const unsigned char kIdat[] = {'I', 'D', 'A', 'T'};

struct Case {
    std::string name;
    cairo_format_t format;
    int w, h;
    std::function<void(cairo_surface_t*)> draw;
    bool stored;  // written uncompressed
};

class PngWriterCase : public testing::TestWithParam<Case> {};

TEST_P(PngWriterCase, DecodesToCairosPixels) {
    const Case& c = GetParam();
    Surface s(cairo_image_surface_create(c.format, c.w, c.h), cairo_surface_destroy);
    c.draw(s.get());
    std::string error;
    const std::vector<unsigned char> png = PngWriter::encode(s.get(), &error);
    ASSERT_FALSE(png.empty()) << error;
    const auto mine = rt::BitmapData::decode(png);
    const auto theirs = rt::BitmapData::decode(cairoPng(s.get()));
    ASSERT_TRUE(mine && theirs);
    ASSERT_EQ(mine->width(), c.w);
    ASSERT_EQ(mine->height(), c.h);
    int differing = 0;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) differing += mine->pixel(x, y) != theirs->pixel(x, y);
    EXPECT_EQ(differing, 0);
    // The deflate level the zlib stream names (0: stored or fastest, 3: smallest), and the size.
    const size_t idat = std::search(png.begin(), png.end(), kIdat, kIdat + 4) - png.begin();
    ASSERT_LT(idat + 6, png.size());
    EXPECT_EQ(png[idat + 5] >> 6, c.stored ? 0 : 3);
    const double raw = double(c.w) * c.h * (c.format == CAIRO_FORMAT_RGB24 ? 3 : 4);
    if (c.stored) EXPECT_GT(double(png.size()), raw) << "every row whole";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngWriterCase,
    testing::Values(
        // a full-screen grain texture, opaque (written as RGB) and translucent (RGBA)
        Case{"LargeOpaqueNoise", CAIRO_FORMAT_RGB24, 1024, 1024, [](cairo_surface_t* s) { noise(s, 0xFF); }, true},
        Case{"LargeTranslucentNoise", CAIRO_FORMAT_ARGB32, 800, 800, [](cairo_surface_t* s) { noise(s, 0); }, true},
        // as large, but flat: deflate shrinks it well
        Case{"LargeFlat", CAIRO_FORMAT_ARGB32, 1024, 1024, shapes, false},
        // noise too small to be worth its size stored
        Case{"SmallNoise", CAIRO_FORMAT_ARGB32, 300, 300, [](cairo_surface_t* s) { noise(s, 0); }, false},
        Case{"SmallShapes", CAIRO_FORMAT_ARGB32, 200, 180, shapes, false},
        Case{"Transparent", CAIRO_FORMAT_ARGB32, 64, 48, [](cairo_surface_t*) {}, false}),
    [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
