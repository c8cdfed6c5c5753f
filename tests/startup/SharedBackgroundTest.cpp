// The background behind the menu screens gets its picture when the home screen's menu opens.
#include "support/TestClient.hpp"

#include "core/McBg.hpp"
#include "core/McExtImg.hpp"
#include "home/McDecks.hpp"
#include "home/McHome.hpp"

#include <gtest/gtest.h>

using kvtest::TestClient;

TEST(SharedBackground, TheMenuLoadsItsPictureAgainAfterABattleFreedIt) {
    TestClient c;
    Main& m = c.startAtHome();
    ASSERT_EQ(m.initStep, 10u);
    McExtImg& img = *m.bg_mc->imgBg;
    c.press(*m.home_mc->alpha_mc);  // the menu opens; the picture loads once the panel has grown
    c.advance(0.35);
    ASSERT_TRUE(img.isLoaded);
    EXPECT_EQ(img.path(), "content/bg.rys");

    m.home_mc->hide();
    m.decks_mc->show();  // the deck list stands on the shared background
    c.advance(0.1);
    EXPECT_TRUE(m.bg_mc->visible());
    ASSERT_NE(img.picture(), nullptr);
    ASSERT_NE(img.picture()->data(), nullptr);
    EXPECT_GT(img.picture()->data()->width(), 0);

    img.imgUnload();  // as a battle start does
    m.decks_mc->backPress();
    c.advance(0.1);
    if (m.home_mc->isMenuOpen()) m.home_mc->showHideMenu();
    c.press(*m.home_mc->alpha_mc);
    c.advance(0.35);
    EXPECT_TRUE(m.home_mc->isMenuOpen());
    EXPECT_TRUE(img.isLoaded);
}
