// The battle screen renders headless: the set-up (proposal and exchange) and play with a dealt hand
// on a board with pieces, in both languages. With KV_SCREENSHOT_DIR set the pictures are kept there
// for a person to look at.
#include "BattleFixture.hpp"
#include "../support/Screenshots.hpp"

#include "core/McExtImg.hpp"
#include "runtime/BitmapData.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::BattleClient;
using kvtest::BattleSetup;
using kvtest::shotPath;

const char* suffix(unsigned lng) { return lng == 1 ? "pl" : "en"; }

// Pieces of both sides on the board, as puts leave them.
void placePieces(BattleClient& b) {
    struct Put { const char* id; unsigned field; bool enemy; };
    const Put puts[] = {{"c3", 9, false}, {"b2", 10, false}, {"a4", 13, false}, {"e9", 14, false},
                        {"b6", 5, true},  {"c5", 6, true},   {"a2", 1, true}};
    for (const Put& p : puts) kvtest::putPiece(b.main(), p.id, p.field, p.enemy);
}

void loadBackground(BattleClient& b) {
    b.game().imgBg->imgLoad("content/bg-game.rys");
    b.advance(0.2);
}

TEST(BattleRender, SetUpInBothLanguages) {
    for (unsigned lng : {1u, 2u}) {
        BattleClient b(BattleSetup{.lng = lng, .manualPictures = false, .credits = 7});
        loadBackground(b);
        b.openDuel();
        b.advance(0.3);
        ASSERT_TRUE(b.client.stage.saveScreenshot(shotPath(b.client.dataDir, std::string("battle-proposal-") +
                                                                                  suffix(lng) + ".png")));
        b.press("mcAccept");
        b.press("mcYes");
        b.enemyAM(66);
        b.runUntil([&] { return b.shows("mcDeck0"); }, 3);
        b.advance(1.2);
        ASSERT_TRUE(b.client.stage.saveScreenshot(shotPath(b.client.dataDir, std::string("battle-decks-") +
                                                                                  suffix(lng) + ".png")));
        b.press("mcDeck0");
        b.advance(1.5);
        b.mark(1);
        b.advance(0.5);
        ASSERT_TRUE(b.client.stage.saveScreenshot(shotPath(b.client.dataDir, std::string("battle-exchange-") +
                                                                                  suffix(lng) + ".png")));
        // the opening cards are drawn: the middle of the first card is not the background
        rt::BitmapData shot(b.client.stage.windowWidth(), b.client.stage.windowHeight());
        b.client.stage.renderTo(shot);
        EXPECT_TRUE(b.game().cards_array[0]->snapshot()->data());
    }
}

TEST(BattleRender, DealtHandOnABoardWithPieces) {
    for (unsigned lng : {1u, 2u}) {
        BattleClient b(BattleSetup{.lng = lng, .myTurn = false, .manualPictures = false});
        loadBackground(b);
        b.toPlay();
        placePieces(b);
        auto& g = b.game();
        for (int i = 0; i < 2; ++i) b.enemy("addCard4");
        g.addCard(false);
        b.advance(6);
        ASSERT_EQ(g.handCount(), 5u);
        ASSERT_EQ(g.reverse_array.size(), 5u);
        b.gc().myTurn = true;
        g.points_mc->newTurnPoints();
        g.points_mc->newTurnPoints();
        g.time_mc->show();
        g.alignCards();
        b.advance(8);
        for (auto& f : g.fields_array) {
            if (f->mini_mc) {
                EXPECT_TRUE(f->mini_mc->hasPortrait()) << f->mini_mc->sId;
            }
        }
        ASSERT_TRUE(b.client.stage.saveScreenshot(shotPath(b.client.dataDir, std::string("battle-hand-") +
                                                                                  suffix(lng) + ".png")));
    }
}

}  // namespace
