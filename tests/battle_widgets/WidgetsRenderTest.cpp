// The widgets render finished, headless. With KV_SCREENSHOT_DIR set the pictures are kept there.
#include "WidgetFixture.hpp"

#include "battle/McChange.hpp"
#include "battle/McMan.hpp"
#include "battle/McReverse.hpp"
#include "support/Screenshots.hpp"

#include <gtest/gtest.h>

using kvtest::WidgetClient;
using kvtest::greenish;
using kvtest::pixelAt;
using kvtest::shotPath;

// Plays one scripted own turn for both sides' widgets and saves four pictures per language. Apart
// from the saves it checks only the button's status and one pixel. All steps share the virtual
// clock, so their order and the length of each advance decide what state a picture catches.
TEST(WidgetsRender, BattleWidgetsInPlay) {
    // Language 1 is the Polish run and 2 the English one; each gets a client of its own, so
    // nothing carries over.
    for (unsigned lng : {1u, 2u}) {
        WidgetClient c(lng);
        Main& m = c.main();
        McGame& g = c.game();
        m.so->setName(0, lng == 1 ? "BANDA" : "GANG");
        m.so->setColor1(0, 3);
        m.so->setColor2(0, 5);
        m.so->setColor3(0, 5);
        m.so->setColor4(0, 2);
        c.gc().nrDeck = 0;
        c.gc().enemySzalik_array = {"2", "1", "6", "9", "Wrogowie"};
        c.gc().myTurn = true;
        g.morale_mc->reset(m, 66);
        g.moraleEnemy_mc->reset(m, 66, true);
        g.points_mc->show(true);
        g.pointsEnemy_mc->show(true);
        g.mcPile->show();
        g.mcPileEnemy->show();
        auto man = McMan::create(m, 7, "Ola");
        man->show(false);
        std::vector<std::shared_ptr<McReverse>> backs;
        for (unsigned i = 0; i < 5; ++i) {
            // The backs take the mirrored poses of a five-card hand, which puts them on the enemy
            // side; slot 4, for example, lies at x 624.
            backs.push_back(std::make_shared<McReverse>(g));
            backs.back()->addToParent();
            backs.back()->setPosition(CONST::cordCard(5, i, "x", true), CONST::cordCard(5, i, "y", true));
            backs.back()->setRotation(CONST::cordCard(5, i, "r", true));
        }
        c.advance(5);
        c.startOwnTurn();
        g.points_mc->newTurnPoints();
        g.points_mc->reducePoints(4);
        g.pointsEnemy_mc->setOff();
        g.moraleEnemy_mc->reduce(7);
        g.mcPile->reduce(2);
        auto a2 = c.put("a2", 9);
        a2->sIdWeapon = "w9";
        auto target = c.put("a6", 4, true);
        // This is 30.6 virtual seconds in single frames; one jump would skip the bar checks in
        // between.
        c.frames(36 * 0.85);
        g.morale_mc->add(2);
        c.advance(0.6);
        g.showPercent(*a2, *target);
        g.points_mc->internetProblem(true);
        c.advance(12.1);
        c.timer().pause();
        c.timer().resume(0);
        c.advance(1.5);
        const std::string sfx = lng == 1 ? "-pl.png" : "-en.png";
        EXPECT_EQ(g.finish_mc->status, "active");
        // Samples the stage at (716, 746), so the drawn look is tested and not just the status
        // text.
        EXPECT_TRUE(greenish(pixelAt(c.client.stage, 716, 716 + 30)));
        EXPECT_TRUE(c.client.stage.saveScreenshot(shotPath(c.client.dataDir, "battle-widgets" + sfx)));
        g.finish_mc->setTrash(2);
        EXPECT_TRUE(c.client.stage.saveScreenshot(shotPath(c.client.dataDir, "battle-trash" + sfx)));

        // the exchange markers and the other looks of the button
        g.finish_mc->setTrash(0);
        // Two markers go side by side and only the first is toggled, so one picture shows both
        // looks.
        auto marked = std::make_shared<McChange>(m, 1);
        marked->setPosition(234, 280);
        g.addChild(marked);
        marked->toggle();
        auto plain = std::make_shared<McChange>(m, 2);
        plain->setPosition(534, 280);
        g.addChild(plain);
        c.timer().pause();
        c.advance(1.5);
        // Nothing here switches the button off directly; the status follows from pausing the timer
        // and letting 1.5 s pass.
        EXPECT_EQ(g.finish_mc->status, "off");
        EXPECT_TRUE(c.client.stage.saveScreenshot(shotPath(c.client.dataDir, "battle-markers" + sfx)));
        g.finish_mc->setInactive();
        c.advance(2);
        g.moraleEnemy_mc->reduce(3);
        g.morale_mc->reduce(4);
        c.advance(0.4);
        EXPECT_TRUE(c.client.stage.saveScreenshot(shotPath(c.client.dataDir, "battle-inactive" + sfx)));
    }
}
