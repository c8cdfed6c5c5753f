/*
 * Draws small scene trees into off-screen bitmaps and compares chosen pixels with values worked
 * out by hand. A typical test builds nodes, passes a root to BitmapData::draw and reads the result
 * back through pixel, so masks, opacity, shapes and bitmap scaling are exercised through one
 * drawing path. Since draw leaves out the drawn node's own transform, alpha and visibility, a node
 * whose alpha or rotation is under test hangs below a plain root. Opaque colours with edges on
 * whole pixels are compared exactly; blended values get a tolerance.
 */
#include "RenderSupport.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/TextField.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace rt;
using namespace rendertest;

TEST(Mask, LimitsDrawnPixelsAndIsNotDrawnItself) {
    auto root = std::make_shared<DisplayObject>();
    auto content = rect(0, 0, 20, 20, 0xFF0000);
    auto mask = rect(0, 0, 10, 10, 0x0000FF);
    mask->setPosition(5, 5);
    root->addChild(content);
    root->addChild(mask);
    // The mask is handed over as a plain pointer, while root and the local shared pointer keep the
    // node alive during the draw. At position 5,5 its 10 x 10 square covers 5..15 on both axes,
    // which is the range tested below.
    content->setMask(mask.get());
    auto b = BitmapData::create(20, 20);
    b->draw(*root);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
            ASSERT_EQ(b->pixel(x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
        }
    // Clearing the mask has two effects: the content shows in full again, so 0,0 is red, and the
    // blue square becomes an ordinary child. It was added after the content and therefore covers
    // it at 10,10.
    content->setMask(nullptr);
    auto again = BitmapData::create(20, 20);
    again->draw(*root);
    EXPECT_EQ(again->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(again->pixel(10, 10), 0xFF0000FFu) << "a former mask is drawn again";
}

// Mask and content sit under different parents, so the mask has to be placed through its own chain
// of transforms and not through that of the node it limits. The scale of 2 on maskBox turns the 5
// x 5 square into 0..10 of the root.
TEST(Mask, StandsWhereItsOwnTransformPutsItAndCombinesWithAlpha) {
    auto root = std::make_shared<DisplayObject>();
    auto holder = std::make_shared<DisplayObject>();
    holder->setPosition(10, 0);
    auto content = rect(0, 0, 20, 20, 0x00FF00);
    holder->addChild(content);
    auto maskBox = std::make_shared<DisplayObject>();
    maskBox->setScale(2);
    auto mask = rect(0, 0, 5, 5, 0xFFFFFF);
    maskBox->addChild(mask);
    root->addChild(holder);
    root->addChild(maskBox);
    content->setMask(mask.get());
    content->setAlpha(0.5);
    auto b = BitmapData::create(30, 20);
    b->draw(*root);
    // The mask covers 0..10 of the root; the content starts at 10: nothing shows but its overlap.
    EXPECT_EQ(b->pixel(12, 5), 0u);
    // With the holder at 4 the content spans 4..24 and the mask still 0..10, leaving 4..10
    // visible. Pixel 6,5 lies in the overlap and has half alpha, 0.5 * 255 = 127.5; 11,5 is right
    // of the mask and 6,12 below it, though both lie within the content.
    holder->setX(4);
    auto moved = BitmapData::create(30, 20);
    moved->draw(*root);
    EXPECT_NEAR(alphaOf(moved->pixel(6, 5)), 128, 1);
    EXPECT_EQ(moved->pixel(11, 5), 0u);
    EXPECT_EQ(moved->pixel(6, 12), 0u);
}

// Drawing outer as the mask would mean drawing inner, which needs the mask again. Such a mask has
// to count as none, so inner appears unclipped in its full red.
TEST(Mask, AnAncestorAsMaskIsIgnoredInsteadOfRecursing) {
    auto outer = std::make_shared<DisplayObject>();
    auto inner = rect(0, 0, 4, 4, 0xFF0000);
    outer->addChild(inner);
    inner->setMask(outer.get());
    auto b = BitmapData::create(4, 4);
    b->draw(*inner);
    EXPECT_EQ(b->pixel(1, 1), 0xFFFF0000u);
}

// The pixel at x = 7 lies in both squares of the overlapping case, the one at x = 2 in the first
// alone. Equal alpha at both shows that the children are merged before the group's alpha applies:
// fading each square separately would give 1 - 0.5 * 0.5 = 0.75, about 191, at x = 7. Nested
// alphas multiply instead, 0.5 * 0.5 * 255 being about 64.
TEST(Opacity, GroupAlphaHidesOverlapsAndNestedAlphasMultiply) {
    struct Case { const char* what; double parentAlpha, childAlpha; bool overlap; int expected; };
    const Case cases[] = {
        {"single leaf", 0.5, 1.0, false, 128},
        {"overlapping pair as one group", 0.5, 1.0, true, 128},
        {"nested", 0.5, 0.5, false, 64},
        {"opaque", 1.0, 1.0, true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = std::make_shared<DisplayObject>();
        box->setAlpha(c.parentAlpha);
        auto a = rect(0, 0, 10, 10, 0xFF0000);
        a->setAlpha(c.childAlpha);
        box->addChild(a);
        if (c.overlap) box->addChild(rect(5, 0, 10, 10, 0xFF0000));
        DisplayObject root;  // off-screen drawing ignores the drawn node's own alpha
        root.addChild(box);
        auto b = BitmapData::create(16, 10);
        b->draw(root);
        EXPECT_NEAR(alphaOf(b->pixel(7, 5)), c.expected, 1);
        EXPECT_NEAR(alphaOf(b->pixel(2, 5)), c.expected, 1);
    }
}

// Each kind of content gets the same alpha and must reach the same strength, whichever way it is
// painted. A new kind of leaf needs a row here, because the alpha has to hold for its painting
// too.
TEST(Opacity, EveryKindOfLeafPaintsWithItsAlpha) {
    struct Case { const char* what; std::function<std::shared_ptr<DisplayObject>()> make; };
    const Case cases[] = {
        {"shape", [] { return rect(0, 0, 10, 10, 0x00FF00); }},
        {"bitmap", [] { return std::make_shared<Bitmap>(BitmapData::create(10, 10, 0xFF00FF00)); }},
        {"scaled bitmap", [] {
             // A scale other than 1 is a case of its own: 40 pixels at 0.25 still cover 10, so the
             // result can be compared with the unscaled bitmap.
             auto b = std::make_shared<Bitmap>(BitmapData::create(40, 40, 0xFF00FF00));
             b->setScale(0.25);
             return b;
         }},
        {"painter", [] {
             auto s = std::make_shared<Shape>();
             // cairo_paint fills whatever the clip allows, so this painter sets no edges of its
             // own and relies on the bounds passed beside it.
             s->setPainter([](cairo_t* cr) { cairo_set_source_rgb(cr, 0, 1, 0); cairo_paint(cr); }, {0, 0, 10, 10});
             return s;
         }},
        {"text", [] {
             auto t = std::make_shared<TextField>();
             t->setText("\u2588\u2588");  // full blocks: solid ink
             t->setColor(0x00FF00);
             t->setAutoSize(AutoSize::Left);
             return t;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto leaf = c.make();
        leaf->setAlpha(0.5);
        DisplayObject root;
        root.addChild(leaf);
        auto b = BitmapData::create(40, 30);
        b->draw(root);
        // The strongest pixel is used because the place of the text's ink depends on the font. The
        // check works both ways: a leaf that ignores its alpha reaches 255, and one that applies
        // it twice stays near 64.
        uint32_t most = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) most = std::max(most, alphaOf(b->pixel(x, y)));
        EXPECT_NEAR(most, 128, 1);
    }
}

TEST(Opacity, ShapeWithFillAndLineIsOneLayer) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(4, 0xFF0000);
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(2, 2, 10, 10);
    s->graphics().endFill();
    s->setAlpha(0.5);
    DisplayObject root;
    root.addChild(s);
    auto b = BitmapData::create(16, 16);
    b->draw(root);
    // The line over the fill edge shows no darker seam.
    EXPECT_NEAR(alphaOf(b->pixel(2, 7)), 128, 1);
    EXPECT_NEAR(alphaOf(b->pixel(7, 7)), 128, 1);
}

TEST(Visibility, HiddenAndTransparentNodesAreNotDrawn) {
    auto root = std::make_shared<DisplayObject>();
    auto hidden = rect(0, 0, 4, 4, 0xFF0000);
    hidden->setVisible(false);
    auto clear = rect(4, 0, 4, 4, 0xFF0000);
    clear->setAlpha(0);
    auto flat = rect(8, 0, 4, 4, 0xFF0000);
    // A zero scale gives a matrix without an inverse, which cairo refuses, and a context in an
    // error state ignores later drawing. The green square is added after this node, so it also
    // shows that drawing carries on.
    flat->setScaleY(0);
    root->addChild(hidden);
    root->addChild(clear);
    root->addChild(flat);
    root->addChild(rect(12, 0, 4, 4, 0x00FF00));
    auto b = BitmapData::create(16, 4);
    b->draw(*root);
    // One 4 x 4 square is left, hence 16 inked pixels; any ink from the other three nodes would
    // raise the count.
    EXPECT_EQ(inkedPixels(*b), 16);
    EXPECT_EQ(b->pixel(13, 1), 0xFF00FF00u);
}

TEST(OffscreenDraw, IgnoresTheSourceTransformAndAppliesTranslationThenScale) {
    auto s = rect(1, 1, 2, 2, 0x0000FF);
    s->setPosition(300, 300);
    s->setRotation(45);
    s->setAlpha(0.2);
    s->setVisible(false);
    auto b = BitmapData::create(12, 12, 0xFFFFFFFF);
    // The scale applies to the source and the offset is added unscaled: x runs from 1 * 2 + 4 = 6
    // to 3 * 2 + 4 = 10, y from 1 * 2 + 2 = 4 to 3 * 2 + 2 = 8. Scaling the offset as well would
    // start x at 10.
    b->draw(*s, 4, 2, true, 2.0);  // covers 6..10 x 4..8
    EXPECT_EQ(b->pixel(6, 4), 0xFF0000FFu);
    EXPECT_EQ(b->pixel(9, 7), 0xFF0000FFu);
    EXPECT_EQ(b->pixel(5, 4), 0xFFFFFFFFu);
    EXPECT_EQ(b->pixel(10, 7), 0xFFFFFFFFu);
    EXPECT_EQ(b->pixel(6, 8), 0xFFFFFFFFu) << "drawn over the old content, not replacing it";
}

TEST(OffscreenDraw, SnapshotOfAPieceAroundItsCentre) {
    // The usual snapshot: 130 x 150 around a point of a bigger scene.
    auto scene = std::make_shared<DisplayObject>();
    scene->addChild(rect(0, 0, 768, 1024, 0x102030));
    auto piece = rect(-20, -20, 40, 40, 0xFFCC00);
    piece->setPosition(400, 500);
    scene->addChild(piece);
    auto shot = BitmapData::create(130, 150);
    // The offset is the wanted place in the picture minus the point in the scene, so 400,500 lands
    // on 65,75. The piece spans 380..420 by 480..520 in the scene and 45..85 by 55..95 in the
    // shot; column 44 is thus the last one of background, and 46,56 is just inside the corner.
    shot->draw(*scene, 65 - 400, 75 - 500);
    EXPECT_EQ(shot->pixel(65, 75), 0xFFFFCC00u);
    EXPECT_EQ(shot->pixel(44, 75), 0xFF102030u);
    EXPECT_EQ(shot->pixel(46, 56), 0xFFFFCC00u);
}

TEST(BitmapView, DrawsItsDataAndReleases) {
    auto data = BitmapData::create(3, 2, 0xFF112233);
    data->setPixel(2, 1, 0x80FF0000);
    auto view = std::make_shared<Bitmap>(data);
    auto box = std::make_shared<DisplayObject>();
    box->addChild(view);
    EXPECT_EQ(view->width(), 3);
    auto b = BitmapData::create(5, 5);
    // Shifted by 1,1 the data covers 1..4 by 1..3, so target pixel 3,2 shows data pixel 2,1 with
    // its partial alpha, and column 4 is already outside.
    b->draw(*box, 1, 1);
    EXPECT_EQ(b->pixel(1, 1), 0xFF112233u);
    EXPECT_NEAR(alphaOf(b->pixel(3, 2)), 0x80, 1);
    EXPECT_EQ(b->pixel(4, 1), 0u);

    // After release the view stays in its parent but holds no data: it adds nothing to the
    // parent's width and draws nothing.
    view->release();
    EXPECT_FALSE(view->data());
    EXPECT_EQ(box->width(), 0);
    auto empty = BitmapData::create(5, 5);
    empty->draw(*box);
    EXPECT_EQ(inkedPixels(*empty), 0);
}

// At scale 4 the black pixel covers 0..4 and the white one 4..8, so column 3 is the last black
// one. Smoothing mixes some white into it, and without smoothing it stays pure black. The outer
// columns 0 and 7 must keep their full colour in both modes, so smoothing may not fade the
// picture's border.
TEST(BitmapView, UnsmoothedScalingKeepsHardEdges) {
    auto data = BitmapData::create(2, 1, 0xFF000000);
    data->setPixel(1, 0, 0xFFFFFFFF);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        Bitmap view(data, smooth);
        auto b = BitmapData::create(8, 4);
        b->draw(view, 0, 0, true, 4.0);
        const uint32_t nearEdge = b->pixel(3, 2);
        if (smooth)
            EXPECT_GT(redOf(nearEdge), 0u);
        else
            EXPECT_EQ(nearEdge, 0xFF000000u);
        EXPECT_EQ(b->pixel(0, 2), 0xFF000000u);
        EXPECT_EQ(b->pixel(7, 2), 0xFFFFFFFFu);
    }
}

TEST(BitmapView, QuarterTurnLandsOnWholePixels) {
    auto data = BitmapData::create(2, 1, 0xFFFF0000);
    data->setPixel(1, 0, 0xFF00FF00);
    auto view = std::make_shared<Bitmap>(data);
    view->setRotation(90);  // clockwise: the row becomes a column
    // The clockwise turn about the node's corner swings the 2 x 1 row into x -1..0 and y 0..2.
    // Moving it by 1 brings it onto column 0, where exact colours show that no edge was blended
    // between pixels.
    view->setX(1);
    DisplayObject root;
    root.addChild(view);
    auto b = BitmapData::create(2, 2);
    b->draw(root);
    EXPECT_EQ(b->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b->pixel(0, 1), 0xFF00FF00u);
    EXPECT_EQ(b->pixel(1, 0), 0u);
}

TEST(BitmapView, StrongReductionAveragesInsteadOfSkippingPixels) {
    // One-pixel stripes at 0.3: every drawn pixel is a mix, none a lone stripe.
    auto data = BitmapData::create(200, 40, 0xFF000000);
    for (int x = 1; x < 200; x += 2)
        for (int y = 0; y < 40; ++y) data->setPixel(x, y, 0xFFFFFFFF);
    auto view = std::make_shared<Bitmap>(data);
    view->setScale(0.3);
    DisplayObject root;
    root.addChild(view);
    auto b = BitmapData::create(60, 12);
    b->draw(root);
    // At 0.3 one drawn pixel spans about 3.3 stripes, so averaging gives a grey near the middle,
    // while picking a single source pixel would give 0 or 255. The columns next to the left and
    // right borders are left out.
    for (int x = 1; x < 58; ++x) EXPECT_NEAR(redOf(b->pixel(x, 6)), 128, 24) << x;
}

TEST(BitmapDataPixels, StoreUnpremultipliedColourAndDisposeCleanly) {
    struct Case { uint32_t argb; };
    const Case cases[] = {{0xFF123456}, {0x80FF8040}, {0x10FFFFFF}, {0x00000000}};
    BitmapData b(2, 2);
    for (const Case& c : cases) {
        b.setPixel(1, 1, c.argb);
        const uint32_t got = b.pixel(1, 1);
        EXPECT_EQ(alphaOf(got), alphaOf(c.argb));
        // A channel multiplied by its alpha keeps fewer steps, so reading it back can be off by
        // about 255 / alpha: 2 is allowed at alpha 0x80 and 16 at 0x10. Alpha 0 is handled apart
        // to avoid a division by zero, and its colour is not compared.
        const int tolerance = alphaOf(c.argb) == 0 ? 0 : 255 / static_cast<int>(alphaOf(c.argb)) + 1;
        if (alphaOf(c.argb) > 0) {
            EXPECT_NEAR(redOf(got), redOf(c.argb), tolerance);
        }
    }
    EXPECT_EQ(b.pixel(-1, 0), 0u);
    EXPECT_EQ(b.pixel(2, 0), 0u);
    b.setPixel(5, 5, 0xFFFFFFFF);  // outside: ignored

    // The revision has to grow on a change of pixels, as a holder of the bitmap can tell from it
    // that its picture is out of date.
    const uint64_t rev = b.revision();
    b.fill(0xFF00FF00);
    EXPECT_GT(b.revision(), rev);
    EXPECT_EQ(b.pixel(0, 0), 0xFF00FF00u);
    EXPECT_TRUE(b.opaque());
    // One translucent pixel is enough to make the whole bitmap count as not opaque.
    b.setPixel(0, 0, 0x7F00FF00);
    EXPECT_FALSE(b.opaque());

    // A disposed bitmap keeps its size but has no pixels: reads give 0, the PNG is empty, and fill
    // and draw must pass without effect or crash.
    b.dispose();
    EXPECT_TRUE(b.disposed());
    EXPECT_EQ(b.width(), 2);
    EXPECT_EQ(b.pixel(0, 0), 0u);
    b.fill(0xFFFFFFFF);
    b.draw(*rect(0, 0, 2, 2, 0xFF0000));
    EXPECT_TRUE(b.encodePng().empty());
    Bitmap view(std::make_shared<BitmapData>(4, 4));
    view.data()->dispose();
    auto target = BitmapData::create(4, 4);
    target->draw(view);
    EXPECT_EQ(inkedPixels(*target), 0);
}

TEST(BitmapDataPixels, EncodesAPngThatDecodesBack) {
    BitmapData b(3, 5, 0xFF336699);
    const Bytes png = b.encodePng();
    // The size is asserted first because the signature bytes are then read by index.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[2], 'N');
    EXPECT_EQ(png[3], 'G');
    auto back = BitmapData::decode(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 5);
    EXPECT_EQ(back->pixel(2, 4), 0xFF336699u);
}

TEST(ShapeDrawing, BoundsIncludeHalfTheLine) {
    Shape s;
    s.graphics().lineStyle(4, 0);
    s.graphics().drawRect(10, 20, 30, 40);
    const Rect r = s.contentBounds();
    EXPECT_DOUBLE_EQ(r.x, 8);
    EXPECT_DOUBLE_EQ(r.y, 18);
    EXPECT_DOUBLE_EQ(r.w, 34);
    EXPECT_DOUBLE_EQ(r.h, 44);
    // Clearing also drops the line style: the new segment from 100 to 110 has a width of exactly
    // 10, with no share of the earlier 4-wide line.
    s.graphics().clear();
    EXPECT_TRUE(s.contentBounds().empty());
    s.graphics().moveTo(100, 100);
    s.graphics().lineTo(110, 105);
    EXPECT_DOUBLE_EQ(s.contentBounds().x, 100);
    EXPECT_DOUBLE_EQ(s.contentBounds().w, 10);
}

// Pixel 10,4 lies in the ring between the radii 3 and 8. The triangle's open side runs from 30,10
// back to 20,0, so its inside has x - y above 20: 29,2 gives 27 and 21,8 gives 13. For the
// gradient just the rising order is checked, so rounding does not matter.
TEST(ShapeDrawing, FillsPathsCirclesHolesAndGradients) {
    Shape s;
    Graphics& g = s.graphics();
    g.beginFill(0xFF0000);
    g.drawCircle(10, 10, 8);
    g.drawCircle(10, 10, 3);  // even-odd: a hole
    g.endFill();
    g.beginFill(0x00FF00);
    g.moveTo(20, 0);
    g.lineTo(30, 0);
    g.lineTo(30, 10);  // closed by the fill
    g.endFill();
    g.beginLinearGradient(0, 0, 30, 0, {{0, 0x000000, 1}, {1, 0xFFFFFF, 1}});
    g.drawRect(0, 20, 30, 4);
    g.endFill();
    auto b = BitmapData::create(32, 26);
    b->draw(s);
    EXPECT_EQ(b->pixel(10, 4), 0xFFFF0000u);
    EXPECT_EQ(b->pixel(10, 10), 0u) << "hole";
    EXPECT_EQ(b->pixel(0, 0), 0u);
    EXPECT_EQ(b->pixel(29, 2), 0xFF00FF00u);
    EXPECT_EQ(b->pixel(21, 8), 0u) << "outside the triangle";
    EXPECT_LT(redOf(b->pixel(3, 22)), redOf(b->pixel(15, 22)));
    EXPECT_LT(redOf(b->pixel(15, 22)), redOf(b->pixel(27, 22)));
}

TEST(ShapeDrawing, LineStylePaintsOutlinesAboveTheFill) {
    Shape s;
    s.graphics().beginFill(0x0000FF);
    s.graphics().lineStyle(2, 0xFF0000);
    s.graphics().drawRect(2, 2, 10, 10);
    s.graphics().endFill();
    s.graphics().lineStyle(0);
    s.graphics().beginFill(0x00FF00);
    s.graphics().drawRect(20, 2, 4, 4);
    auto b = BitmapData::create(26, 14);
    b->draw(s);
    EXPECT_EQ(b->pixel(2, 7), 0xFFFF0000u);   // on the line
    EXPECT_EQ(b->pixel(7, 7), 0xFF0000FFu);   // the fill
    EXPECT_EQ(b->pixel(22, 4), 0xFF00FF00u);  // unended fill painted too, without a line
    EXPECT_EQ(b->pixel(19, 4), 0u);
}

TEST(ShapeDrawing, PainterDrawsWithStatedBounds) {
    Shape s;
    s.setPainter([](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 1, 1, 2, 2);
        cairo_fill(cr);
    }, {1, 1, 2, 2});
    // The width is taken from the stated bounds, not from what the painter draws, so both have to
    // be kept in step.
    EXPECT_DOUBLE_EQ(s.width(), 2);
    auto b = BitmapData::create(4, 4);
    b->draw(s);
    EXPECT_EQ(b->pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(b->pixel(0, 0), 0u);
}
