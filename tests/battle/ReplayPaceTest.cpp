// The replaying device waits after an attack until its blow, deaths and return are over before it
// replays the opponent's next action; an instant kill runs the same course after its lucky scene.
#include "BoardFixture.hpp"

#include "battle/TurnActions.hpp"
#include "online/GameConnect.hpp"

#include <gtest/gtest.h>

#include <string>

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
        while (mover->field_mc != &b.field(1) && t < 6) {
            b.advance(0.01);
            t += 0.01;
        }
        ASSERT_EQ(mover->field_mc, &b.field(1)) << "the move was replayed; refused " << b.game().enemyActionsRefused
                                                 << ", left " << gc.actionsEnemy_array.size();
        EXPECT_EQ(b.game().enemyActionsRefused, 0u);
        EXPECT_GE(t, c.over) << "the move came while the attack ran";
        EXPECT_FALSE(b.b.client.sched.isTweening(attacker.get()));
        EXPECT_DOUBLE_EQ(attacker->scaleX(), 1.0);
        EXPECT_DOUBLE_EQ(attacker->x(), b.field(5).x());
        EXPECT_DOUBLE_EQ(attacker->y(), b.field(5).y());
    }
}

}  // namespace
