// The replaying device waits after an attack until its blow, deaths and return are over before it
// replays the opponent's next action; an instant kill runs the same course after its lucky scene.
// Whatever still resolves on its board (blasts and their chains, deaths, card effects) holds the
// next action too.
#include "BoardFixture.hpp"

#include "battle/McDisable.hpp"
#include "battle/McPoints.hpp"
#include "battle/ReplayWait.hpp"
#include "duel/TurnActions.hpp"
#include "online/GameConnect.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kvtest::BoardClient;

TEST(ReplayPace, TheNextActionWaitsUntilTheAttackIsOver) {
    struct Case {
        const char* form;
        double over;  // the attacker stands at home again, at rest
    } cases[] = {{"F", 1.0}, {"FIK", 1.0 + McMini::kLuckyLead}};
    auto sent = [](unsigned receiverField) { return std::to_string(TurnActions::mirror(receiverField)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        BoardClient b(false);
        auto attacker = b.put("a1", 5, true);
        b.put("b4", 9);
        auto mover = b.put("a3", 0, true);
        GameConnect& gc = *b.main().gameConnect;
        b.game().proposeEnemyMorale = 66;  // the opponent's set-up is in
        gc.isEnemyAC = true;
        gc.actionsEnemy_array.push_back(std::string(c.form) + "," + sent(5) + "," + sent(9));
        gc.actionsEnemy_array.push_back("M," + sent(0) + "," + sent(1));
        gc.extendDelay();  // the replay starts a while from now
        double t = 0;
        while (gc.actionsEnemy_array.size() == 2 && t < 6) {
            b.advance(0.01);
            t += 0.01;
        }
        ASSERT_EQ(gc.actionsEnemy_array.size(), 1u) << "the attack was replayed";
        t = 0;  // from the attack on
        while (mover->field_mc() != &b.field(1) && t < 6) {
            b.advance(0.01);
            t += 0.01;
        }
        ASSERT_EQ(mover->field_mc(), &b.field(1)) << "the move was replayed; refused " << b.game().enemyActionsRefused
                                                 << ", left " << gc.actionsEnemy_array.size();
        EXPECT_EQ(b.game().enemyActionsRefused, 0u);
        EXPECT_GE(t, c.over) << "the move came while the attack ran";
        EXPECT_FALSE(b.b.client.sched.isTweening(attacker.get()));
        EXPECT_DOUBLE_EQ(attacker->scaleX(), 1.0);
        EXPECT_DOUBLE_EQ(attacker->x(), b.field(5).x());
        EXPECT_DOUBLE_EQ(attacker->y(), b.field(5).y());
    }
}

// Whatever is still resolving on the replaying board when the opponent's next action is due holds
// it: the action comes at the first check after the board is still, and a board that never gets
// still holds it for the longest wait only.
TEST(ReplayPace, TheNextActionWaitsWhileAnythingOnTheBoardResolves) {
    struct Case {
        const char* name;
        std::function<void(BoardClient&)> start;  // 0.1 s before the action is due
        bool holds;
        double putOffTo = 0;  // a later step the situation itself asks for
    };
    const std::vector<Case> cases = {
        {"nothing", [](BoardClient&) {}, false},
        {"a piece dies", [](BoardClient& c) { c.put("a6", 9)->updateParams("", 0, "sub", 9); }, true},
        {"an e9's blast sets off the e9 beside it",
         [](BoardClient& c) {
             c.put("e9", 14);
             c.put("e9", 13)->updateParams("", 0, "sub", 1);
         },
         true},
        {"c9 sets off the e9s", [](BoardClient& c) {
             c.put("e9", 12);
             c.game().special("c9", c.put("c9", 10).get());
         }, true},
        {"c9 without an e9", [](BoardClient& c) { c.game().special("c9", c.put("c9", 10).get()); }, false},
        // its card effect also puts the next replay step 4 s off
        {"a dying c4's a5 flies in", [](BoardClient& c) { c.put("c4", 10)->updateParams("", 0, "sub", 9); }, true,
         GameConnect::kExtendDelay},
        {"a picture that never ends",
         [](BoardClient& c) {
             auto stuck = std::make_shared<McMini>(c.main(), "a6", McMini::kModeOwn);
             stuck->isDeath = true;
             c.game().addChild(stuck);
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BoardClient b(false);
        auto mover = b.put("a6", 0, true);
        GameConnect& gc = *b.main().gameConnect;
        b.game().proposeEnemyMorale = 66;
        gc.isEnemyAC = true;
        gc.actionsEnemy_array.push_back("M,15,14");
        gc.extendDelay();  // due in 4 s
        b.advance(GameConnect::kExtendDelay - 0.1);
        k.start(b);
        double lastResolving = -1, t = 0;
        const double limit = ReplayWait::kMaxWait + 5;
        for (; mover->field_mc() == &b.field(0) && t < limit; t += 0.01) {
            if (b.game().isResolving()) lastResolving = t;
            b.advance(0.01);
        }
        ASSERT_EQ(mover->field_mc(), &b.field(1)) << "the move was replayed";
        EXPECT_EQ(lastResolving >= 0, k.holds);
        if (k.name == std::string("a picture that never ends")) {
            EXPECT_NEAR(t, 0.1 + ReplayWait::kMaxWait, ReplayWait::kRecheck + 0.02);
        } else if (k.putOffTo > 0) {
            EXPECT_GT(t, lastResolving);
            EXPECT_NEAR(t, k.putOffTo, 0.02);
        } else if (k.holds) {
            EXPECT_GT(t, 1.0) << "it waited for the whole of it";
            EXPECT_LE(t - lastResolving, ReplayWait::kRecheck + 0.02) << "and no longer";
        } else {
            EXPECT_NEAR(t, 0.1, 0.02);
        }
    }
}

// The acting player drags a piece from one field onto another, as a finger does.
void drag(BoardClient& c, unsigned from, unsigned to) {
    rt::Stage& st = c.b.client.stage;
    McGame& g = c.game();
    const rt::Point a = g.localToGlobal({c.field(from).x(), c.field(from).y()});
    const rt::Point b = g.localToGlobal({c.field(to).x(), c.field(to).y()});
    st.pointerMove(a.x, a.y);
    st.pointerDown(a.x, a.y);
    st.pointerMove(a.x + McMini::kDragSlop + 5, a.y - McMini::kDragSlop - 5);
    st.pointerMove(b.x, b.y);
    st.pointerUp(b.x, b.y);
}

// An attack on an e9 whose blast sets off a second e9; the attacker's next move, made once its
// board is still again, waits behind the attack in the receiver's queue. The receiver must not
// move the piece into the second blast before it has gone off.
TEST(ReplayPace, AMoveQueuedBehindAnExplosionChainComesAfterTheWholeChain) {
    BoardClient acting(true), receiving(false);
    struct Spot {
        const char* id;
        unsigned field;  // the acting device's
        bool enemy;
    };
    // the attacker at 8 next to the first e9 at 5; the second e9 at 6 beside it; the mover at 14
    // goes to 10, which only the second blast reaches
    const Spot board[] = {{"d5", 8, false}, {"e9", 5, true}, {"e9", 6, true}, {"a6", 14, false}};
    for (BoardClient* c : {&acting, &receiving}) {
        const bool mirrored = c == &receiving;
        for (const Spot& s : board) {
            auto p = c->put(s.id, mirrored ? TurnActions::mirror(s.field) : s.field, s.enemy != mirrored);
            if (std::string(s.id) == "d5") p->updateParams("", 0, "add", 10);  // it outlives the first blast
        }
    }
    acting.game().points_mc->points = 5;
    drag(acting, 8, 5);
    ASSERT_EQ(acting.sent(), std::vector<std::string>{"F,8,5"});
    // the player moves as soon as the board takes input again
    ASSERT_TRUE(acting.b.runUntil([&] { return !acting.game().mcDisable->visible(); }, 15));
    drag(acting, 14, 10);
    ASSERT_EQ(acting.sent(), (std::vector<std::string>{"F,8,5", "M,14,10"}));
    acting.advance(10);
    ASSERT_NE(acting.at(10), nullptr);
    ASSERT_EQ(acting.at(10)->sId, "a6");

    GameConnect& gc = *receiving.main().gameConnect;
    receiving.game().proposeEnemyMorale = 66;  // the opponent's set-up is in
    gc.isEnemyAC = true;
    for (const std::string& t : acting.sent()) gc.actionsEnemy_array.push_back(t);
    gc.extendDelay();
    receiving.advance(4.5);
    ASSERT_EQ(gc.actionsEnemy_array.size(), 1u) << "the attack was replayed";
    ASSERT_TRUE(receiving.b.runUntil([&] { return gc.actionsEnemy_array.empty(); }, 30)) << "the move was replayed";
    receiving.advance(10);
    EXPECT_EQ(receiving.game().enemyActionsRefused, 0u);
    EXPECT_EQ(kvtest::mirrorDifferences(acting, receiving), std::vector<std::string>{});
    EXPECT_EQ(receiving.draws, 0u);
}

}  // namespace
