// The targeting arrow: which segments show where, their direction, the colour names, and the
// tutorial arrow that follows the finger picture.
#include "PieceFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using kvtest::PieceClient;

namespace {

// Shows the arrow at (300, 600) in the battle screen and points it at the pointer.
McArrow& aimAt(PieceClient& c, double tx, double ty) {
    McArrow& a = *c.game().arrow_mc;
    c.client.stage.pointerMove(tx, ty);
    if (!a.visible())
        a.show(300, 600);
    else
        a.setDirection();
    return a;
}

}  // namespace

TEST(McArrowTest, SegmentsByDistance) {
    PieceClient c;
    struct Case {
        double distance;
        int firstShown;  // 8 - count; 8 means none
    } cases[] = {{45, 8}, {46, 7}, {91.9, 7}, {92, 6}, {321, 2}, {322, 1}, {400, 1}, {900, 1}};
    for (auto k : cases) {
        McArrow& a = aimAt(c, 300, 600 - k.distance);
        const int count = 8 - k.firstShown;
        for (int n = 1; n <= 7; ++n) {
            rt::Shape& s = *a.segment(n);
            ASSERT_EQ(s.visible(), n >= k.firstShown) << "distance " << k.distance << " segment a" << n;
            if (!s.visible()) continue;
            // evenly spaced: the first shown one spacing away from the origin, a7 at the target
            const double expected = k.distance / count * (n - k.firstShown + 1);
            EXPECT_NEAR(s.x(), 0, 1e-9);
            EXPECT_NEAR(s.y(), -expected, 1e-9) << "distance " << k.distance << " segment a" << n;
        }
    }
}

TEST(McArrowTest, PointsFromTheOriginTowardsTheTarget) {
    PieceClient c;
    struct Case { double tx, ty, rotation; } cases[] = {
        {300, 400, 0}, {500, 600, 90}, {300, 800, 180}, {100, 600, 270}, {400, 500, 45}};
    for (auto k : cases) {
        McArrow& a = aimAt(c, k.tx, k.ty);
        for (int n = 1; n <= 7; ++n) EXPECT_NEAR(a.segment(n)->rotation(), k.rotation, 1e-9) << k.tx << "," << k.ty;
        const auto* head = a.segment(7);
        EXPECT_NEAR(a.x() + head->x(), k.tx, 1e-9);
        EXPECT_NEAR(a.y() + head->y(), k.ty, 1e-9);
    }
}

TEST(McArrowTest, ShowCutsTheOriginPutsItOnTopAndTakesNoTouches) {
    PieceClient c;
    McArrow& a = *c.game().arrow_mc;
    EXPECT_FALSE(a.visible());
    auto piece = c.put("a3", 9);
    c.client.stage.pointerMove(349.9, 300.2);
    a.show(349.9, 574.7);
    EXPECT_TRUE(a.visible());
    EXPECT_EQ(a.x(), 349);
    EXPECT_EQ(a.y(), 574);
    EXPECT_EQ(c.game().childIndex(&a), static_cast<int>(c.game().numChildren()) - 1);
    // a touch on the arrow's head reaches what lies under it
    const auto* head = a.segment(7);
    EXPECT_NE(c.client.stage.hitTest({a.x() + head->x(), a.y() + head->y()}), head);
}

TEST(McArrowTest, ColourNames) {
    PieceClient c;
    McArrow& a = *c.game().arrow_mc;
    struct Step {
        const char* name;
        const char* now;
        bool applied;
        double hue, sat;
    } steps[] = {
        {"blue", "", false, 0, 1},    {"green", "green", true, 250, 1}, {"green", "green", false, 250, 1},
        {"red", "red", true, 160, 1}, {"grey", "gray", true, 0, 0},     {"gray", "gray", false, 0, 0},
        {"pink", "gray", false, 0, 0}, {"", "", true, 0, 1},            {"red", "red", true, 160, 1},
        {"blue", "", true, 0, 1},
    };
    for (const auto& s : steps) {
        // a stray adjustment shows whether the call applied a colour
        a.setColorAdjust(rt::ColorAdjust{7, 0.5, 1});
        a.setColor(s.name);
        EXPECT_EQ(a.colorNow, s.now) << s.name;
        const auto adj = *a.colorAdjust();
        if (s.applied) {
            EXPECT_EQ(adj.hue, s.hue) << s.name;
            EXPECT_EQ(adj.saturation, s.sat) << s.name;
        } else {
            EXPECT_EQ(adj.hue, 7) << s.name << " must not be applied again";
        }
    }
}

TEST(McArrowTest, TutorialArrowEndsAtTheFingertip) {
    PieceClient c;
    rt::Clip screen;
    auto finger = std::make_shared<rt::Clip>();
    finger->setName("imgFinger");
    screen.addChild(finger);
    auto arrow = std::make_shared<McArrow>(&screen, true);
    screen.addChild(arrow);
    finger->setPosition(400, 200);
    arrow->show(400, 600);
    const auto* head = arrow->segment(7);
    EXPECT_TRUE(head->visible());
    EXPECT_NEAR(arrow->x() + head->x(), 448, 1e-9);
    EXPECT_NEAR(arrow->y() + head->y(), 220, 1e-9);
    finger->setPosition(100, 560);  // moved step by step by the tutorial
    arrow->setDirection();
    EXPECT_NEAR(arrow->x() + head->x(), 148, 1e-9);
    EXPECT_NEAR(arrow->y() + head->y(), 580, 1e-9);
}
