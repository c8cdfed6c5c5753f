/*
 * Checks the arithmetic of the scene tree: mapping points between a node and the stage, matrix
 * inversion, rectangle unions, and the bounds and sizes that follow from them. A node's transform
 * scales first, then rotates, then moves, and parents apply theirs after their children. Width and
 * height are measured on the transformed content, children included, so setting one of them works
 * by changing a scale. The table tests compare with a small tolerance because sines and cosines
 * are not exact.
 */
#include "scene/Box.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace rt;
using scenetest::Box;
using scenetest::box;

namespace {

struct Xform {
    double x, y, sx, sy, rot;
};

struct CoordCase {
    const char* name;
    std::vector<Xform> chain;  // outermost first; the last is the node itself
    Point local;
    Point global;
};

class CoordTest : public ::testing::TestWithParam<CoordCase> {};

TEST_P(CoordTest, LocalToGlobalAndBack) {
    const CoordCase& c = GetParam();
    std::shared_ptr<DisplayObject> root;
    DisplayObject* leaf = nullptr;
    for (const Xform& f : c.chain) {
        auto n = std::make_shared<Box>();
        n->setPosition(f.x, f.y);
        n->setScaleX(f.sx);
        n->setScaleY(f.sy);
        n->setRotation(f.rot);
        // The first node is held by root and the later ones by their parents, so the raw leaf
        // pointer stays valid after n goes out of scope.
        if (!root) root = n; else leaf->addChild(n);
        leaf = n.get();
    }
    Point g = leaf->localToGlobal(c.local);
    EXPECT_NEAR(g.x, c.global.x, 1e-9);
    EXPECT_NEAR(g.y, c.global.y, 1e-9);
    // Starts from the expected global point rather than from g, so an error in one direction can't
    // cancel an error in the other.
    Point back = leaf->globalToLocal(c.global);
    EXPECT_NEAR(back.x, c.local.x, 1e-9);
    EXPECT_NEAR(back.y, c.local.y, 1e-9);
}

const double kHalfSqrt2 = 0.70710678118654752;

// With y pointing down, a positive angle turns clockwise, so 90 degrees takes (x, y) to (-y, x).
// In nestedRotatedParent the child maps (5, 0) to (20, 0), the parent turns that to (0, 20) and
// its offset gives (100, 120). In threeLevels (1, 1) becomes (-1, -1), then (-2, 8), then (8, 8).
INSTANTIATE_TEST_SUITE_P(
    Transforms, CoordTest,
    ::testing::Values(
        CoordCase{"identity", {{0, 0, 1, 1, 0}}, {5, 7}, {5, 7}},
        CoordCase{"translated", {{100, 50, 1, 1, 0}}, {5, 7}, {105, 57}},
        CoordCase{"scaled", {{10, 10, 2, 3, 0}}, {5, 7}, {20, 31}},
        CoordCase{"quarterTurnIsClockwise", {{0, 0, 1, 1, 90}}, {10, 0}, {0, 10}},
        CoordCase{"quarterTurnDown", {{0, 0, 1, 1, 90}}, {0, 10}, {-10, 0}},
        CoordCase{"halfTurn", {{0, 0, 1, 1, 180}}, {10, 5}, {-10, -5}},
        CoordCase{"negativeQuarter", {{0, 0, 1, 1, -90}}, {10, 0}, {0, -10}},
        CoordCase{"eighthTurn", {{0, 0, 1, 1, 45}}, {10, 0}, {10 * kHalfSqrt2, 10 * kHalfSqrt2}},
        CoordCase{"scaleThenRotate", {{0, 0, 2, 1, 90}}, {10, 0}, {0, 20}},
        CoordCase{"flipped", {{50, 0, -1, 1, 0}}, {10, 0}, {40, 0}},
        CoordCase{"nestedRotatedParent", {{100, 100, 1, 1, 90}, {10, 0, 2, 2, 0}}, {5, 0}, {100, 120}},
        CoordCase{"nestedScaledParentRotatedChild", {{0, 0, 3, 3, 0}, {10, 10, 1, 1, 90}}, {5, 0}, {30, 45}},
        CoordCase{"threeLevels", {{10, 0, 1, 1, 0}, {0, 10, 2, 2, 0}, {0, 0, 1, 1, 180}}, {1, 1}, {8, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry, MatrixInverseUndoesCompose) {
    // Unequal scales together with a slanted angle fill all four matrix terms, so a mix-up between
    // them would show.
    Matrix m = Matrix::compose(12, -7, 1.5, 0.25, 33);
    Point p{3, 4};
    Point q = m.inverted().apply(m.apply(p));
    EXPECT_NEAR(q.x, 3, 1e-9);
    EXPECT_NEAR(q.y, 4, 1e-9);
    Matrix id = m * m.inverted();
    EXPECT_NEAR(id.a, 1, 1e-12);
    EXPECT_NEAR(id.d, 1, 1e-12);
    EXPECT_NEAR(id.tx, 0, 1e-9);
}

TEST(Geometry, CollapsedTransformMapsNoPointBack) {
    auto n = box("n", 0, 0, 10, 10);
    // Scale 0 squeezes the whole x axis into one line, so no single local x belongs to a global
    // point.
    n->setScaleX(0);
    Point p = n->globalToLocal({0, 0});
    EXPECT_FALSE(std::isfinite(p.x));
}

TEST(Geometry, RectUnionIgnoresEmpty) {
    Rect a{0, 0, 10, 10}, b{20, 5, 5, 10}, none{};
    Rect u = a.united(b);
    EXPECT_EQ(u.x, 0);
    EXPECT_EQ(u.y, 0);
    EXPECT_EQ(u.w, 25);
    EXPECT_EQ(u.h, 15);
    Rect v = none.united(b);
    EXPECT_EQ(v.x, 20);
    EXPECT_EQ(v.w, 5);
    // A rectangle without area adds nothing, even at 100, 100, where counting its corner would
    // stretch the width to 100.
    Rect w = a.united(Rect{100, 100, 0, 0});
    EXPECT_EQ(w.w, 10);
}

TEST(Geometry, RotatedRectBounds) {
    // The quarter turn sends y 0..50 to x -50..0 and x 0..100 to y 0..100, so the sides swap.
    Rect r = Matrix::compose(0, 0, 1, 1, 90).applyToRect({0, 0, 100, 50});
    EXPECT_DOUBLE_EQ(r.x, -50);
    EXPECT_DOUBLE_EQ(r.y, 0);
    EXPECT_DOUBLE_EQ(r.w, 50);
    EXPECT_DOUBLE_EQ(r.h, 100);
}

// --- bounds and size

TEST(Bounds, ContentUnitesVisibleChildrenTransformed) {
    auto root = box("root", 0, 0, 10, 10);
    auto a = box("a", 50, 20, 10, 10);
    a->setScale(2);  // reaches 70, 40
    auto hidden = box("hidden", 500, 500, 10, 10);
    hidden->setVisible(false);
    root->addChild(a);
    root->addChild(hidden);
    Rect b = root->contentBounds();
    EXPECT_DOUBLE_EQ(b.x, 0);
    EXPECT_DOUBLE_EQ(b.y, 0);
    EXPECT_DOUBLE_EQ(b.w, 70);
    EXPECT_DOUBLE_EQ(b.h, 40);
    root->setPosition(5, 5);
    Rect inParent = root->boundsIn(nullptr);
    EXPECT_DOUBLE_EQ(inParent.x, 5);
    EXPECT_DOUBLE_EQ(root->width(), 70);
    // Measured in root's own space, so root's offset of 5 doesn't count.
    Rect aInRoot = a->boundsIn(root.get());
    EXPECT_DOUBLE_EQ(aInRoot.x, 50);
    EXPECT_DOUBLE_EQ(aInRoot.w, 20);
}

TEST(Bounds, MaskNodeDoesNotWidenItsParent) {
    auto root = box("root", 0, 0, 10, 10);
    auto m = box("m", 0, 0, 500, 500);
    root->addChild(m);
    // Until this call m is an ordinary child and would make root 500 wide.
    root->setMask(m.get());
    EXPECT_DOUBLE_EQ(root->width(), 10);
}

struct SizeCase {
    const char* name;
    double rotation;
    double scaleX, scaleY;
    bool setWidth;  // else height
    double target;
    double wantScaleX, wantScaleY;
};

class SizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTest, SetterReachesSize) {
    const SizeCase& c = GetParam();
    auto n = box("n", 10, 10, 100, 50);
    n->setRotation(c.rotation);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    if (c.setWidth) n->setWidth(c.target); else n->setHeight(c.target);
    EXPECT_NEAR(c.setWidth ? n->width() : n->height(), c.target, 1e-9);
    EXPECT_NEAR(n->scaleX(), c.wantScaleX, 1e-9);
    EXPECT_NEAR(n->scaleY(), c.wantScaleY, 1e-9);
}

// At a quarter turn the measured width comes from the node's own height, so reaching 150 from 50
// needs scaleY 3 and leaves scaleX alone. A flipped node keeps its negative sign: 50 out of 100
// gives -0.5.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeTest,
    ::testing::Values(SizeCase{"widthPlain", 0, 1, 1, true, 200, 2, 1},
                      SizeCase{"heightPlain", 0, 1, 1, false, 25, 1, 0.5},
                      SizeCase{"widthFromScaled", 0, 3, 2, true, 50, 0.5, 2},
                      SizeCase{"widthKeepsFlip", 0, -1, 1, true, 50, -0.5, 1},
                      SizeCase{"widthQuarterTurnScalesY", 90, 1, 1, true, 150, 1, 3},
                      SizeCase{"heightQuarterTurnScalesX", 90, 1, 1, false, 300, 3, 1},
                      SizeCase{"widthZero", 0, 1, 1, true, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bounds, SetWidthOnSlantedNodeMatches) {
    auto n = box("n", 0, 0, 100, 50);
    n->setRotation(30);
    // On a slant both sides add to the width: 100 * scaleX * cos 30 + 50 * sin 30. Reaching 180
    // needs a scaleX of about 1.79, while plain scaling by target over current width would give
    // about 1.61 and miss.
    n->setWidth(180);
    EXPECT_NEAR(n->width(), 180, 1e-9);
    EXPECT_DOUBLE_EQ(n->scaleY(), 1);
}

TEST(Bounds, SetWidthCountsChildrenAndIgnoresEmptyNodes) {
    auto n = box("n", 0, 0, 50, 50);
    n->addChild(box("c", 100, 0, 50, 50));
    // The child reaches x 150, so the content is 150 wide and 300 takes a scale of 2.
    n->setWidth(300);
    EXPECT_DOUBLE_EQ(n->scaleX(), 2);
    auto empty = std::make_shared<DisplayObject>();
    // No scale can give width to a node without content, so the setter leaves the scale as it was.
    empty->setWidth(100);
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
    EXPECT_DOUBLE_EQ(empty->width(), 0);
}

} // namespace
