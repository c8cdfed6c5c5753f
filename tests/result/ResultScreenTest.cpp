// The result screen on the virtual clock: what a duel stores and sends, by result and kind; the
// timeline of its two steps; the level bar; the ranking place and the league notice; leaving.
#include "ResultFixture.hpp"
#include "support/PixelDifference.hpp"

#include "home/McSzalik.hpp"
#include "online/McResultLevel.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

using kvtest::ResultClient;
using kvtest::ResultSetup;

TEST(ResultScreen, WhatADuelStoresAndSendsByResultAndKind) {
    struct Case {
        const char* name;
        const char* result;
        unsigned privNr, enemyLevel;
        unsigned exp;       // experience before
        unsigned expToAdd;  // expected (kill 3, dead 1, damage 20, points 30: base 95; morale 66, left 33)
        std::array<unsigned, 3> counts;  // win, lose, draw after
        unsigned credits;   // after (0 before)
        const char* isLeague;
    } cases[] = {
        {"quick win", "win", 0, 9, 0, 365, {1, 0, 0}, 0, "1"},
        {"quick loss to a higher level: a credit point", "lose", 0, 2, 0, 95 + 80, {0, 1, 0}, 1, "1"},
        {"quick loss to the same level", "lose", 0, 1, 0, 95 + 80, {0, 1, 0}, 0, "1"},
        {"quick loss: the level before the duel counts", "lose", 0, 2, 990, 95 + 80, {0, 1, 0}, 1, "1"},
        {"league loss to a higher level: no credit", "lose", 66, 9, 0, 95 + 80, {0, 1, 0}, 0, "2"},
        {"server's league kind 9", "win", 9, 1, 0, 365, {1, 0, 0}, 0, "1"},
        {"private game: nothing given, still reported", "lose", 4321, 9, 500, 0, {0, 0, 0}, 0, "1"},
        {"draw", "draw", 0, 1, 0, 119 + 150, {0, 0, 1}, 0, "1"},
        {"error: experience but no count", "error", 0, 9, 0, 95 + 80, {0, 0, 0}, 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultClient r(ResultSetup{"AND 10"});
        r.so().setExp(c.exp);
        r.so().setGameInProgress(true);
        r.gc().privNr = c.privNr;
        r.game().enemyLevel = c.enemyLevel;
        r.gr().kill = 3;
        r.gr().dead = 1;
        r.gr().damage = 20;
        r.gr().points = 30;
        r.gr().show(c.result, 66, 33);
        EXPECT_EQ(r.gr().expAdded(), c.expToAdd);
        EXPECT_EQ(r.so().exp(), c.exp + c.expToAdd);
        EXPECT_EQ((std::array<unsigned, 3>{r.so().win(), r.so().lose(), r.so().draw()}), c.counts);
        EXPECT_EQ(r.so().v4vc(), c.credits);
        EXPECT_FALSE(r.so().gameInProgress());
        ASSERT_EQ(r.count("endGame"), 1u);
        EXPECT_EQ(r.last("endGame").get("gameResult"), c.result);
        EXPECT_EQ(r.last("endGame").get("expToAdd"), std::to_string(c.expToAdd));
        EXPECT_EQ(r.last("endGame").get("isLeague"), c.isLeague);
        ASSERT_TRUE(r.main().device);
        const auto& submits = r.main().device->games.submits;
        ASSERT_EQ(submits.size(), 1u);
        EXPECT_EQ(submits.back().second, c.exp + c.expToAdd) << "the total goes to the leaderboard";
        EXPECT_FALSE(r.game().visible());
    }
}

TEST(ResultScreen, NothingActsBeforeTheSecondStep) {
    ResultClient r;
    r.gr().show("win", 66, 0);
    EXPECT_TRUE(r.gr().visible());
    for (double t : {0.0, 1.0, 1.15}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(r.gr().back_mc->visible());
        EXPECT_FALSE(r.gr().mcRematch->visible());
        EXPECT_FALSE(r.gr().mcContent->visible());
        r.advance(t == 0.0 ? 1.0 : 0.15);
    }
    r.advance(0.06);
    EXPECT_TRUE(r.gr().back_mc->visible());
    EXPECT_TRUE(r.gr().mcRematch->visible());
    EXPECT_TRUE(r.gr().mcContent->visible());
    EXPECT_EQ(r.gr().back_mc->x(), 564) << "beside the offered Rematch button";
}

namespace {

double meanBrightness(const rt::BitmapData& d) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < d.height(); y += 7)
        for (int x = 0; x < d.width(); x += 7, ++n) {
            const uint32_t p = d.pixel(x, y);
            sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
        }
    return sum / (3.0 * n);
}

}  // namespace

TEST(ResultScreen, TheBattlePictureIsBlurredDarkenedAndReleased) {
    ResultClient r;
    r.game().imgBg->setVisible(true);
    kvtest::putPiece(r.main(), "c3", 9);
    r.gr().show("lose", 66, 10);
    rt::Bitmap* sharp = r.gr().sharpBattlePicture();
    rt::Bitmap* soft = r.gr().battlePicture();
    ASSERT_NE(sharp, nullptr);
    ASSERT_NE(soft, nullptr);
    auto sharpData = sharp->data();
    EXPECT_EQ(sharpData->width(), 768);
    EXPECT_EQ(sharpData->height(), 1366);
    EXPECT_EQ(sharpData->pixel(5, 5) >> 24, 0xffu) << "opaque";
    EXPECT_EQ(sharp->parent()->y(), -171) << "covers the stage from -171 to 1195";
    EXPECT_DOUBLE_EQ(soft->width(), 768);
    EXPECT_DOUBLE_EQ(soft->height(), 1366);
    EXPECT_LT(meanBrightness(*soft->data()), meanBrightness(*sharpData)) << "darkened";
    EXPECT_EQ(r.gr().getChildByName("mcBattle")->childIndex(sharp->parent()), 0);
    EXPECT_EQ(r.gr().childIndex(r.gr().getChildByName("mcBattle")), 0) << "under every other child";

    EXPECT_DOUBLE_EQ(soft->alpha(), 0);
    r.advance(0.2);
    EXPECT_DOUBLE_EQ(soft->alpha(), 0) << "the fade begins 0.2 s after the show";
    r.advance(0.5);
    EXPECT_NEAR(soft->alpha(), 0.5, 1e-9) << "linear";
    r.advance(0.55);
    EXPECT_DOUBLE_EQ(soft->alpha(), 1);
    EXPECT_EQ(r.gr().sharpBattlePicture(), nullptr) << "one picture kept once the fade is over";
    EXPECT_TRUE(sharpData->disposed());

    // a second duel's picture replaces the first, whose pixels are let go
    auto first = soft->data();
    r.gr().show("lose", 66, 10);
    EXPECT_TRUE(first->disposed());
    auto second = r.gr().battlePicture()->data();
    r.advance(1.2);
    r.press(*r.gr().back_mc);
    EXPECT_FALSE(r.gr().visible());
    EXPECT_EQ(r.gr().battlePicture(), nullptr);
    EXPECT_EQ(r.gr().sharpBattlePicture(), nullptr);
    EXPECT_TRUE(second->disposed());
}

// In the placed desktop window the fade's two pictures are kept at the window's scale after their
// first frame, so each frame of the fade blends them; it shows what pictures filtered anew show.
TEST(ResultScreen, TheFadeBlendsKeptPicturesLookingAsFilteredAnew) {
    ResultClient r;
    rt::Stage& stage = r.client.stage;
    stage.setWindowSize(714, 952);
    r.game().imgBg->setVisible(true);
    kvtest::putPiece(r.main(), "c3", 9);
    r.gr().show("win", 66, 0);
    rt::BitmapData window(stage.windowWidth(), stage.windowHeight());
    r.advance(0.2);
    for (int frame = 0; frame < 20; ++frame) {
        r.advance(1.0 / 40);
        stage.renderIfNeeded(window);
    }
    ASSERT_GT(r.gr().battlePicture()->alpha(), 0.4);
    ASSERT_LT(r.gr().battlePicture()->alpha(), 0.6);
    EXPECT_GE(stage.scaledPictures().kept(), 2u) << "the sharp and the blurred picture";
    const rt::BitmapDataPtr anew = kvtest::sampledAnew(stage);
    const kvtest::Difference slight = kvtest::differing(window, *anew, 4), clear = kvtest::differing(window, *anew, 32);
    EXPECT_LE(slight.pixels, 8) << slight.where();
    EXPECT_EQ(clear.pixels, 0) << clear.where();
}

TEST(ResultScreen, LayoutByKindWithThePlaceOrTheLeagueNotice) {
    struct Case {
        const char* name;
        unsigned privNr;
        double contentY, buttonsY;
        bool levelBar;
        const char* panelLine;  // the place panel after the second step; null: hidden
    } cases[] = {
        {"quick", 0, 50, 890, true, nullptr},
        {"league", 33, 90, 750, false, "ROZGRYWKI LIGOWE"},
        {"league kind 9", 9, 90, 750, false, "ROZGRYWKI LIGOWE"},
        {"private", 1234, 60, 750, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultClient r;  // English: the league notice stays Polish
        r.gc().privNr = c.privNr;
        r.showResult("draw");
        EXPECT_DOUBLE_EQ(r.gr().mcContent->y(), c.contentY);
        EXPECT_DOUBLE_EQ(r.gr().back_mc->y(), c.buttonsY);
        EXPECT_EQ(r.gr().back_mc->x(), 384) << "no rematch after a draw";
        EXPECT_EQ(r.gr().mcLevel->visible(), c.levelBar);
        EXPECT_EQ(r.gr().mcPlace->visible(), c.panelLine != nullptr);
        if (c.panelLine) {
            EXPECT_EQ(r.gr().line1_txt->text(), c.panelLine);
        }
        // the place of the endGame reply shows for a quick game only
        r.answer("endGame", {{"place", 12}});
        EXPECT_EQ(r.gr().place, c.privNr == 0 ? 12u : 0u);
        EXPECT_EQ(r.so().lastPlace(), c.privNr == 0 ? 12u : 0u);
    }
}

TEST(ResultScreen, ThePlacePanelSlidesInTwoSecondsAfterTheReplyAndLinksToTheRanking) {
    ResultClient r(ResultSetup{"WIN 10", 1});
    r.so().setLastPlace(20);
    r.gr().show("win", 66, 0);
    r.advance(0.5);
    r.answer("endGame", {{"place", "17"}});  // before the second step
    ASSERT_TRUE(r.gr().mcPlace->visible());
    EXPECT_EQ(r.gr().line1_txt->text(), "Twoje miejsce w rankingu: 17 (+3)");
    EXPECT_EQ(r.so().lastPlace(), 17u);
    const double top = -r.main().heightMod;
    EXPECT_DOUBLE_EQ(r.gr().mcPlace->y(), top - 100) << "waits above the visible top";
    r.advance(1.95);
    EXPECT_DOUBLE_EQ(r.gr().mcPlace->y(), top - 100);
    r.advance(0.7);
    EXPECT_DOUBLE_EQ(r.gr().mcPlace->y(), top + 10);
    EXPECT_TRUE(r.gr().mcPlace->visible()) << "the second step leaves a quick game's place alone";

    r.client.press(*r.gr().mcPlace);
    ASSERT_EQ(r.client.openedUrls.size(), 1u);
    EXPECT_EQ(r.client.openedUrls.back(), r.main().constants->webSite + "ranking.html");
}

TEST(ResultScreen, TheLeagueNoticeLinksToItsLeague) {
    ResultClient r;
    r.gc().privNr = 66;
    r.showResult("lose", 66, 20);
    r.advance(2.6);
    r.client.press(*r.gr().mcPlace);
    ASSERT_EQ(r.client.openedUrls.size(), 1u);
    EXPECT_EQ(r.client.openedUrls.back(), r.main().constants->webSite + "league.html?nrl=66");
}

TEST(ResultScreen, AReplyWithoutAUsablePlaceShowsNothingAndKeepsTheLastPlace) {
    for (nlohmann::json reply : {nlohmann::json::object(), nlohmann::json{{"place", 0}}, nlohmann::json{{"place", -4}},
                                 nlohmann::json{{"place", "12a"}}, nlohmann::json{{"place", 1e12}}}) {
        SCOPED_TRACE(reply.dump());
        ResultClient r;
        r.so().setLastPlace(30);
        r.showResult("win");
        r.answer("endGame", reply);
        EXPECT_FALSE(r.gr().mcPlace->visible());
        EXPECT_EQ(r.so().lastPlace(), 30u);
    }
}

TEST(ResultScreen, ScarfAndFingersFollowTheDeckAndTheResult) {
    struct Case { const char* result; int deck; bool scarf, fingers; double x, rotation; } cases[] = {
        {"win", 1, true, true, 430, 7.6},
        {"win", -1, false, false, 430, 7.6},
        {"lose", 0, true, false, 384, 0},
        {"draw", 2, true, false, 384, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.result) + " deck " + std::to_string(c.deck));
        ResultClient r;
        r.gc().nrDeck = c.deck;
        r.showResult(c.result, 66, 20);
        EXPECT_EQ(r.gr().mcSzalik->visible(), c.scarf);
        EXPECT_EQ(r.gr().mcFingers->visible(), c.fingers);
        EXPECT_DOUBLE_EQ(r.gr().mcSzalik->x(), c.x);
        EXPECT_DOUBLE_EQ(r.gr().mcSzalik->rotation(), c.rotation);
        EXPECT_FALSE(r.gr().mcSzalik->count_txt->visible());
        const auto& reqs = r.client.testPictures.requests();
        ASSERT_FALSE(reqs.empty());
        const std::string want = std::string(c.result) == "win" ? "content/rwin2.rys"
                                 : std::string(c.result) == "lose" ? "content/rloss2.rys"
                                                                   : "content/rdraw2.rys";
        EXPECT_EQ(reqs.back().path, want);
    }
}

TEST(ResultScreen, TheLevelBarFillsFromTheExperienceBeforeTheDuel) {
    ResultClient r;
    r.so().setExp(500);  // level 1, halfway
    r.gr().kill = 10;    // base 100; a win at 66 wiped out: 200 + 300 = 500
    r.showResult("win", 66, 0);
    McResultLevel& bar = *r.gr().mcLevel;
    EXPECT_EQ(bar.level_txt->text(), "1");
    EXPECT_DOUBLE_EQ(bar.mcMask->scaleX(), 0.5);
    EXPECT_EQ(bar.mcImg->currentFrame(), 2) << "the English label";
    EXPECT_DOUBLE_EQ(bar.level_txt->alpha(), 0);
    r.advance(McResultLevel::fillTime(0.5) - 0.02);
    EXPECT_DOUBLE_EQ(bar.level_txt->alpha(), 1);
    EXPECT_GT(bar.mcMask->scaleX(), 0.99);
    EXPECT_EQ(bar.levelUps(), 0u);
    r.advance(0.04);
    EXPECT_EQ(r.so().exp(), 1000u);
    EXPECT_EQ(bar.levelUps(), 1u);
    EXPECT_LT(bar.mcMask->scaleX(), 0.01) << "the fill starts again from empty";
    r.advance(0.21);
    EXPECT_EQ(bar.level_txt->text(), "2") << "shows the new level once it has shrunk";
    r.advance(5);
    EXPECT_DOUBLE_EQ(bar.mcMask->scaleX(), 0.0) << "1000 is the start of level 2";
    EXPECT_DOUBLE_EQ(bar.mcNr->scaleX(), 1.0);
    EXPECT_EQ(bar.levelUps(), 1u);
}

TEST(ResultScreen, TwoLevelsInOneDuelPlayOneLevelUpToTheFinalLevel) {
    ResultClient r;
    r.so().setExp(900);
    r.gr().kill = 100;  // base 1000, doubled, + 400: 2400 more, to 3300 = level 3 (1000 + 1250) + 1050
    r.showResult("win", 99, 0);
    McResultLevel& bar = *r.gr().mcLevel;
    const int before = r.plays("aNextLevel");
    const double fill = McResultLevel::fillTime(0.1);  // from 0.9 to full
    r.advance(fill + 0.25);
    EXPECT_EQ(bar.level_txt->text(), "3");
    r.advance(0.5);
    EXPECT_DOUBLE_EQ(bar.mcNr->scaleX(), 2.0) << "grown 0.5 s after the level-up began";
    r.advance(6);
    EXPECT_EQ(r.plays("aNextLevel") - before, 1);
    EXPECT_EQ(bar.levelUps(), 1u);
    EXPECT_DOUBLE_EQ(bar.mcMask->scaleX(), 1050.0 / 1500.0);
    EXPECT_DOUBLE_EQ(bar.mcNr->scaleX(), 1.0);
}

TEST(ResultScreen, TheFillTakesItsTimeByHowFarItGoes) {
    EXPECT_DOUBLE_EQ(McResultLevel::fillTime(0), 0.2);
    EXPECT_DOUBLE_EQ(McResultLevel::fillTime(1), 3);
    EXPECT_DOUBLE_EQ(McResultLevel::fillTime(0.5), 1.6);
}

TEST(ResultScreen, BackGoesHomeAndRefusesTheRematchOnce) {
    ResultClient r;
    r.showResult("win");
    ASSERT_TRUE(r.gr().mcRematch->visible());
    r.press(*r.gr().back_mc);
    EXPECT_FALSE(r.gr().visible());
    EXPECT_EQ(r.count("rematchNo"), 1u);
    EXPECT_EQ(r.gr().rematchStatus(), "no");
    EXPECT_FALSE(r.gr().prevLeagueGame());
    r.advance(20);
    EXPECT_EQ(r.count("rematchNo"), 1u);
}

TEST(ResultScreen, ATallScreenAsksForTheBanner) {
    for (bool tall : {false, true}) {
        ResultClient r(ResultSetup{"AND 10", 2, false, 540, tall ? 1200 : 720});
        r.main().isActive = true;
        r.main().noScaleWidth = 540;
        r.main().noScaleHeight = tall ? 1200 : 720;
        r.showResult("lose");
        EXPECT_EQ(r.main().adMob->showBannerAfterInitialised, tall);
    }
}

TEST(ResultScreen, BackThroughAnInterstitialShowsOneAdvertThenLeavesOnce) {
    ResultClient r(ResultSetup{"AND 10"});
    r.main().isActive = true;
    r.main().adMob = std::make_shared<AdsAdMob>(r.main());
    r.advance(1.6);  // the advert service is up and an interstitial has loaded
    r.showResult("win");
    r.press(*r.gr().back_mc);
    EXPECT_TRUE(r.gr().visible()) << "the advert shows first";
    EXPECT_EQ(r.count("rematchNo"), 1u);
    r.client.pressAt(384, 512);  // the player closes the advert
    r.advance(0.1);
    EXPECT_FALSE(r.gr().visible());
    r.advance(20);
    EXPECT_EQ(r.count("rematchNo"), 1u) << "closing the advert only leaves";
}
