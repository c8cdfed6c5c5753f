// The title header and the menu background.
#include "support/TestClient.hpp"

#include "core/McBg.hpp"
#include "core/McTitle.hpp"

#include <gtest/gtest.h>

TEST(Title, ShowKeepsOrMovesAndTheSubtitleCentresOnItsText) {
    McTitle t;
    t.setY(40);
    t.show();
    EXPECT_TRUE(t.visible());
    EXPECT_DOUBLE_EQ(t.y(), 40);
    t.show(120);
    EXPECT_DOUBLE_EQ(t.y(), 120);
    t.hide();
    EXPECT_FALSE(t.visible());
    EXPECT_FALSE(t.st_txt->visible());
    t.setSubtitle("Wybranych kart: 12");
    EXPECT_TRUE(t.st_txt->visible());
    EXPECT_DOUBLE_EQ(t.st_txt->format().letterSpacing, 1);
    EXPECT_NEAR(t.st_txt->x() + t.st_txt->boxWidth() / 2, 0, 1e-9);
    t.hideSubtitle();
    EXPECT_FALSE(t.st_txt->visible());
}

// A title too long for the room between the corner back buttons is set smaller, never under them;
// a short one keeps its size, also after a long one.
TEST(Title, ALongTitleShrinksToStayClearOfTheCornerButtons) {
    McTitle t;
    t.setTitle("Stwórz niepowtarzalny szalik!");
    EXPECT_LT(t.t_txt->format().size, 42);
    EXPECT_LE(t.t_txt->textWidth(), 560 + 1);
    t.setTitle("Talie");
    EXPECT_DOUBLE_EQ(t.t_txt->format().size, 42);
}

TEST(Background, ShowsAtTheTopOfTheVisibleAreaUpTo260Higher) {
    struct Row { int heightMod; double dif169, y; };
    for (const Row& r : {Row{0, 0.1878, -257.0}, Row{171, 0.0003, -171.4}, Row{0, 0.095, -130}, Row{225, 0, -225},
                         Row{0, 0.7711, -260}}) {
        EXPECT_NEAR(McBg::showY(r.heightMod, r.dif169), r.y, 0.1);
    }
    kvtest::ClientSetup s;
    s.autoStart = false;
    kvtest::TestClient c(s);
    Main& m = c.start();
    m.heightMod = 102;
    m.dif169 = 0.0628;
    McBg bg(m);
    EXPECT_FALSE(bg.visible());
    ASSERT_NE(bg.imgBg, nullptr);
    bg.show();
    EXPECT_TRUE(bg.visible());
    EXPECT_NEAR(bg.y(), -102 - 0.0628 / 0.19 * 260, 1e-9);
}
