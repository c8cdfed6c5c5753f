// The acting device decides and sends; the other replays the texts through the turn-action entry.
// After the animations both boards must mirror each other: every field, both morales.
#include "BoardFixture.hpp"

#include "battle/McDrunkDriver.hpp"
#include "battle/McMorale.hpp"
#include "battle/TurnActionRows.hpp"
#include "core/BoardGeometry.hpp"
#include "support/BoardSnapshot.hpp"

#include <gtest/gtest.h>

#include <functional>

using kvtest::Board;

namespace {

// Two boards that see the same game from opposite sides. Scenarios act on the actor, relay()
// carries its texts across, and expectMirrored() compares the results. put() mirrors the placement
// and nothing else: weapons, damage or luck given afterwards must be repeated on the other board
// by hand, or the boards differ before the action starts.
struct Pair {
    Board actor{true};
    Board other{false};

    Pair() {
        other.main().sounds.reset();  // voices pick their recordings elsewhere; only the game's draws count
        // These two values are set on a board before it replays texts. The trap scenario, which
        // also replays in the other direction, sets the same pair on the actor.
        other.game().proposeEnemyMorale = 66;
        other.gc().isEnemyAC = true;
    }
    // The same piece on both boards: field i of the actor is field 15 - i of the other.
    std::shared_ptr<McMini> put(const std::string& id, unsigned i, bool actorsEnemy = false) {
        // Both field and owner are turned round: the actor's own piece on field 9 is an enemy
        // piece on field 6 of the other board.
        other.put(id, BoardGeometry::mirrorField(i), !actorsEnemy);
        return actor.put(id, i, actorsEnemy);
    }
    // Every text the actor sent since the last call, replayed in order with its pause.
    void relay() {
        // sent() returns the whole history, so the relayed index skips what was replayed before.
        // That lets a scenario call relay() midway and settle() call it again.
        const auto texts = actor.sent();
        for (; relayed < texts.size(); ++relayed) {
            const auto r = TurnActionRows::replay(other.game(), texts[relayed]);
            EXPECT_TRUE(r.applied) << texts[relayed];
            // Lets the replayed action run for its pause before the next text starts.
            other.advance(r.pause);
        }
    }
    // The actor runs first, so texts sent during its animations are also in the list when relay()
    // reads it.
    void settle(double s = 6) {
        actor.advance(s);
        relay();
        other.advance(s);
    }
    void expectMirrored(const std::string& what) {
        for (unsigned i = 0; i < 16; ++i)
            EXPECT_EQ(kvtest::fieldState(actor.field(i)),
                      kvtest::fieldState(other.field(BoardGeometry::mirrorField(i)), true))
                << what << ", field " << i;
        // Own and enemy morale change places between the two boards.
        EXPECT_EQ(actor.game().morale_mc->morale, other.game().moraleEnemy_mc->morale) << what;
        EXPECT_EQ(actor.game().moraleEnemy_mc->morale, other.game().morale_mc->morale) << what;
        EXPECT_EQ(other.draws, 0u) << what << ": the replaying side draws no game number";
    }
    // Index of the first text of the actor that has not been replayed yet.
    size_t relayed = 0;
};

struct Scenario {
    const char* name;
    std::function<void(Pair&)> play;
};

TEST(Mirror, EveryActionEndsAlikeOnBothBoards) {
    const Scenario scenarios[] = {
        {"double knock-out", [](Pair& p) {
             auto a = p.put("a5", 9);
             p.put("a5", 5, true);
             p.actor.drop(*a, 5, "fight");
         }},
        {"instant kill with the clover", [](Pair& p) {
             auto a = p.put("e1", 9);
             a->giveWeapon("w6");
             a->isLucky = true;
             // The actor's a5 or e1 on field 9 stands on field 6 over there, so weapon and clover
             // are repeated on that piece.
             p.other.on(6)->giveWeapon("w6");
             p.other.on(6)->isLucky = true;
             p.put("e8", 5, true);
             p.actor.drop(*a, 5, "fight");
         }},
        {"missed and hit throws", [](Pair& p) {
             auto a = p.put("d1", 12);
             p.put("e8", 0, true);
             p.actor.script = {0.999};
             p.actor.drop(*a, 0, "fight");
             p.actor.advance(2);
             // Reset on the actor alone, where the second drop needs a ready piece; the other
             // board replays both throws without it.
             a->actionCount = 0;
             p.actor.script = {0.0};
             p.actor.drop(*a, 0, "fight");
         }},
        {"w14 breaks a shield", [](Pair& p) {
             auto a = p.put("c3", 9);
             a->giveWeapon("w14");
             p.other.on(6)->giveWeapon("w14");
             auto t = p.put("c3", 5, true);
             t->giveWeapon("w12");
             p.other.on(10)->giveWeapon("w12");
             p.actor.drop(*a, 5, "fight");
         }},
        {"c6 boost", [](Pair& p) {
             auto c6 = p.put("c6", 9);
             p.put("c3", 5);
             // c3 has equal attack and health, so the side to boost is drawn; 0.7 picks attack.
             p.actor.script = {0.7};
             p.actor.drop(*c6, 5, "cureD");
         }},
        {"b9 gifts", [](Pair& p) {
             auto b9 = p.put("b9", 9);
             p.put("c3", 5);
             // Nothing is scripted: the gift is drawn from the actor's stream, and the other board
             // can learn it from the text alone.
             p.actor.drop(*b9, 5, "giveM");
         }},
        {"heal", [](Pair& p) {
             auto c8 = p.put("c8", 9);
             auto t = p.put("c3", 5);
             t->updateParams("", 0, "sub", 2);
             p.other.on(10)->updateParams("", 0, "sub", 2);
             p.actor.drop(*c8, 5, "cure");
         }},
        {"swap card and weapon", [](Pair& p) {
             p.put("c5", 5);
             p.put("c3", 6, true);
             p.actor.drop(*p.actor.token("z10"), 5, "give");
             p.actor.advance(1);
             p.actor.drop(*p.actor.token("w4"), 5, "give");
         }},
        {"sausage brings an animal over", [](Pair& p) {
             p.put("a9", 5, true);
             p.actor.drop(*p.actor.token("z17"), 5, "give");
         }},
        {"piece put, moved onto the opponent's trap", [](Pair& p) {
             // The other board takes a turn first to lay its trap, then hands the turn back.
             p.other.gc().myTurn = true;
             p.other.drop(*p.other.token("z7"), BoardGeometry::mirrorField(5), "put");
             p.other.advance(3);
             p.other.gc().myTurn = false;
             p.actor.game().proposeEnemyMorale = 66;
             p.actor.gc().isEnemyAC = true;
             // relay() only carries texts from the actor, so the trap's text is replayed by hand
             // in the opposite direction.
             for (const auto& t : p.other.sent()) TurnActionRows::replay(p.actor.game(), t);
             p.actor.advance(3);
             p.actor.drop(*p.actor.token("e9"), 9, "put");
             p.actor.advance(1);
             // The put must reach the other board before the move is made, and it gets time to
             // finish there.
             p.relay();
             p.other.advance(2);
             p.actor.on(9)->actionCount = 0;
             p.actor.drop(*p.actor.on(9), 5, "move");
         }},
        {"drunk driver over an e9 and a row", [](Pair& p) {
             p.put("e9", 4);
             p.put("a5", 5, true);
             p.put("a3", 6);
             p.put("c3", 8, true);  // next to the e9: its blast
             // The car runs over fields 4 to 7. The c3 on field 8 lies outside that row, so damage
             // to it comes from the blast of the e9 on field 4.
             p.actor.drop(*p.actor.token("z14"), 4, "putDriver");
         }},
    };
    for (const auto& sc : scenarios) {
        // A new pair for each scenario, so morale, draws and the relayed index start afresh.
        Pair p;
        sc.play(p);
        p.settle();
        p.expectMirrored(sc.name);
    }
}

}  // namespace
