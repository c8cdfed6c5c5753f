#include "platform/TempDir.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/Clock.hpp"
#include "runtime/FileLoader.hpp"
#include "runtime/PictureLoader.hpp"
#include "runtime/Scheduler.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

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
