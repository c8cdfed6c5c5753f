#pragma once
// The battle screen in full play: the generated background, all sixteen fields taken by pieces of
// both sides, seven cards in the hand, seven card backs, the widgets and the running turn timer.
// For the frame benchmarks and the tests of what a frame draws.
#include "BattleFixture.hpp"

#include "core/McExtImg.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"

#include <memory>

namespace kvtest {

struct FullBoard {
    BattleClient b{BattleSetup{.myTurn = false, .manualPictures = false}};

    FullBoard() {
        McGame& g = b.game();
        g.imgBg->imgLoad("content/bg-game.rys");
        b.toPlay();
        static const char* ids[] = {"a1", "a3", "a6", "a5", "a2", "a4", "b2", "b4",
                                    "b5", "b6", "b3", "b1", "c3", "c4", "c5", "e9"};
        for (unsigned i = 0; i < 16; ++i) {
            const bool enemy = i < 8;
            auto m = std::make_shared<McMini>(b.main(), ids[i], enemy ? McMini::kModeEnemy : McMini::kModeOwn);
            McField& f = *g.fields_array[i];
            m->setPosition(f.x(), f.y());
            f.place(McField::Slot::Piece, m);
            g.addChild(m);
        }
        for (int i = 0; i < 4; ++i) b.enemy("addCard4");
        for (int i = 0; i < 3; ++i) {
            g.addCard(false);
            b.advance(2.9);
        }
        b.gc().myTurn = true;
        g.time_mc->show();
        g.alignCards();
        b.advance(3);
    }

    // An attack of the own piece on field 9 at the enemy on field 5; both kept alive so the scene
    // stays the same from fight to fight. False when a piece is missing.
    bool startFight() {
        McGame& g = b.game();
        McMini* a = g.fields_array[9]->mini_mc.get();
        McMini* t = g.fields_array[5]->mini_mc.get();
        if (!a || !t) return false;
        a->updateParams("add", 0, "add", 50);
        t->updateParams("add", 0, "add", 50);
        a->actionCount = 0;
        a->fight(g.fields_array[5].get());
        return true;
    }
};

}  // namespace kvtest
