// A subtree kept as a picture: drawn like the live tree, drawn again only after a change inside it,
// not after its own move, fade or filter.
#include "RenderSupport.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using rendertest::rect;

struct Counted {
    std::shared_ptr<rt::Clip> node = std::make_shared<rt::Clip>();
    std::shared_ptr<rt::Shape> art = std::make_shared<rt::Shape>();
    std::shared_ptr<rt::Shape> inner = rect(10, 10, 20, 20, 0x00FF00);
    int draws = 0;
    Counted() {
        art->setPainter(
            [this](cairo_t* cr) {
                ++draws;
                cairo_set_source_rgb(cr, 1, 0, 0);
                cairo_rectangle(cr, 0, 0, 60, 40);
                cairo_fill(cr);
            },
            {0, 0, 60, 40});
        node->addChild(art);
        node->addChild(inner);
    }
};

int maxChannelDiff(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s : {0, 8, 16, 24}) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

TEST(CacheAsBitmap, LooksLikeTheLiveTree) {
    for (bool cached : {false, true}) {
        rt::Stage stage(200, 200);
        Counted c;
        c.node->setPosition(50, 60);
        c.node->setCacheAsBitmap(cached);
        stage.addChild(c.node);
        rt::BitmapData frame(200, 200);
        stage.renderTo(frame);
        EXPECT_EQ(frame.pixel(55, 65) & 0xFFFFFF, 0xFF0000u) << cached;
        EXPECT_EQ(frame.pixel(70, 80) & 0xFFFFFF, 0x00FF00u) << cached;
        EXPECT_EQ(frame.pixel(120, 65) & 0xFFFFFF, 0x000000u) << cached;
    }
}

TEST(CacheAsBitmap, DrawnAgainOnlyAfterAChangeInside) {
    rt::Stage stage(200, 200);
    Counted c;
    c.node->setCacheAsBitmap(true);
    stage.addChild(c.node);
    rt::BitmapData frame(200, 200);
    stage.renderTo(frame);
    ASSERT_EQ(c.draws, 1);
    // its own move, turn, fade and tint reuse the picture
    c.node->setPosition(30, 20);
    c.node->setRotation(15);
    c.node->setAlpha(0.5);
    c.node->setColorAdjust({0, 0.5, 1});
    stage.renderTo(frame);
    stage.renderTo(frame);
    EXPECT_EQ(c.draws, 1);
    // a change inside draws it again, once
    c.inner->setX(20);
    stage.renderTo(frame);
    stage.renderTo(frame);
    EXPECT_EQ(c.draws, 2);
    auto extra = rect(0, 0, 5, 5, 0x0000FF);
    c.node->addChild(extra);
    stage.renderTo(frame);
    EXPECT_EQ(c.draws, 3);
    extra->setVisible(false);
    stage.renderTo(frame);
    EXPECT_EQ(c.draws, 4);
    // drawn at another size: made anew at that size
    c.node->setScale(2);
    stage.renderTo(frame);
    EXPECT_EQ(c.draws, 5);
    c.node->setCacheAsBitmap(false);
    stage.renderTo(frame);
    stage.renderTo(frame);
    EXPECT_EQ(c.draws, 7);
}

TEST(CacheAsBitmap, MovedPictureMatchesTheLiveDrawing) {
    rt::BitmapData live(300, 300), kept(300, 300);
    for (bool cached : {false, true}) {
        rt::Stage stage(300, 300);
        auto node = std::make_shared<rt::Clip>();
        node->addChild(rect(-40, -30, 80, 60, 0x3366CC));
        auto t = std::make_shared<rt::TextField>();
        t->setText("66");
        node->addChild(t);
        node->setCacheAsBitmap(cached);
        stage.addChild(node);
        rt::BitmapData warm(300, 300);
        stage.renderTo(warm);  // the picture is made here, then only moved
        node->setPosition(150, 140);
        node->setRotation(30);
        stage.renderTo(cached ? kept : live);
    }
    int worst = 0, compared = 0;
    for (int y = 3; y < 297; y += 3)
        for (int x = 3; x < 297; x += 3) {
            // away from the edges the resampled picture equals the drawing
            const uint32_t a = live.pixel(x, y), b = kept.pixel(x, y);
            if (a != live.pixel(x + 2, y) || a != live.pixel(x, y + 2) || a != live.pixel(x - 2, y) ||
                a != live.pixel(x, y - 2))
                continue;
            worst = std::max(worst, maxChannelDiff(a, b));
            ++compared;
        }
    EXPECT_GT(compared, 1000);
    EXPECT_LE(worst, 8);
}

// A kept picture is due again whenever what it shows may have changed: a mask standing outside
// the kept subtree, pixels drawn into a shown bitmap, a change of drawing quality. Each case draws
// the cached tree and the live one after the change and expects the same pixels.
TEST(CacheAsBitmap, DueAgainWhateverChangesWhatItShows) {
    struct Scene {
        rt::Stage stage{200, 200};
        std::shared_ptr<rt::Clip> kept = std::make_shared<rt::Clip>();
        std::shared_ptr<rt::Shape> masked = rect(0, 0, 100, 100, 0xFF0000);
        std::shared_ptr<rt::Shape> mask = rect(0, 0, 40, 40, 0xFFFFFF);
        rt::BitmapDataPtr pixels = rt::BitmapData::create(20, 20);
        std::shared_ptr<rt::Bitmap> picture = std::make_shared<rt::Bitmap>(pixels);
        explicit Scene(bool cached) {
            pixels->fill(0xFF0000FF);
            picture->setPosition(150, 150);
            kept->addChild(masked);
            kept->addChild(picture);
            masked->setMask(mask.get());
            stage.addChild(kept);
            stage.addChild(mask);  // outside the kept subtree
            kept->setCacheAsBitmap(cached);
        }
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        int x, y;  // a pixel the change alters
        bool screenshot;
    };
    const Case cases[] = {
        {"the mask moves", [](Scene& s) { s.mask->setX(50); }, 70, 20, false},
        {"the mask's parent moves it", [](Scene& s) {
             auto holder = std::make_shared<rt::Clip>();
             s.stage.addChild(holder);
             holder->addChild(s.mask);
             rt::BitmapData between(200, 200);
             s.stage.renderTo(between);
             holder->setY(50);
         }, 20, 70, false},
        {"the mask is drawn anew", [](Scene& s) {
             s.mask->graphics().clear();
             s.mask->graphics().beginFill(0xFFFFFF);
             s.mask->graphics().drawRect(0, 0, 40, 90);
             s.mask->graphics().endFill();
         }, 20, 70, false},
        {"pixels drawn into a shown bitmap", [](Scene& s) { s.pixels->fill(0xFF00FF00); }, 160, 160, false},
        {"pixels drawn into a shown bitmap, seen by a screenshot", [](Scene& s) { s.pixels->fill(0xFF00FF00); }, 160,
         160, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t got[2] = {0, 0};
        for (bool cached : {false, true}) {
            Scene s(cached);
            rt::BitmapData frame(200, 200);
            s.stage.renderTo(frame);
            c.change(s);
            if (c.screenshot) {
                const std::string file = ::testing::TempDir() + "cache_shot.png";
                ASSERT_TRUE(s.stage.saveScreenshot(file));
                EXPECT_TRUE(s.stage.needsRedraw());  // the window still has to show it
                frame.fill(0);
                s.stage.renderTo(frame);
            } else {
                s.stage.renderTo(frame);
            }
            got[cached] = frame.pixel(c.x, c.y);
        }
        EXPECT_EQ(got[1], got[0]);
    }
}

// A child's blur spreads beyond the subtree's content box; the kept picture holds all of it.
TEST(CacheAsBitmap, HoldsAChildsBlur) {
    rt::BitmapData frames[2] = {rt::BitmapData(200, 200), rt::BitmapData(200, 200)};
    for (bool cached : {false, true}) {
        rt::Stage stage(200, 200);
        auto node = std::make_shared<rt::Clip>();
        auto soft = rect(0, 0, 40, 40, 0xFFFFFF);
        soft->setBlur(12);
        node->addChild(soft);
        node->setPosition(80, 80);
        node->setCacheAsBitmap(cached);
        stage.addChild(node);
        stage.renderTo(frames[cached]);
    }
    const auto live = rendertest::inkColumns(frames[0]), kept = rendertest::inkColumns(frames[1]);
    EXPECT_LT(live.first, 80 - 6);
    EXPECT_EQ(kept.first, live.first);
    EXPECT_EQ(kept.last, live.last);
}

TEST(CacheAsBitmap, DrawnAgainAfterTheQualityChanges) {
    rt::Stage stage(200, 200);
    Counted c;
    c.node->setCacheAsBitmap(true);
    stage.addChild(c.node);
    rt::BitmapData frame(200, 200);
    stage.renderTo(frame);
    stage.setQuality(rt::Stage::Quality::Low);
    stage.renderTo(frame);
    EXPECT_EQ(c.draws, 2);
}

}  // namespace
