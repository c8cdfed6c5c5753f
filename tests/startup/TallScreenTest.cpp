// Screens taller than 9:16: the backgrounds reach the top and bottom of the window.
#include "support/Screenshots.hpp"
#include "support/TestClient.hpp"

#include "battle/McGame.hpp"
#include "core/McBg.hpp"
#include "core/McExtImg.hpp"
#include "core/PictureBands.hpp"
#include "home/McDecks.hpp"
#include "home/McHome.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using kvtest::TestClient;

namespace {

// Compares two colours channel by channel and ignores the top byte. A difference of up to 3
// passes, which leaves room for rounding in scaling and blending: 0x102030 matches 0x132030 but
// not 0x142030.
bool near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 3) return false;
    return true;
}

}  // namespace

// At 540 wide a 9:16 screen would be 960 high, so this window has 240 rows more to cover. The rows
// at its edges must carry the colours of the picture's own first and last rows.
TEST(TallScreen, BackgroundsCoverTheWholeWindow) {
    struct Case {
        const char* name;
        std::function<McExtImg&(Main&)> open;
    } cases[] = {
        {"deck list", [](Main& m) -> McExtImg& {
             // The menu that normally loads the shared picture is never opened here, so the case
             // loads it itself.
             m.home_mc->hide();
             m.decks_mc->show();
             m.bg_mc->loadPicture();
             return *m.bg_mc->imgBg;
         }},
        {"battle", [](Main& m) -> McExtImg& {
             m.game_mc->setVisible(true);
             m.game_mc->imgBg->imgLoad("content/bg-game.rys");
             return *m.game_mc->imgBg;
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TestClient::Setup s;
        s.platform = "AND 14";
        s.screenWidth = 540;
        s.screenHeight = 1200;
        TestClient c(s);
        c.stage.setWindowSize(540, 1200);
        Main& m = c.startAtHome();
        ASSERT_EQ(m.initStep, 10u);
        McExtImg& img = k.open(m);
        c.advance(0.5);
        ASSERT_TRUE(img.isLoaded);
        const rt::BitmapData& pic = *img.picture()->data();
        rt::BitmapData frame(c.stage.windowWidth(), c.stage.windowHeight());
        c.stage.renderTo(frame);
        const int mid = frame.width() / 2;
        // Sampled in the middle column, one row in from the edge, so the outermost row of the
        // window does not decide the result.
        EXPECT_TRUE(near(frame.pixel(mid, 1) & 0xffffff, PictureBands::rowColour(pic, 0)))
            << std::hex << frame.pixel(mid, 1);
        EXPECT_TRUE(near(frame.pixel(mid, frame.height() - 2) & 0xffffff, PictureBands::rowColour(pic, pic.height() - 1)))
            << std::hex << frame.pixel(mid, frame.height() - 2);
        EXPECT_TRUE(c.stage.saveScreenshot(kvtest::shotPath(c.dataDir, std::string("tall-") + k.name + ".png")));
    }
}

// The home screen is drawn from its intro layers: on a tall screen nothing of the window stays bare.
TEST(TallScreen, HomeLeavesNoBareRows) {
    TestClient::Setup s;
    s.platform = "AND 14";
    s.screenWidth = 540;
    s.screenHeight = 1200;
    TestClient c(s);
    c.stage.setWindowSize(540, 1200);
    Main& m = c.startAtHome();
    ASSERT_EQ(m.initStep, 10u);
    c.advance(1);
    rt::BitmapData frame(c.stage.windowWidth(), c.stage.windowHeight());
    c.stage.renderTo(frame);
    // Looks near the top, at the middle and near the bottom: rows 1, 600 and 1198 of a 1200-high
    // window.
    for (int y : {1, frame.height() / 2, frame.height() - 2}) {
        int bare = 0;
        // Pure black counts as bare. Every ninth pixel is read, 60 in a row of 540, and fewer than
        // 30 may be black, so dark spots in the artwork pass but an empty row does not.
        for (int x = 0; x < frame.width(); x += 9) bare += (frame.pixel(x, y) & 0xffffff) == 0;
        EXPECT_LT(bare, frame.width() / 9 / 2) << "row " << y;
    }
    EXPECT_TRUE(c.stage.saveScreenshot(kvtest::shotPath(c.dataDir, "tall-home.png")));
}
