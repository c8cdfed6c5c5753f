/*
 * Checks colour adjustment and blur at two levels. The colour matrix is first applied to single
 * pixels held as plain ints, where exact levels can be listed. The same kind of setting is then
 * put on display objects, which are drawn into small bitmaps and read back pixel by pixel. That
 * second path also covers what a lone pixel cannot show: children sharing one layer, opacity and
 * mask, and blur reaching past the content.
 */
#include "RenderSupport.hpp"

#include "runtime/Filters.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace rt;
using namespace rendertest;

namespace {

struct Rgba { int r, g, b, a; };

// Channels pass through unsigned char, so inputs must lie in 0 to 255. The result is widened back
// to int, which lets an expected value of -1 stand beside real levels.
Rgba applied(const ColorAdjust& c, Rgba in) {
    unsigned char r = static_cast<unsigned char>(in.r), g = static_cast<unsigned char>(in.g),
                  b = static_cast<unsigned char>(in.b), a = static_cast<unsigned char>(in.a);
    ColorMatrix::from(c).apply(r, g, b, a);
    return {r, g, b, a};
}

// A 4 x 4 pure red square drawn through a colour adjustment into a bitmap.
uint32_t redSquareThrough(const ColorAdjust& c) {
    auto s = rect(0, 0, 4, 4, 0xFF0000);
    s->setColorAdjust(c);
    auto b = BitmapData::create(4, 4);
    b->draw(*s);
    return b->pixel(1, 2);
}

}  // namespace

TEST(ColorMatrix, AdjustsOnePixel) {
    struct Case { const char* what; ColorAdjust adjust; Rgba in, out; };
    // The three adjustment numbers act as a hue turn in degrees, a saturation and a brightness. At
    // saturation 0 a colour falls to its luminance: 0.2126 * 255 gives 54 for red and 0.7152 * 255
    // gives 182 for green. At brightness 2 a blue of 200 would be 400 and is held at 255.
    const Case cases[] = {
        {"identity", {}, {12, 200, 99, 255}, {12, 200, 99, 255}},
        {"grey red: luminance", {0, 0, 1}, {255, 0, 0, 255}, {54, 54, 54, 255}},
        {"grey green", {0, 0, 1}, {0, 255, 0, 255}, {182, 182, 182, 255}},
        {"grey white stays white", {0, 0, 1}, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {"black", {0, 1, 0}, {255, 128, 7, 255}, {0, 0, 0, 255}},
        {"brighter, clamped", {0, 1, 2}, {100, 50, 200, 255}, {200, 100, 255, 255}},
        {"alpha passes", {40, 0.3, 0.5}, {10, 20, 30, 77}, {-1, -1, -1, 77}},
        {"full turn", {360, 1, 1}, {30, 60, 90, 255}, {30, 60, 90, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rgba got = applied(c.adjust, c.in);
        // A negative expected red means the case checks alpha alone.
        if (c.out.r >= 0) {
            EXPECT_NEAR(got.r, c.out.r, 1);
            EXPECT_NEAR(got.g, c.out.g, 1);
            EXPECT_NEAR(got.b, c.out.b, 1);
        }
        EXPECT_EQ(got.a, c.out.a);
    }
}

// Turned primaries are not expected to come out pure, so the checks ask only for a clear lead of
// the expected channel.
TEST(ColorMatrix, HueRotationTurnsRedTowardGreenThenBlue) {
    const Rgba at120 = applied({120, 1, 1}, {255, 0, 0, 255});
    EXPECT_GT(at120.g, 80);
    EXPECT_GT(at120.g, at120.r + 50);
    EXPECT_GT(at120.g, at120.b + 50);
    const Rgba at240 = applied({240, 1, 1}, {255, 0, 0, 255});
    EXPECT_GT(at240.b, at240.r + 50);
    EXPECT_GT(at240.b, at240.g + 50);
}

TEST(OffscreenFilter, ColourAdjustAppliesToTheDrawnPixels) {
    const uint32_t grey = redSquareThrough({0, 0, 1});
    EXPECT_EQ(alphaOf(grey), 255u);
    EXPECT_NEAR(redOf(grey), 54, 1);
    // Grey needs exactly equal channels, while the level itself may be off by one from rounding.
    EXPECT_EQ(redOf(grey), greenOf(grey));
    EXPECT_EQ(greenOf(grey), blueOf(grey));

    const uint32_t turned = redSquareThrough({120, 1, 1});
    EXPECT_GT(greenOf(turned), redOf(turned) + 50);

    // Brightness 0 blackens the colour but leaves alpha at 255.
    EXPECT_EQ(redSquareThrough({0, 1, 0}), 0xFF000000u);
    EXPECT_EQ(redSquareThrough({}), 0xFFFF0000u);
}

TEST(OffscreenFilter, AdjustOnAContainerReachesItsChildrenAndKeepsCoverage) {
    auto box = std::make_shared<DisplayObject>();
    box->addChild(rect(0, 0, 2, 4, 0xFF0000));
    box->addChild(rect(2, 0, 2, 4, 0x0000FF, 0.5));
    box->setColorAdjust({0, 0, 1});
    // Two columns wider than the box, so that column 5 shows whether anything is painted outside
    // the children.
    auto b = BitmapData::create(6, 4);
    b->draw(*box);
    const uint32_t left = b->pixel(0, 0), right = b->pixel(3, 0), outside = b->pixel(5, 0);
    EXPECT_EQ(alphaOf(left), 255u);
    EXPECT_EQ(redOf(left), blueOf(left));
    // Half opacity is 0.5 * 255 = 127.5, and the adjustment must not change it.
    EXPECT_NEAR(alphaOf(right), 128, 1);
    EXPECT_NEAR(blueOf(right), 0.0722 * 255, 2);  // grey of pure blue, unpremultiplied
    EXPECT_EQ(outside, 0u);
}

TEST(OffscreenFilter, OpacityAndMaskApplyAfterTheAdjustment) {
    DisplayObject root;
    auto box = std::make_shared<DisplayObject>();
    box->addChild(rect(0, 0, 4, 4, 0xFF0000));
    // Overlaps the first square in columns 2 and 3. Were the opacity applied to each child, column
    // 3 would reach 1 - 0.5 * 0.5 = 0.75, about 191 instead of 128.
    box->addChild(rect(2, 0, 4, 4, 0xFF0000));
    box->setColorAdjust({0, 0, 1});
    box->setAlpha(0.5);
    // The mask ends at column 4 while the second square runs to column 5, so that column is
    // content only the mask can remove. Its black fill must not darken the box.
    auto mask = rect(0, 0, 5, 4, 0);
    root.addChild(box);
    root.addChild(mask);
    box->setMask(mask.get());
    auto b = BitmapData::create(6, 4);
    b->draw(root);
    for (int x : {0, 3}) {
        const uint32_t p = b->pixel(x, 1);
        EXPECT_NEAR(alphaOf(p), 128, 1);  // one layer: the overlap is no denser
        EXPECT_NEAR(redOf(p), 54, 2);
        EXPECT_EQ(redOf(p), blueOf(p));
    }
    EXPECT_EQ(b->pixel(5, 1), 0u);
}

TEST(OffscreenFilter, BlurSpreadsAPixelAndKeepsItsWeight) {
    auto dot = rect(10, 10, 1, 1, 0xFFFFFF);
    dot->setBlur(4);
    auto b = BitmapData::create(21, 21);
    b->draw(*dot);
    double total = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) total += alphaOf(b->pixel(x, y));
    EXPECT_LT(alphaOf(b->pixel(10, 10)), 128u);
    EXPECT_GT(alphaOf(b->pixel(12, 10)), 0u);
    EXPECT_GT(alphaOf(b->pixel(10, 8)), 0u);
    EXPECT_EQ(alphaOf(b->pixel(0, 0)), 0u);
    EXPECT_GE(alphaOf(b->pixel(10, 10)), alphaOf(b->pixel(12, 10)));
    // The dot starts with 255 of alpha in one pixel, and the blur may only share it out. The 15
    // percent leaves room for rounding at each of the many faint pixels.
    EXPECT_NEAR(total, 255, 255 * 0.15);
    // Symmetric around the dot.
    EXPECT_EQ(b->pixel(8, 10), b->pixel(12, 10));
    EXPECT_EQ(b->pixel(10, 7), b->pixel(10, 13));
}

TEST(OffscreenFilter, BlurReachesBeyondTheContentBounds) {
    auto sq = rect(0, 0, 4, 4, 0x00FF00);
    sq->setBlur(6);
    auto b = BitmapData::create(20, 20);
    // The offset puts the square on columns and rows 8 to 11, leaving room for the blur on each
    // side.
    b->draw(*sq, 8, 8);
    EXPECT_GT(alphaOf(b->pixel(5, 10)), 0u);  // three pixels left of the square
    EXPECT_GT(alphaOf(b->pixel(10, 14)), 0u);
    EXPECT_LT(alphaOf(b->pixel(8, 8)), 255u);
}

TEST(OffscreenFilter, BlurRadiusIsInDesignUnits) {
    // Drawn at twice the size, the blur spreads twice as many pixels.
    auto spread = [](double scale) {
        auto dot = rect(0, 0, 1, 1, 0xFFFFFF);
        dot->setBlur(4);
        auto b = BitmapData::create(64, 64);
        b->draw(*dot, 32, 32, true, scale);
        int far = 0;
        // Walks right from the dot and stops at the first clear pixel, so the result is the
        // distance to the last inked column of an unbroken run.
        for (int x = 32; x < 64 && alphaOf(b->pixel(x, 32)) > 0; ++x) far = x - 32;
        return far;
    };
    EXPECT_NEAR(spread(2.0), 2 * spread(1.0), 2);
}
