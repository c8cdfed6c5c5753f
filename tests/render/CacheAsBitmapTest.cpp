// A subtree kept as a picture: drawn like the live tree, drawn again only after a change inside it,
// not after its own move, fade or filter.
#include "RenderSupport.hpp"

#include "runtime/Clip.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
