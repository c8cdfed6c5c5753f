#include "platform/TempDir.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/Clock.hpp"
#include "runtime/FileLoader.hpp"
#include "runtime/HttpClient.hpp"
#include "runtime/PictureHeader.hpp"
#include "runtime/PictureLoader.hpp"
#include "runtime/Scheduler.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

using rt::BitmapDataPtr;
using rt::Bytes;

namespace {

Bytes readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

enum class Format { Png, Jpeg, Bmp };

// A picture made here: `colour(x, y)` gives straight (not premultiplied) 0xAARRGGBB.
Bytes makePicture(int w, int h, Format f, const std::function<uint32_t(int, int)>& colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = colour(x, y);
    TempDir dir;
    const std::string file = dir.file("out");
    int rc = -1;
    switch (f) {
    case Format::Png: rc = IMG_SavePNG(s, file.c_str()); break;
    case Format::Jpeg: rc = IMG_SaveJPG(s, file.c_str(), 95); break;
    case Format::Bmp: rc = SDL_SaveBMP(s, file.c_str()); break;
    }
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << SDL_GetError();
    return readAll(file);
}

// Four columns: half-transparent red, opaque green, fully transparent white, opaque blue.
Bytes stripesPng() {
    return makePicture(4, 3, Format::Png, [](int x, int) {
        const uint32_t c[] = {0x80FF0000, 0xFF00FF00, 0x00FFFFFF, 0xFF0000FF};
        return c[x];
    });
}

// Red on the left half, blue on the right.
Bytes halvesJpeg() {
    return makePicture(16, 8, Format::Jpeg, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0xFF0000FFu; });
}

// The premultiplied word as stored in the bitmap's surface.
uint32_t rawPixel(const rt::BitmapData& b, int x, int y) {
    cairo_surface_t* s = b.surface();
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s))[x];
}

TEST(BitmapDecode, PngKeepsItsSizeAndPremultipliesAlpha) {
    BitmapDataPtr b = rt::BitmapData::decode(stripesPng());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 4);
    EXPECT_EQ(b->height(), 3);
    EXPECT_EQ(rawPixel(*b, 0, 0), 0x80800000u);  // 255 * 128 / 255 = 128
    EXPECT_EQ(rawPixel(*b, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(rawPixel(*b, 2, 2), 0x00000000u);
    EXPECT_EQ(rawPixel(*b, 3, 0), 0xFF0000FFu);
}

// A PNG written here with libpng in any colour type, depth and interlacing: the samples of each
// pixel as that type stores them, from `samples(x, y, channel)` (0..255; 16-bit files repeat the
// byte), a palette of `palette` entries (RGB) with `paletteAlpha`, a transparent colour `trns`.
struct PngSpec {
    int colourType, depth, interlace;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    std::optional<png_color_16> trns;
};
Bytes writePng(const PngSpec& spec, int w, int h, const std::function<int(int, int, int)>& samples) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), spec.depth, spec.colourType, spec.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    if (spec.trns) png_set_tRNS(png, info, nullptr, 0, &*spec.trns);
    png_write_info(png, info);
    if (spec.depth == 16) png_set_swap(png);  // the rows below are little-endian words
    const int channels = spec.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : spec.colourType == PNG_COLOR_TYPE_RGB ? 3
                         : spec.colourType == PNG_COLOR_TYPE_GRAY_ALPHA                                       ? 2
                                                                                                             : 1;
    std::vector<std::vector<png_byte>> rows(size_t(h), std::vector<png_byte>(size_t(w) * channels * 2));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) {
        auto& r = rows[size_t(y)];
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const int v = samples(x, y, c);
                if (spec.depth == 16) {
                    r[size_t((x * channels + c) * 2)] = png_byte(v);
                    r[size_t((x * channels + c) * 2 + 1)] = png_byte(v);
                } else if (spec.depth == 8) {
                    r[size_t(x * channels + c)] = png_byte(v);
                } else {  // packed: v is the index or grey level at that depth
                    const int perByte = 8 / spec.depth, shift = 8 - spec.depth * (x % perByte + 1);
                    r[size_t(x / perByte)] |= png_byte(v << shift);
                }
            }
        pointers.push_back(r.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Every colour type and depth a file may hold comes out as the colours and coverage it stores,
// premultiplied, interlaced or not.
TEST(BitmapDecode, PngOfEveryColourTypeAndDepth) {
    const int w = 9, h = 7;
    // straight ARGB of each pixel, as the samples below describe it
    auto grey = [](int x, int y) { return (x * 29 + y * 13) % 256; };
    auto alpha = [](int x, int y) { return (x * 61 + y * 7) % 256; };
    struct Case {
        const char* name;
        PngSpec spec;
        std::function<int(int, int, int)> samples;
        std::function<uint32_t(int, int)> expected;
    };
    const png_color pal[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 100, 50}};
    auto straight = [](uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; };
    const Case cases[] = {
        {"rgba 8", {PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}, {}},
         [&](int x, int y, int c) { return c == 3 ? alpha(x, y) : (grey(x, y) + c * 70) % 256; },
         [&](int x, int y) { return straight(alpha(x, y), grey(x, y), (grey(x, y) + 70) % 256, (grey(x, y) + 140) % 256); }},
        {"rgba 8 interlaced", {PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7, {}, {}, {}},
         [&](int x, int y, int c) { return c == 3 ? alpha(x, y) : (grey(x, y) + c * 70) % 256; },
         [&](int x, int y) { return straight(alpha(x, y), grey(x, y), (grey(x, y) + 70) % 256, (grey(x, y) + 140) % 256); }},
        {"rgba 16", {PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE, {}, {}, {}},
         [&](int x, int y, int c) { return c == 3 ? alpha(x, y) : (grey(x, y) + c * 70) % 256; },
         [&](int x, int y) { return straight(alpha(x, y), grey(x, y), (grey(x, y) + 70) % 256, (grey(x, y) + 140) % 256); }},
        {"rgb 8", {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, {}, {}, {}},
         [&](int x, int y, int c) { return (grey(x, y) + c * 70) % 256; },
         [&](int x, int y) { return straight(255, grey(x, y), (grey(x, y) + 70) % 256, (grey(x, y) + 140) % 256); }},
        {"rgb 8 with a transparent colour",
         {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, {}, {}, png_color_16{0, 10, 20, 30, 0}},
         [&](int x, int y, int c) { return x == 4 ? 10 * (c + 1) : (grey(x, y) + c * 70) % 256; },
         [&](int x, int y) {
             return x == 4 ? 0u : straight(255, grey(x, y), (grey(x, y) + 70) % 256, (grey(x, y) + 140) % 256);
         }},
        {"grey 8", {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, {}, {}, {}},
         [&](int x, int y, int) { return grey(x, y); },
         [&](int x, int y) { return straight(255, grey(x, y), grey(x, y), grey(x, y)); }},
        {"grey 16", {PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE, {}, {}, {}},
         [&](int x, int y, int) { return grey(x, y); },
         [&](int x, int y) { return straight(255, grey(x, y), grey(x, y), grey(x, y)); }},
        {"grey 2", {PNG_COLOR_TYPE_GRAY, 2, PNG_INTERLACE_NONE, {}, {}, {}},
         [](int x, int, int) { return x % 4; },
         [&](int x, int) { const uint32_t g = uint32_t(x % 4) * 85; return straight(255, g, g, g); }},
        {"grey and alpha 8", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}, {}},
         [&](int x, int y, int c) { return c == 0 ? grey(x, y) : alpha(x, y); },
         [&](int x, int y) { return straight(alpha(x, y), grey(x, y), grey(x, y), grey(x, y)); }},
        {"palette 2 bits with alpha",
         {PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_NONE, {pal, pal + 4}, {255, 128, 0}, {}},
         [](int x, int y, int) { return (x + y) % 4; },
         [&](int x, int y) {
             const int i = (x + y) % 4;
             const uint32_t a = i < 3 ? std::vector<uint32_t>{255, 128, 0}[size_t(i)] : 255;
             return straight(a, pal[i].red, pal[i].green, pal[i].blue);
         }},
    };
    for (const Case& c : cases) {
        BitmapDataPtr b = rt::BitmapData::decode(writePng(c.spec, w, h, c.samples));
        ASSERT_TRUE(b) << c.name;
        ASSERT_EQ(b->width(), w) << c.name;
        ASSERT_EQ(b->height(), h) << c.name;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t e = c.expected(x, y), a = e >> 24;
                auto pre = [a](uint32_t v) { return (v * a + 127) / 255; };
                const uint32_t want = a << 24 | pre((e >> 16) & 0xFF) << 16 | pre((e >> 8) & 0xFF) << 8 | pre(e & 0xFF);
                if (rawPixel(*b, x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << c.name << " at " << x << "," << y << ": " << std::hex << rawPixel(*b, x, y)
                                  << " instead of " << want;
            }
    }
}

TEST(BitmapDecode, JpegDecodesOpaqueWithItsColours) {
    BitmapDataPtr b = rt::BitmapData::decode(halvesJpeg());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 16);
    EXPECT_EQ(b->height(), 8);
    const uint32_t left = rawPixel(*b, 2, 4), right = rawPixel(*b, 13, 4);
    EXPECT_EQ(left >> 24, 0xFFu);
    EXPECT_GT((left >> 16) & 0xFF, 200u);
    EXPECT_LT(left & 0xFF, 60u);
    EXPECT_GT(right & 0xFF, 200u);
    EXPECT_LT((right >> 16) & 0xFF, 60u);
}

TEST(BitmapDecode, AnythingButPngOrJpegGivesNull) {
    const Bytes png = stripesPng();
    const std::string text = "<cards><card id=\"a1\"/></cards>";
    Bytes noise(4096);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes(text.begin(), text.end())},
        {"noise", noise},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"truncated PNG", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"JPEG marker only", Bytes{0xFF, 0xD8, 0xFF, 0xE0}},
        {"BMP picture", makePicture(4, 4, Format::Bmp, [](int, int) { return 0xFF102030u; })},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::BitmapData::decode(c.bytes), nullptr) << c.what;
}

// A JPEG of a few bytes whose frame header claims any size: SOI, an APP0 segment, SOF0, EOI.
Bytes jpegClaiming(int w, int h, unsigned char frameMarker = 0xC0) {
    Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    const Bytes sof{0xFF, frameMarker, 0x00, 0x11, 0x08, static_cast<unsigned char>(h >> 8), static_cast<unsigned char>(h),
                    static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w), 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
    b.insert(b.end(), sof.begin(), sof.end());
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// A PNG signature and an IHDR chunk claiming any size, nothing after.
Bytes pngClaiming(uint32_t w, uint32_t h) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int k = 3; k >= 0; --k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    b.insert(b.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    return b;
}

Bytes joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A real PNG whose second chunk claims 16 MB, as a cut or tampered download would.
Bytes chunkPastTheEnd(Bytes png) {
    const size_t second = 8 + 12 + 13;
    png[second] = 0x00;
    png[second + 1] = 0xF5;
    png[second + 2] = 0x00;
    png[second + 3] = 0x06;
    return png;
}

TEST(PictureHeaderRead, FormatAndSizeFromTheHeaderAlone) {
    using F = rt::PictureHeader::Format;
    const Bytes huge = jpegClaiming(48647, 16585);
    const Bytes realPng = stripesPng();
    Bytes notIhdrFirst = pngClaiming(4, 4);
    std::memcpy(notIhdrFirst.data() + 12, "gAMA", 4);
    const struct {
        const char* what;
        Bytes bytes;
        bool found;
        F format;
        long w, h;
    } cases[] = {
        {"a PNG file", realPng, true, F::Png, 4, 3},
        {"a JPEG file", halvesJpeg(), true, F::Jpeg, 16, 8},
        {"a short JPEG claiming a huge frame", huge, true, F::Jpeg, 48647, 16585},
        {"a progressive frame", jpegClaiming(300, 200, 0xC2), true, F::Jpeg, 300, 200},
        {"stray bytes, fill bytes and a restart marker before the frame",
         joined(Bytes{0xFF, 0xD8, 0x12, 0x34, 0xFF, 0xFF, 0xD3}, Bytes(huge.begin() + 2, huge.end())), true, F::Jpeg,
         48647, 16585},
        {"a Huffman table segment is not a frame",
         joined(Bytes{0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x04, 0x00, 0x00}, Bytes(huge.begin() + 2, huge.end())), true,
         F::Jpeg, 48647, 16585},
        {"a PNG claiming a huge picture", pngClaiming(100000, 3), true, F::Png, 100000, 3},
        {"scan data before any frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 1, 2, 3, 4, 5, 6}, false, F::Jpeg, 0, 0},
        {"a frame header cut short", Bytes(huge.begin(), huge.begin() + 26), false, F::Jpeg, 0, 0},
        {"a segment length below two", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01, 0xFF, 0xC0}, false, F::Jpeg, 0, 0},
        {"a PNG whose first chunk is not IHDR", notIhdrFirst, false, F::Png, 0, 0},
        {"a PNG cut inside IHDR", Bytes(realPng.begin(), realPng.begin() + 20), false, F::Png, 0, 0},
        {"a PNG without IEND", Bytes(realPng.begin(), realPng.end() - 12), false, F::Png, 0, 0},
        {"a PNG chunk claiming more bytes than follow", chunkPastTheEnd(realPng), false, F::Png, 0, 0},
        {"neither", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0}, false, F::Png, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto h = rt::PictureHeader::read(c.bytes);
        ASSERT_EQ(h.has_value(), c.found);
        if (!h) continue;
        EXPECT_EQ(h->format, c.format);
        EXPECT_EQ(h->width, c.w);
        EXPECT_EQ(h->height, c.h);
    }
}

// Pictures whose header declares a side of none or above 8192 pixels, or whose chunks run past the
// end, are refused before the decoder runs; one just inside the limit still decodes.
TEST(BitmapDecode, RefusedBySizeInTheHeader) {
    const struct {
        const char* what;
        Bytes bytes;
    } refused[] = {
        {"JPEG claiming 48647 x 16585", jpegClaiming(48647, 16585)},
        {"JPEG claiming 8193 x 1", jpegClaiming(8193, 1)},
        {"JPEG with a height of 0", jpegClaiming(16, 0)},
        {"PNG claiming 2^31 - 1 wide", pngClaiming(0x7FFFFFFF, 1)},
        {"PNG claiming 1 x 8193", pngClaiming(1, 8193)},
        {"a PNG chunk claiming more bytes than follow (the decoder would spin)", chunkPastTheEnd(stripesPng())},
        {"a real PNG 8193 x 1", makePicture(8193, 1, Format::Png, [](int, int) { return 0xFF00FF00u; })},
    };
    for (const auto& c : refused) EXPECT_EQ(rt::BitmapData::decode(c.bytes), nullptr) << c.what;
    auto edge = rt::BitmapData::decode(makePicture(8192, 1, Format::Png, [](int, int) { return 0xFF00FF00u; }));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->width(), 8192);
}

// ---------------------------------------------------------------- FilePictureLoader

struct PicOutcome {
    int ok = 0, failed = 0;
    BitmapDataPtr pic;
    std::string reason;
};

std::shared_ptr<PicOutcome> loadPic(rt::PictureLoader& l, const std::string& path) {
    auto o = std::make_shared<PicOutcome>();
    l.load(
        path,
        [o](BitmapDataPtr p) {
            ++o->ok;
            o->pic = std::move(p);
        },
        [o](const std::string& r) {
            ++o->failed;
            o->reason = r;
        });
    return o;
}

TEST(FilePictureLoader, DecodesByContentWhateverTheNameAndFailsOtherwise) {
    rt::VirtualClock clock;
    rt::Scheduler sched(clock);
    TempDir dir;
    dir.write("minis/a1.rys", stripesPng());
    dir.write("bigis/a1.rys", halvesJpeg());
    dir.write("content/named.png", halvesJpeg());  // JPEG under a PNG name
    Bytes garbage(300, 0x42);
    dir.write("content/garbage.rys", garbage);
    rt::DiskFileLoader files(sched, dir.str());
    rt::FilePictureLoader pictures(files, sched);

    const struct {
        const char* path;
        int w, h;  // 0: failure expected
    } cases[] = {
        {"minis/a1.rys", 4, 3},        {"bigis/a1.rys", 16, 8}, {"content/named.png", 16, 8},
        {"content/garbage.rys", 0, 0}, {"minis/none.rys", 0, 0}, {"../minis/a1.rys", 0, 0},
    };
    std::vector<std::shared_ptr<PicOutcome>> out;
    for (const auto& c : cases) out.push_back(loadPic(pictures, c.path));
    for (const auto& o : out) EXPECT_EQ(o->ok + o->failed, 0);  // nothing inside load()
    clock.advance(0.0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto& o = *out[i];
        if (c.w > 0) {
            ASSERT_EQ(o.ok, 1) << c.path << ": " << o.reason;
            EXPECT_EQ(o.failed, 0) << c.path;
            EXPECT_EQ(o.pic->width(), c.w) << c.path;
            EXPECT_EQ(o.pic->height(), c.h) << c.path;
        } else {
            EXPECT_EQ(o.ok, 0) << c.path;
            EXPECT_EQ(o.failed, 1) << c.path;
            EXPECT_FALSE(o.reason.empty()) << c.path;
        }
    }
}

TEST(FilePictureLoader, RemoteAddressesFailOnALaterTurnWithoutTouchingFiles) {
    rt::VirtualClock clock;
    rt::Scheduler sched(clock);
    rt::TestFileLoader files;
    rt::FilePictureLoader pictures(files, sched);
    auto a = loadPic(pictures, "https://example.invalid/a.png");
    auto b = loadPic(pictures, "http://127.0.0.1/b.jpg");
    EXPECT_EQ(a->failed + b->failed, 0);
    clock.advance(0.0);
    EXPECT_EQ(a->failed, 1);
    EXPECT_EQ(b->failed, 1);
    EXPECT_FALSE(a->reason.empty());
    EXPECT_TRUE(files.requests().empty());
}

TEST(FilePictureLoader, ThroughTheTestFileLoader) {
    rt::TestFileLoader files;
    rt::FilePictureLoader pictures(files);
    auto o = loadPic(pictures, "content/bg.rys");
    EXPECT_EQ(files.pending("content/bg.rys"), 1u);
    ASSERT_TRUE(files.complete("content/bg.rys", halvesJpeg()));
    EXPECT_EQ(o->ok, 1);
    auto bad = loadPic(pictures, "content/bad.rys");
    ASSERT_TRUE(files.complete("content/bad.rys", Bytes{1, 2, 3}));
    EXPECT_EQ(bad->failed, 1);
}

// Answers every GET at once with the body it was given for that address (404 for any other).
class FixedGetClient final : public rt::HttpClient {
public:
    std::map<std::string, Bytes> bodies;
    void post(const std::string&, const rt::FormFields&, Reply, Fail fail) override {
        if (fail) fail("no posts here");
    }
    void get(const std::string& url, size_t, Reply reply, Fail) override {
        auto it = bodies.find(url);
        if (it == bodies.end()) reply(404, "");
        else reply(200, std::string(it->second.begin(), it->second.end()));
    }
};

// A picture from an address is an avatar: above 1024 x 1024 pixels it is refused from its header,
// before any decoding, while the same file as a packaged picture keeps the packaged bound.
TEST(FilePictureLoader, RemotePicturesHaveAnAvatarsPixelBudget) {
    const auto plain = [](int, int) { return 0xFF336699u; };
    const struct {
        const char* what;
        Bytes bytes;
        bool loadsRemote;
        int loadsPackaged;  // -1: not tried (a header without pixels would only allocate)
    } cases[] = {
        {"1024 x 1024, the whole budget", makePicture(1024, 1024, Format::Png, plain), true, 1},
        {"2048 x 1, a long strip within the budget", makePicture(2048, 1, Format::Png, plain), true, 1},
        {"1025 x 1024, one column over", makePicture(1025, 1024, Format::Png, plain), false, 1},
        {"a JPEG of 1024 x 1025", makePicture(1024, 1025, Format::Jpeg, plain), false, 1},
        // a few bytes that declare 8192 x 8192 (256 MiB decoded): refused for what the header says,
        // not for the missing pixel data
        {"a PNG header declaring 8192 x 8192", pngClaiming(8192, 8192), false, -1},
        {"a JPEG header declaring 4000 x 3000", jpegClaiming(4000, 3000), false, -1},
    };
    rt::VirtualClock clock;
    rt::Scheduler sched(clock);
    TempDir dir;
    FixedGetClient http;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "p" + std::to_string(i) + ".rys";
        dir.write("content/" + name, cases[i].bytes);
        http.bodies["https://avatars.test/" + name] = cases[i].bytes;
    }
    rt::DiskFileLoader files(sched, dir.str());
    rt::FilePictureLoader pictures(files, sched);
    pictures.setRemote(&http);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string name = "p" + std::to_string(i) + ".rys";
        auto remote = loadPic(pictures, "https://avatars.test/" + name);
        auto packaged = c.loadsPackaged < 0 ? nullptr : loadPic(pictures, "content/" + name);
        clock.advance(0.0);
        EXPECT_EQ(remote->ok, c.loadsRemote ? 1 : 0) << remote->reason;
        EXPECT_EQ(remote->failed, c.loadsRemote ? 0 : 1);
        if (!c.loadsRemote) {
            EXPECT_NE(remote->reason.find("too large"), std::string::npos) << remote->reason;
        }
        if (packaged) {
            EXPECT_EQ(packaged->ok, c.loadsPackaged) << packaged->reason;
        }
    }
    // the same rule, as the fuzz target drives it
    std::string why;
    EXPECT_FALSE(rt::FilePictureLoader::decodeRemote(pngClaiming(1025, 1024), &why));
    EXPECT_NE(why.find("1025 x 1024"), std::string::npos) << why;
    EXPECT_FALSE(rt::FilePictureLoader::decodeRemote(Bytes{1, 2, 3}, &why));
    EXPECT_EQ(why, "not a picture");
}

// ---------------------------------------------------------------- TestPictureLoader

TEST(TestPictureLoader, CompletesFailsOrLeavesEachRequestPending) {
    rt::TestPictureLoader pictures;
    auto given = loadPic(pictures, "minis/a1.rys");
    auto generated = loadPic(pictures, "minis/a2.rys");
    auto failed = loadPic(pictures, "minis/a3.rys");
    auto waiting = loadPic(pictures, "minis/a4.rys");
    EXPECT_EQ(pictures.pending(), 4u);
    EXPECT_EQ(given->ok + generated->ok + failed->failed, 0);

    auto data = rt::BitmapData::create(7, 9);
    EXPECT_TRUE(pictures.complete("minis/a1.rys", data));
    EXPECT_EQ(given->pic, data);
    EXPECT_TRUE(pictures.complete("minis/a2.rys"));
    ASSERT_TRUE(generated->pic);
    EXPECT_EQ(generated->pic->width(), 130);
    EXPECT_EQ(generated->pic->height(), 150);
    EXPECT_EQ(generated->pic->pixel(65, 75), 0xFF808080u);
    EXPECT_TRUE(pictures.fail("minis/a3.rys", "no such picture"));
    EXPECT_EQ(failed->reason, "no such picture");
    EXPECT_FALSE(pictures.complete("minis/a3.rys"));  // already settled

    EXPECT_EQ(waiting->ok + waiting->failed, 0);
    EXPECT_EQ(pictures.pending(), 1u);
    EXPECT_EQ(pictures.pending("minis/a4.rys"), 1u);
}

TEST(TestPictureLoader, CompleteAllSettlesOnlyWhatWasPending) {
    rt::TestPictureLoader pictures;
    int loaded = 0;
    std::function<void(BitmapDataPtr)> reload = [&](BitmapDataPtr) {
        ++loaded;
        pictures.load("again.rys", reload, nullptr);  // a view that loads its next picture
    };
    pictures.load("first.rys", reload, nullptr);
    pictures.load("second.rys", reload, nullptr);
    pictures.completeAll();
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(pictures.pending(), 2u);
    EXPECT_EQ(pictures.pending("again.rys"), 2u);
}

}  // namespace
