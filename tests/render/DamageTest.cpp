// A frame drawn only where the tree changed must equal the whole frame drawn anew, for every kind
// of change: moves by fractions of a pixel, visibility, opacity, order, filters, masks, kept
// pictures, pixels of a shown bitmap, nodes added, removed and moved between parents.
#include "render/RenderSupport.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace rt;
using rendertest::rect;

namespace {

std::shared_ptr<DisplayObject> group(double x, double y) {
    auto g = std::make_shared<DisplayObject>();
    g->setPosition(x, y);
    return g;
}

// Pixels that differ between two pictures of one size.
int differing(const BitmapData& a, const BitmapData& b) {
    // Each comparison adds 0 or 1. The size is taken from the first picture, so the second must
    // match it for the count to mean anything.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Adds up the rectangles of the last frame and divides by the window's area, so 1.0 is a whole
// frame. In a window of 360 x 270, a share of 0.05 is 4860 pixels. Rectangles that overlap count
// twice.
double drawnShare(const Stage& s) {
    double sum = 0;
    for (const Rect& r : s.lastDrawnArea()) sum += r.w * r.h;
    return sum / (double(s.windowWidth()) * s.windowHeight());
}

// A design of 400 x 300 in a window that scales it by 0.9: node edges fall between pixels.
struct Scene {
    // Members are initialised in the order they stand, so pixels must come before picture, which
    // is built from it. The shared pointers keep a node alive when a case takes it off the stage
    // or moves it.
    Stage stage{400, 300};
    BitmapData target{360, 270};
    std::shared_ptr<Shape> bg = rect(0, 0, 400, 300, 0x336699);
    std::shared_ptr<Shape> red = rect(0, 0, 40, 30, 0xCC2222);
    std::shared_ptr<Shape> redChild = rect(10, 10, 10, 10, 0x22CC22);
    std::shared_ptr<DisplayObject> grey = group(120, 20);  // colour-adjusted
    std::shared_ptr<Shape> greyChild = rect(0, 0, 30, 30, 0x2222CC);
    std::shared_ptr<DisplayObject> blurred = group(220, 20);
    std::shared_ptr<Shape> blurChild = rect(0, 0, 30, 30, 0xEEEE22);
    std::shared_ptr<DisplayObject> kept = group(300, 20);  // a kept picture
    std::shared_ptr<Shape> keptChild = rect(5, 5, 20, 20, 0xEE22EE);
    std::shared_ptr<Shape> masked = rect(20, 150, 80, 60, 0xFFFFFF);
    std::shared_ptr<Shape> maskShape = rect(30, 160, 30, 30, 0);
    std::shared_ptr<BitmapData> pixels = BitmapData::create(20, 20, 0xFF884400);
    std::shared_ptr<Bitmap> picture = std::make_shared<Bitmap>(pixels);
    std::shared_ptr<DisplayObject> half = group(150, 150);  // drawn as a group at half opacity
    std::shared_ptr<Shape> hidden = rect(250, 150, 40, 40, 0x00FF00);

    // The order of the addChild calls fixes the indices that the cases use: bg is 0, red 1, grey 2
    // and so on up to hidden, the last.
    Scene() {
        stage.setWindowSize(360, 270);
        stage.addChild(bg);
        red->setPosition(20.3, 20.6);
        red->addChild(redChild);
        stage.addChild(red);
        grey->addChild(greyChild);
        grey->setColorAdjust({0, 0, 1.2});
        stage.addChild(grey);
        blurred->addChild(blurChild);
        blurred->setBlur(6);
        stage.addChild(blurred);
        kept->addChild(keptChild);
        kept->setCacheAsBitmap(true);
        stage.addChild(kept);
        masked->setMask(maskShape.get());
        stage.addChild(masked);
        stage.addChild(maskShape);
        picture->setPosition(330, 150);
        stage.addChild(picture);
        half->addChild(rect(0, 0, 40, 40, 0xFF0000));
        half->addChild(rect(20, 20, 40, 40, 0x00FF00));
        half->setAlpha(0.5);
        stage.addChild(half);
        hidden->setVisible(false);
        stage.addChild(hidden);
        // Draws the first frame into target, so that a case starts from a picture that is up to
        // date and can be redrawn in part.
        stage.renderIfNeeded(target);
    }
};

struct DamageCase {
    const char* name;
    std::function<void(Scene&)> change;
    // Without this limit a stage that redraws everything each time would pass as well. Red covers
    // 36 x 27 = 972 window pixels, so its old and new place together take about 0.02, well below
    // the usual 0.05.
    double maxShare;  // of the window that the frame after the change may draw
};

class DamagedFrame : public ::testing::TestWithParam<DamageCase> {};

// The partial frame is checked twice over: it must stay within its share, and it must match, pixel
// for pixel, a whole frame of the same tree drawn into a separate bitmap. Too small an area fails
// the second check, too large a one the first.
TEST_P(DamagedFrame, EqualsTheWholeFrame) {
    const DamageCase& c = GetParam();
    Scene s;
    // two rounds: the second one starts from a frame that was itself drawn in part
    for (int round = 0; round < 2; ++round) {
        c.change(s);
        // A change that asks for no frame ends the test here, since the comparison would otherwise
        // run on an old picture.
        ASSERT_TRUE(s.stage.renderIfNeeded(s.target));
        EXPECT_LE(drawnShare(s.stage), c.maxShare) << "round " << round;
        BitmapData whole(360, 270);
        s.stage.renderTo(whole);
        EXPECT_EQ(differing(s.target, whole), 0) << "round " << round;
        // back to the window's own target, drawn whole once more
        s.stage.renderTo(s.target);
    }
}

// Each change runs twice on one Scene, so it works from the current state: half goes from 0.5 to
// 0.2 and then to 0.7. RemoveANode takes the last child but one, first half and then picture,
// because hidden stays last.
INSTANTIATE_TEST_SUITE_P(
    Changes, DamagedFrame,
    ::testing::Values(
        DamageCase{"MoveByAFraction", [](Scene& s) { s.red->setX(s.red->x() + 3.37); }, 0.05},
        DamageCase{"Rotate", [](Scene& s) { s.red->setRotation(s.red->rotation() + 17); }, 0.08},
        DamageCase{"MoveAChildOfAMovedNode",
                   [](Scene& s) {
                       // The child is moved twice, by its parent and by itself, so its old place
                       // has to be taken from the last frame and not from the parent's new
                       // position.
                       s.red->setY(s.red->y() + 1.5);
                       s.redChild->setX(s.redChild->x() + 2.25);
                   },
                   0.05},
        DamageCase{"Hide", [](Scene& s) { s.red->setVisible(!s.red->visible()); }, 0.05},
        DamageCase{"ShowTheHidden", [](Scene& s) { s.hidden->setVisible(!s.hidden->visible()); }, 0.05},
        DamageCase{"Fade", [](Scene& s) { s.red->setAlpha(s.red->alpha() > 0.5 ? 0.3 : 0.9); }, 0.05},
        DamageCase{"FadeAGroup", [](Scene& s) { s.half->setAlpha(s.half->alpha() > 0.4 ? 0.2 : 0.7); }, 0.08},
        DamageCase{"ColourChange",
                   [](Scene& s) { s.grey->setColorAdjust({0, s.grey->colorAdjust()->saturation + 0.3, 1.0}); }, 0.05},
        DamageCase{"MoveInsideAColourAdjust", [](Scene& s) { s.greyChild->setX(s.greyChild->x() + 4.6); }, 0.05},
        DamageCase{"MoveInsideABlur", [](Scene& s) { s.blurChild->setY(s.blurChild->y() + 5.3); }, 0.1},
        DamageCase{"BlurGrows", [](Scene& s) { s.blurred->setBlur(s.blurred->blur() + 5); }, 0.15},
        DamageCase{"MoveInsideAKeptPicture", [](Scene& s) { s.keptChild->setX(s.keptChild->x() + 2.7); }, 0.05},
        DamageCase{"MoveAKeptPicture", [](Scene& s) { s.kept->setX(s.kept->x() - 7.1); }, 0.05},
        DamageCase{"MoveTheMask", [](Scene& s) { s.maskShape->setX(s.maskShape->x() + 11.4); }, 0.1},
        DamageCase{"MoveTheMasked", [](Scene& s) { s.masked->setY(s.masked->y() - 6.2); }, 0.1},
        DamageCase{"BitmapPixels",
                   [](Scene& s) {
                       // The second round writes the same colours again, and a frame is still
                       // expected: writing a pixel counts as a change whatever its value.
                       s.pixels->setPixel(3, 3, 0xFF00FFFF);
                       s.pixels->setPixel(17, 12, 0xFFFFFFFF);
                   },
                   0.05},
        DamageCase{"AddANode", [](Scene& s) { s.stage.addChild(rect(60.5, 230.25, 20, 20, 0x000000)); }, 0.05},
        DamageCase{"RemoveANode", [](Scene& s) { s.stage.removeChild(s.stage.childAt(s.stage.numChildren() - 2)); },
                   0.05},
        DamageCase{"BringToFrontAndBack",
                   [](Scene& s) {
                       // Half starts at 8 below the hidden node at 9, so the first round lifts it
                       // to the top and the second sends it to 1. Index 0 would put it behind the
                       // background, where nothing of it shows.
                       const size_t top = s.stage.numChildren() - 1;
                       s.stage.setChildIndex(s.half.get(), s.stage.childIndex(s.half.get()) == int(top) ? 1 : top);
                   },
                   0.05},
        DamageCase{"SendBackAndForth",
                   [](Scene& s) { s.stage.setChildIndex(s.red.get(), s.stage.childIndex(s.red.get()) == 1 ? 4 : 1); },
                   0.05},
        DamageCase{"MoveToAnotherParent",
                   [](Scene& s) {
                       // The child is added to its new parent without being removed first. It
                       // leaves a plain node for a colour-adjusted one about 100 units away, so
                       // both places must be drawn, the new one with the adjusted colour.
                       if (s.redChild->parent() == s.red.get())
                           s.grey->addChild(s.redChild);
                       else
                           s.red->addChild(s.redChild);
                   },
                   0.08},
        DamageCase{"Redrawn",
                   [](Scene& s) {
                       Graphics& g = s.greyChild->graphics();
                       g.clear();
                       g.beginFill(0x11AA11);
                       // The circle spans 36..64 in y and lies wholly below the old 30 x 30
                       // square, so both the old and the new bounds have to be drawn. The frame
                       // count shifts its centre between 10 and 16.
                       g.drawCircle(10 + s.stage.framesDrawn() % 7, 50, 14);
                       g.endFill();
                   },
                   0.05},
        DamageCase{"TwoFarApart",
                   [](Scene& s) {
                       // Red is near the top left and picture near the right side. One rectangle
                       // around both would take nearly half the window, so the limit of 0.1 holds
                       // only if the areas are kept apart.
                       s.red->setX(s.red->x() + 1.1);
                       s.picture->setY(s.picture->y() + 20.2);
                   },
                   0.1}),
    [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });

TEST(DamagedFrame, NothingChangedDrawsNothing) {
    Scene s;
    EXPECT_FALSE(s.stage.renderIfNeeded(s.target));
    // a change to a node off the stage asks for no frame
    auto off = rect(0, 0, 10, 10, 0);
    // The node has no parent, so its change has no stage to reach.
    off->setX(5);
    EXPECT_FALSE(s.stage.renderIfNeeded(s.target));
}

TEST(DamagedFrame, ANewTargetOrAnOutsideChangeGetsAWholeFrame) {
    Scene s;
    // The move makes a frame due; without it renderIfNeeded would have a still tree and might draw
    // nothing.
    s.red->setX(s.red->x() + 2);
    BitmapData other(360, 270);
    ASSERT_TRUE(s.stage.renderIfNeeded(other));  // it does not hold the last frame
    EXPECT_DOUBLE_EQ(drawnShare(s.stage), 1.0);

    s.red->setX(s.red->x() + 2);
    // This pixel is far from red, so a partial frame would leave it standing. Comparing with the
    // whole picture below shows that it was painted over.
    other.setPixel(300, 250, 0xFFFF0000);  // drawn into from outside since the last frame
    ASSERT_TRUE(s.stage.renderIfNeeded(other));
    EXPECT_DOUBLE_EQ(drawnShare(s.stage), 1.0);
    BitmapData whole(360, 270);
    s.stage.renderTo(whole);
    EXPECT_EQ(differing(other, whole), 0);
}

// Saving a picture must not use up the pending change. The redraw stays due, and the small share
// afterwards shows that target still counts as holding the last frame and is completed in part.
TEST(DamagedFrame, AScreenshotLeavesTheWindowsFrameDue) {
    Scene s;
    s.red->setX(s.red->x() + 5);
    const std::string path = ::testing::TempDir() + "/damage-shot.png";
    ASSERT_TRUE(s.stage.saveScreenshot(path));
    EXPECT_TRUE(s.stage.needsRedraw());
    ASSERT_TRUE(s.stage.renderIfNeeded(s.target));
    EXPECT_LT(drawnShare(s.stage), 0.05);
    BitmapData whole(360, 270);
    s.stage.renderTo(whole);
    EXPECT_EQ(differing(s.target, whole), 0);
}

}  // namespace
