/*
 * Plays the scenes drawn over the board and steps the clock to moments inside them. The drunk
 * driver is started with drive() on the first field of a row of four and hits its fields one after
 * another, so each advance() brings the car further along the row. The lucky scene is checked for
 * layers that a second show() must replace. The last test saves screenshots of a blow, a throw, an
 * explosion and the lucky scene.
 */
#include "BoardFixture.hpp"

#include "battle/McDrunkDriver.hpp"
#include "battle/McLucky.hpp"
#include "support/Screenshots.hpp"

#include <gtest/gtest.h>

using kvtest::Board;

namespace {

TEST(DrunkDriver, HitsTheRowsPiecesAndClearsItsTrapsAndDung) {
    Board b;
    auto onDung = b.put("c3", 8);
    auto dung = b.token("z8");
    dung->put(&b.field(8));
    auto lonelyDung = b.token("z8");
    lonelyDung->put(&b.field(10));
    auto trap = b.enemyToken("z7");  // the opponent's hidden trap
    trap->put(&b.field(9));
    // Enough time for the trap to fade from view; the next line makes sure of it, so that the
    // alpha of 1 later can only come from the car.
    b.advance(2.5);
    ASSERT_EQ(trap->alpha(), 0.0);
    auto& car = *b.game().drunkDriver_mc;
    car.drive(b.main(), 8);
    EXPECT_TRUE(car.visible());
    b.advance(0.36);
    // c3 had 3 health, and 3 - 2 leaves 1.
    EXPECT_EQ(onDung->health(), 1u) << "z14's attack of 2";
    EXPECT_EQ(b.field(8).shit_mc, dung) << "the dung under a piece stays";
    b.advance(0.35);
    EXPECT_EQ(b.field(9).trap_mc, nullptr) << "a hit trap is out of play";
    EXPECT_EQ(trap->alpha(), 1.0) << "and shows to both players";
    b.advance(0.35);
    EXPECT_EQ(b.field(10).shit_mc, nullptr);
    b.advance(3);
    EXPECT_FALSE(car.visible());
}

TEST(DrunkDriver, FromTheRightHitsTheSameFieldsLastFirst) {
    Board b;
    auto first = b.put("a3", 12);
    auto last = b.put("a3", 15);
    // The row is still named by its lowest field, 12; the flag reverses the direction, so field 15
    // is hit first.
    b.game().drunkDriver_mc->drive(b.main(), 12, true);
    b.advance(0.36);
    EXPECT_EQ(last->health(), 0u);
    EXPECT_EQ(first->health(), 2u);
    // By now 1.46 s have passed, enough for the car to cross to field 12. a3 has 2 health, so one
    // hit empties it.
    b.advance(1.1);
    EXPECT_EQ(first->health(), 0u);
}

TEST(DrunkDriver, RefusesAFieldThatStartsNoRow) {
    Board b;
    auto p = b.put("c3", 6);
    // 1, 7 and 13 lie inside a row. 16 and 400 are multiples of four but off the board, so a
    // divisibility test alone would let them through.
    for (unsigned f : {1u, 7u, 13u, 16u, 400u}) {
        b.game().drunkDriver_mc->drive(b.main(), f);
        EXPECT_FALSE(b.game().drunkDriver_mc->visible()) << f;
    }
    b.advance(2);
    EXPECT_EQ(p->health(), 3u);
}

TEST(DrunkDriver, AnEmptyRowStillResumesTheTimer) {
    Board b;
    b.game().time_mc->show();
    b.game().time_mc->pause();
    b.game().drunkDriver_mc->drive(b.main(), 0);
    b.advance(1.6);
    EXPECT_TRUE(b.game().drunkDriver_mc->visible()) << "the tracks fade for a second";
    b.advance(1.1);
    EXPECT_FALSE(b.game().drunkDriver_mc->visible());
}

TEST(Lucky, AnUnluckySceneHidesTheLuckyLayersAtOnceAndTheOldHideStillComes) {
    Board b;
    auto p = b.put("c3", 5);
    McLucky& l = *b.game().lucky_mc;
    l.show(true, *p);
    EXPECT_TRUE(l.mcLuckyT1->visible());
    EXPECT_EQ(l.x(), p->x());
    b.advance(0.5);
    l.show(false, *p);
    EXPECT_FALSE(l.mcLuckyT1->visible());
    EXPECT_FALSE(l.mcLuckyT2->visible());
    EXPECT_TRUE(l.mcLuckyF1->visible());
    // The first show was 1.05 s ago and the second 0.55 s ago, so the hide that has run belongs to
    // the first.
    b.advance(0.55);
    EXPECT_FALSE(l.visible()) << "the lucky scene's hide, 1 s after its show";
}

TEST(FightRender, AFightAndAThrowInFlight) {
    kvtest::PieceSetup real;
    real.manualPictures = false;  // the portraits from the build's assets
    Board b(true, real);
    b.game().mcOverMorale->setVisible(false);
    auto a = b.put("e8", 9);
    b.put("d5", 5, true);
    b.put("c3", 10, true);
    auto thrower = b.put("d1", 13);
    b.advance(0.5);  // the portraits arrive
    a->fight(&b.field(5));
    // Just after the blow at 0.4 s.
    b.advance(0.42);
    ASSERT_TRUE(b.client.stage.saveScreenshot(kvtest::shotPath(b.client.dataDir, "fight-blow.png")));
    // Lets the fight finish, so the next picture shows the throw by itself.
    b.advance(1.5);
    thrower->fightThrow(&b.field(10));
    b.advance(0.35);
    EXPECT_TRUE(b.game().ammo_mc->visible());
    ASSERT_TRUE(b.client.stage.saveScreenshot(kvtest::shotPath(b.client.dataDir, "fight-throw.png")));
    b.advance(1.5);
    auto e9 = b.put("e9", 2, true);
    e9->startBoom();
    // Still before the blast, which comes about 1.7 s after the start.
    b.advance(1.4);
    ASSERT_TRUE(b.client.stage.saveScreenshot(kvtest::shotPath(b.client.dataDir, "fight-boom.png")));
    b.advance(3);
    b.game().lucky_mc->show(true, *a);
    b.advance(0.6);
    ASSERT_TRUE(b.client.stage.saveScreenshot(kvtest::shotPath(b.client.dataDir, "fight-lucky.png")));
}

}  // namespace
