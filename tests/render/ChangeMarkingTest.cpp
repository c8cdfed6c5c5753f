// Changes are marked where they happen: a frame measures the changed nodes, their subtrees and
// their ancestors, never the rest of the tree, and still draws what a whole frame would, also
// when a marked subtree leaves the stage, changes there and comes back somewhere else.
#include "render/RenderSupport.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace rt;
using rendertest::rect;

namespace {

int differing(const BitmapData& a, const BitmapData& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A wide tree: 20 rows of 20 cells, each cell a group holding a square, in a window that scales
// the design by 0.9 (edges between pixels). One more branch holds a bitmap three levels down.
struct Grid {
    static constexpr int kRows = 20, kCols = 20;
    Stage stage{400, 300};
    BitmapData target{360, 270};
    std::vector<std::shared_ptr<DisplayObject>> rows;
    std::vector<std::shared_ptr<DisplayObject>> cells;
    std::shared_ptr<DisplayObject> branch = std::make_shared<DisplayObject>();
    std::shared_ptr<DisplayObject> twig = std::make_shared<DisplayObject>();
    std::shared_ptr<BitmapData> pixels = BitmapData::create(12, 12, 0xFF884400);
    std::shared_ptr<Bitmap> picture = std::make_shared<Bitmap>(pixels);

    Grid() {
        stage.setWindowSize(360, 270);
        stage.addChild(rect(0, 0, 400, 300, 0x336699));
        for (int r = 0; r < kRows; ++r) {
            auto row = std::make_shared<DisplayObject>();
            row->setY(10.3 + r * 13.5);
            for (int c = 0; c < kCols; ++c) {
                auto cell = std::make_shared<DisplayObject>();
                cell->setX(5.6 + c * 19.2);
                cell->addChild(rect(0, 0, 11, 9, 0x102030 * ((r + c) % 5 + 1)));
                row->addChild(cell);
                cells.push_back(cell);
            }
            stage.addChild(row);
            rows.push_back(row);
        }
        branch->setPosition(250.5, 200.25);
        twig->setPosition(3.3, 4.4);
        picture->setPosition(1.5, 2.5);
        twig->addChild(picture);
        branch->addChild(twig);
        stage.addChild(branch);
        stage.renderIfNeeded(target);
    }
    DisplayObject& cell(int r, int c) { return *cells[size_t(r * kCols + c)]; }
    size_t treeSize() const { return 1 + 1 + kRows + 2 * kRows * kCols + 3; }
};

// Draws the next frame in part and answers whether it equals a whole frame of the same tree.
::testing::AssertionResult partEqualsWhole(Grid& g) {
    if (!g.stage.renderIfNeeded(g.target)) return ::testing::AssertionFailure() << "nothing was drawn";
    BitmapData whole(360, 270);
    g.stage.renderTo(whole);
    const int d = differing(g.target, whole);
    g.stage.renderTo(g.target);
    if (d == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << d << " pixels differ";
}

TEST(ChangeMarking, AFrameMeasuresOnlyTheChangedNodesAndTheirAncestors) {
    Grid g;
    EXPECT_FALSE(g.stage.renderIfNeeded(g.target));
    EXPECT_EQ(g.stage.nodesMeasured(), 0u);  // a still tree costs no walk

    g.cell(7, 11).setX(g.cell(7, 11).x() + 2.6);  // stage, row, cell and its square
    EXPECT_TRUE(partEqualsWhole(g));
    // renderTo measures the whole tree; the part frame before it measured the path only
    g.cell(7, 11).setY(1.5);
    ASSERT_TRUE(g.stage.renderIfNeeded(g.target));
    EXPECT_EQ(g.stage.nodesMeasured(), 4u);

    g.cell(2, 3).setAlpha(0.5);
    g.cell(18, 19).setRotation(10);
    ASSERT_TRUE(g.stage.renderIfNeeded(g.target));
    EXPECT_EQ(g.stage.nodesMeasured(), 1u + 2 * 3u);

    g.rows[4]->setX(3.3);  // a moved row measures its whole subtree
    ASSERT_TRUE(g.stage.renderIfNeeded(g.target));
    EXPECT_EQ(g.stage.nodesMeasured(), 2u + 2 * Grid::kCols);

    g.stage.setWindowSize(320, 240);  // a new fit measures everything again
    BitmapData smaller(320, 240);
    ASSERT_TRUE(g.stage.renderIfNeeded(smaller));
    EXPECT_EQ(g.stage.nodesMeasured(), g.treeSize());
}

TEST(ChangeMarking, PixelsDrawnIntoAShownBitmapAreFoundWithoutAWalk) {
    Grid g;
    g.pixels->setPixel(4, 4, 0xFF00FFFF);
    EXPECT_TRUE(partEqualsWhole(g));
    g.pixels->setPixel(5, 9, 0xFFFFFFFF);
    ASSERT_TRUE(g.stage.renderIfNeeded(g.target));
    EXPECT_EQ(g.stage.nodesMeasured(), 4u);  // stage, branch, twig, bitmap
    double drawn = 0;
    for (const Rect& r : g.stage.lastDrawnArea()) drawn += r.w * r.h;
    EXPECT_LT(drawn, 0.02 * 360 * 270);
}

struct MarkCase {
    const char* name;
    std::function<void(Grid&)> change;
};

class MarkedChange : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkedChange, DrawsWhatAWholeFrameDraws) {
    Grid g;
    for (int round = 0; round < 3; ++round) {
        GetParam().change(g);
        EXPECT_TRUE(partEqualsWhole(g)) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkedChange,
    ::testing::Values(
        // marked, then taken off before the frame: its old place is drawn again, its new one too
        MarkCase{"MarkedThenMovedToAnotherParent",
                 [](Grid& g) {
                     auto& c = g.cell(3, 4);
                     c.setX(c.x() + 1.7);
                     DisplayObject* to = c.parent() == g.rows[3].get() ? g.rows[12].get() : g.rows[3].get();
                     to->addChild(c.shared_from_this());
                 }},
        // changed while off the stage, where no mark reaches, then put back
        MarkCase{"ChangedOffTheStageThenPutBack",
                 [](Grid& g) {
                     auto keep = g.branch;
                     g.stage.removeChild(keep.get());
                     g.twig->setX(g.twig->x() + 6.2);
                     g.pixels->setPixel(2, 2, 0xFF000000 | uint32_t(g.stage.framesDrawn() * 40503u));
                     g.rows[9]->addChild(keep);
                 }},
        // a subtree taken off and put back between two frames, marked inside meanwhile
        MarkCase{"OffAndBackWithAMarkInside",
                 [](Grid& g) {
                     auto row = g.rows[15];
                     g.cell(15, 2).setY(g.cell(15, 2).y() + 2.2);
                     g.stage.removeChild(row.get());
                     g.cell(15, 8).setScale(g.cell(15, 8).scaleX() * 1.1);
                     g.stage.addChildAt(row, 3);
                 }},
        MarkCase{"HideARowThenChangeInsideIt",
                 [](Grid& g) {
                     g.rows[6]->setVisible(!g.rows[6]->visible());
                     g.cell(6, 6).setX(g.cell(6, 6).x() + 3.1);
                 }},
        MarkCase{"ManyAcrossTheTree",
                 [](Grid& g) {
                     for (int r = 0; r < Grid::kRows; r += 3) g.cell(r, (r * 7) % Grid::kCols).setAlpha(0.4);
                     g.rows[1]->setRotation(g.rows[1]->rotation() + 1.5);
                 }}),
    [](const ::testing::TestParamInfo<MarkCase>& i) { return std::string(i.param.name); });

}  // namespace
