/*
 * Follows whole frames of a stage, both into a target bitmap and into a screenshot file. The
 * screenshot is decoded again to check the fit of the design into the window. The other tests
 * alternate renderIfNeeded with changes to the scene: a change makes one frame due, drawing it
 * settles the stage, and a screenshot does neither.
 */
#include "RenderSupport.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace rt;
using namespace rendertest;

namespace {

// A fresh folder for the test's files, removed with them at the end.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kv-render-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable string, and
        // path is taken from it afterwards. If it fails, path stays empty.
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempFolder() {
        // With an error_code a failed removal is reported in ec instead of being thrown out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const char* name) const { return (path / name).string(); }
};

// A file that cannot be opened yields empty bytes, as the stream iterator is then at its end at
// once.
Bytes readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(StageRender, ScreenshotIsAPngOfTheWindowWithTheFitTransform) {
    Stage stage;  // 768 x 1024
    // The width allows 384 / 768 = 0.5 and the height 600 / 1024 = 0.586. The smaller one rules,
    // so the design is 512 pixels high and (600 - 512) / 2 = 44 remain on either side.
    stage.setWindowSize(384, 600);  // scale 0.5, 44 px bands above and below
    stage.setBackground(0x203040);
    stage.addChild(rect(100, 100, 200, 200, 0xFF0000));
    auto label = std::make_shared<TextField>();
    label->setText("Tura przeciwnika");
    label->setAutoSize(AutoSize::Left);
    label->setPosition(10, 900);
    label->setColor(0xFFFFFF);
    stage.addChild(label);

    TempFolder tmp;
    const std::string path = tmp.file("stage.png");
    ASSERT_TRUE(stage.saveScreenshot(path));
    auto shot = BitmapData::decode(readFile(path));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 384);
    EXPECT_EQ(shot->height(), 600);
    EXPECT_EQ(shot->pixel(100, 44 + 100), 0xFFFF0000u);   // design (200, 200)
    EXPECT_EQ(shot->pixel(40, 44 + 40), 0xFF203040u);     // design (80, 80)
    EXPECT_EQ(shot->pixel(100, 10), 0xFF203040u);         // the band outside the design area
    int light = 0;
    // The label's design position (10, 900) lands at x 5 and y 44 + 450. A red level above 0xC0
    // tells white text from the background, whose red is 0x20.
    for (int y = 44 + 450; y < 44 + 462; ++y)
        for (int x = 5; x < 100; ++x) light += redOf(shot->pixel(x, y)) > 0xC0;
    EXPECT_GT(light, 20) << "the label is drawn";
}

TEST(StageRender, DrawsOnlyAfterAChange) {
    Stage stage(8, 8);
    auto sq = rect(0, 0, 4, 4, 0x00FF00);
    stage.addChild(sq);
    BitmapData target(8, 8);
    EXPECT_TRUE(stage.renderIfNeeded(target));
    EXPECT_EQ(stage.framesDrawn(), 1u);
    EXPECT_FALSE(stage.needsRedraw());

    target.setPixel(7, 7, 0xFFABCDEF);  // a frame that draws would paint this over
    EXPECT_FALSE(stage.renderIfNeeded(target));
    EXPECT_EQ(target.pixel(7, 7), 0xFFABCDEFu);
    EXPECT_EQ(stage.framesDrawn(), 1u);

    struct Change { const char* what; std::function<void()> apply; };
    // The changes add up on the same stage, so the last picture carries all of them.
    const Change changes[] = {
        {"move", [&] { sq->setX(2); }},
        {"graphics", [&] { sq->graphics().drawRect(0, 0, 1, 1); }},
        {"filter", [&] { sq->setColorAdjust({0, 0, 1}); }},
        {"quality", [&] { stage.setQuality(Stage::Quality::Low); }},
        {"background", [&] { stage.setBackground(0x111111); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_TRUE(stage.renderIfNeeded(target));
        EXPECT_FALSE(stage.renderIfNeeded(target));
    }
    // Moved to x 2, the square covers columns 2 to 5, so this pixel lies inside it. Pure green
    // turned grey is 0.7152 * 255 = 182, or 0xB6.
    EXPECT_EQ(target.pixel(3, 1), 0xFFB6B6B6u) << "grey green at quality Low";
}

TEST(StageRender, PixelsDrawnIntoAShownBitmapRedrawOnce) {
    Stage stage(4, 4);
    auto data = BitmapData::create(4, 4, 0xFF000000);
    stage.addChild(std::make_shared<Bitmap>(data));
    BitmapData target(4, 4);
    EXPECT_TRUE(stage.renderIfNeeded(target));
    EXPECT_FALSE(stage.renderIfNeeded(target));
    // Only the pixel data is touched, neither the Bitmap nor the stage, and the stage must still
    // find a frame due.
    data->setPixel(0, 0, 0xFFFFFFFF);
    EXPECT_TRUE(stage.renderIfNeeded(target));
    EXPECT_EQ(target.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(stage.renderIfNeeded(target));
}

TEST(StageRender, ScreenshotLeavesThePendingFrameDue) {
    Stage stage(4, 4);
    BitmapData target(4, 4);
    stage.renderIfNeeded(target);
    stage.addChild(rect(0, 0, 1, 1, 0xFFFFFF));
    TempFolder tmp;
    ASSERT_TRUE(stage.saveScreenshot(tmp.file("pending.png")));
    // The screenshot is not counted as a frame, and the added square is still waiting for the
    // window.
    EXPECT_EQ(stage.framesDrawn(), 1u);
    EXPECT_TRUE(stage.renderIfNeeded(target));
}

TEST(StageRender, ScreenshotToAnUnwritablePathFails) {
    Stage stage(4, 4);
    EXPECT_FALSE(stage.saveScreenshot("/nonexistent-dir/x/shot.png"));
}
