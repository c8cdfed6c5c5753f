// Pictures of the result screen (won, lost), the credit points panel and the tips panel in both
// languages, with the generated artwork, for a person to look at (KV_SCREENSHOT_DIR keeps them).
#include "ResultFixture.hpp"

#include "support/Screenshots.hpp"

#include "core/McExtImg.hpp"
#include "online/McBonus.hpp"
#include "tutorial/McTips.hpp"

#include <gtest/gtest.h>

using kvtest::ResultClient;
using kvtest::ResultSetup;
using kvtest::shotPath;

namespace {

// The mean brightness (0..255) of a stage rectangle.
double brightness(rt::Stage& stage, int x0, int y0, int w, int h) {
    rt::BitmapData bmp(stage.windowWidth(), stage.windowHeight());
    stage.renderTo(bmp);
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t p = bmp.pixel(x, y);
            sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
        }
    return sum / (3.0 * w * h);
}

}  // namespace

TEST(ResultRender, WonAndLostInBothLanguages) {
    for (unsigned lng : {1u, 2u}) {
        for (const char* result : {"win", "lose"}) {
            SCOPED_TRACE(std::string(result) + " " + std::to_string(lng));
            ResultClient r(ResultSetup{"WIN 10", lng, true});
            r.useWindowMetrics();  // as a window shows it
            Main& m = r.main();
            r.game().imgBg->imgLoad("content/bg-game.rys");
            kvtest::putPiece(m, "c3", 9);
            kvtest::putPiece(m, "b1", 13);
            kvtest::putPiece(m, "d2", 5, true);
            r.advance(0.5);
            const double board = brightness(r.client.stage, 100, 300, 560, 400);
            r.so().setExp(800);
            r.so().setLastPlace(20);
            r.gc().nrDeck = 0;
            r.gr().kill = 2;
            r.gr().damage = 9;
            r.gr().show(result, 66, std::string(result) == "win" ? 0 : 25);
            r.advance(0.6);
            r.answer("endGame", {{"place", std::string(result) == "win" ? 17 : 23}});
            r.advance(4.5);
            EXPECT_TRUE(r.gr().resultImg->isLoaded);
            EXPECT_TRUE(r.gr().mcPlace->visible());
            EXPECT_LT(brightness(r.client.stage, 20, 620, 100, 200), board) << "the battle behind is darkened";
            ASSERT_TRUE(r.client.stage.saveScreenshot(
                shotPath(r.client.dataDir, std::string("result-") + result + (lng == 1 ? "-pl" : "-en") + ".png")));
        }
    }
}

TEST(ResultRender, CreditPointsPanelInBothLanguages) {
    for (unsigned lng : {1u, 2u}) {
        ResultClient r(ResultSetup{"AND 10", lng, true});
        Main& m = r.main();
        r.game().setVisible(false);
        m.bg_mc->imgBg->imgLoad("content/bg.rys");
        auto bonus = std::make_shared<McBonus>(m);
        m.addChild(bonus);
        bonus->show();
        r.advance(6);
        bonus->addBonusAd();
        r.advance(2.5);
        EXPECT_TRUE(bonus->cloudText_txt->visible());
        ASSERT_TRUE(r.client.stage.saveScreenshot(
            shotPath(r.client.dataDir, std::string("credit-points-") + (lng == 1 ? "pl" : "en") + ".png")));
    }
}

TEST(ResultRender, TipsPanelInBothLanguages) {
    for (unsigned lng : {1u, 2u}) {
        ResultClient r(ResultSetup{"WIN 10", lng, true});
        Main& m = r.main();
        r.game().setVisible(false);
        m.bg_mc->imgBg->imgLoad("content/bg.rys");
        auto tips = std::make_shared<McTips>(m);
        tips->setY(600);
        m.addChild(tips);
        tips->show(lng);
        r.advance(1.5);
        ASSERT_TRUE(r.client.stage.saveScreenshot(
            shotPath(r.client.dataDir, std::string("tips-") + (lng == 1 ? "pl" : "en") + ".png")));
    }
}
