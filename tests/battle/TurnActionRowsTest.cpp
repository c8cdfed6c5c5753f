// The receiving side's entry of the turn actions: mirrored fields, the set-up gate, board checks
// that leave the board as it was, and the pauses.
#include "BattleFixture.hpp"

#include "battle/TurnActionRows.hpp"
#include "support/BoardSnapshot.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::BattleClient;
using kvtest::BattleSetup;
using Form = TurnActions::Form;
using TA = TurnActions;

TEST(TurnActionRows, PausesAfterEachForm) {
    struct Row { const char* text; double pause; };
    for (const Row& r : {Row{"am,33,y", 1.1}, Row{"addCard2", 1.1}, Row{"giveUp", 1}, Row{"STEAL,1,2", 1.8},
                         Row{"MADD,3", 0.5}, Row{"FIK,1,2", 3.2}, Row{"FF,1,2", 1.5}, Row{"DD,4", 3.7},
                         Row{"GM,1,2,w13", 2.2}, Row{"GR,z10,2,0,0", 1.8}, Row{"GW,w3,2", 0.2},
                         Row{"CD,1,2,1,0", 2.1}, Row{"P,e3,9", 3.5}, Row{"P,e4,9", 1.4}, Row{"M,1,2", 1.2},
                         Row{"F,1,2", 2.1}, Row{"C,1,2", 2.1}, Row{"G,w1,2", 2.1}, Row{"V,3", 1.5}}) {
        auto a = TA::parse(r.text);
        ASSERT_TRUE(a) << r.text;
        EXPECT_DOUBLE_EQ(TurnActionRows::pause(*a), r.pause) << r.text;
    }
}

// --- the receiving side

// A duel in play on the receiving device (the opponent's "am" and "ac" in), with a small board.
class Receiver : public ::testing::Test {
protected:
    Receiver() : b(BattleSetup{.myTurn = false}) {
        b.toPlay();
        m().so->setLng(2);
    }
    Main& m() { return b.main(); }
    McGame& g() { return b.game(); }
    std::shared_ptr<McMini> put(const std::string& id, unsigned localField, bool enemy) {
        return kvtest::putPiece(m(), id, localField, enemy);
    }
    TurnActionRows::Replay replay(const std::string& text) { return TurnActionRows::replay(g(), text); }

    BattleClient b;
};

TEST_F(Receiver, MovesTheMirroredFields) {
    auto p = put("a1", 6, true);  // the sender's field 9
    auto r = replay(TA::move(9, 5));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r.pause, 1.2);
    EXPECT_EQ(p->field_mc(), g().fields_array[10].get());
    EXPECT_EQ(g().fields_array[10]->mini_mc, p);
    EXPECT_FALSE(g().fields_array[6]->mini_mc);
}

TEST_F(Receiver, MovesTheReceiversOwnPiecePushedByTheSender) {
    auto own = put("b2", 10, false);  // pushed by the sender's z11 or a10: the sender's field 5
    ASSERT_TRUE(replay(TA::move(5, 1)));
    EXPECT_EQ(g().fields_array[14]->mini_mc, own);
}

TEST_F(Receiver, PutsOnTheMirroredFieldTakingTheOldestBack) {
    const size_t backs = g().reverse_array.size();  // the opening hand's
    ASSERT_GT(backs, 1u);
    auto oldest = g().reverse_array.front();
    g().pointsEnemy_mc->points = 5;
    ASSERT_TRUE(replay(TA::put("a3", 12)));  // a3 costs its points from the catalogue
    EXPECT_EQ(g().reverse_array.size(), backs - 1);
    EXPECT_NE(g().reverse_array.front(), oldest);
    EXPECT_EQ(g().pointsEnemy_mc->points, 5 - std::min(5u, m().appXML->getCardPoints("a3")));
    b.advance(0.35);  // faded in, then put
    ASSERT_TRUE(g().fields_array[3]->mini_mc);
    EXPECT_EQ(g().fields_array[3]->mini_mc->sId, "a3");
    EXPECT_TRUE(g().fields_array[3]->mini_mc->isEnemy);
}

TEST_F(Receiver, DriverRowIsMirroredAsARow) {
    // The sender's row 0 is the receiver's row starting at field 12; any other field is refused.
    auto a = TA::parse(TA::driver(0));
    ASSERT_TRUE(a);
    EXPECT_EQ(TA::mirrorRow(a->number), 12u);
    EXPECT_TRUE(replay("DD,0"));
    EXPECT_FALSE(replay("DD,3"));
}

TEST_F(Receiver, SetUpFormsAtAnyTimeOthersOnlyAfterBoth) {
    BattleClient fresh(BattleSetup{.myTurn = false});
    fresh.openDuel();
    McGame& game = fresh.game();
    game.pointsEnemy_mc->points = 7;
    const std::string before = kvtest::gameState(game);
    EXPECT_FALSE(TurnActionRows::replay(game, "MADD,5"));   // before "am" and "ac": dropped
    EXPECT_FALSE(TurnActionRows::replay(game, "addCard3"));
    EXPECT_EQ(kvtest::gameState(game), before);
    EXPECT_TRUE(TurnActionRows::replay(game, "am,66,y"));
    EXPECT_EQ(game.proposeEnemyMorale, 66u);
    EXPECT_TRUE(game.isEnemyQS);
    EXPECT_FALSE(TurnActionRows::replay(game, "addCard3"));  // still no "ac"
    EXPECT_TRUE(TurnActionRows::replay(game, "ac|a1,a3,a6|2,1,1,2,Wrogowie"));
    EXPECT_TRUE(fresh.gc().isEnemyAC);
    EXPECT_EQ(game.cardsEnemySID_array, (std::vector<std::string>{"a1", "a3", "a6"}));
    EXPECT_EQ(fresh.gc().enemySzalik_array, (std::vector<std::string>{"2", "1", "1", "2", "Wrogowie"}));
    EXPECT_EQ(game.enemyActionsRefused, 3u);
}

TEST_F(Receiver, UnreadableProposalEndsTheWaitForIt) {
    BattleClient fresh(BattleSetup{.myTurn = false});
    fresh.openDuel();
    EXPECT_FALSE(TurnActionRows::replay(fresh.game(), "am,50,y"));
    EXPECT_TRUE(fresh.game().isEnemyAMRejected);
    EXPECT_EQ(fresh.game().proposeEnemyMorale, 0u);
}

TEST_F(Receiver, RefusalsLeaveTheBoardAsItWas) {
    put("a1", 6, true);                // the sender's 9: its own a1
    put("b2", 10, false);              // the sender's 5: the receiver's b2
    auto armed = put("c3", 11, false); // the sender's 4
    armed->sIdWeapon = "w1";
    g().addReverse(4);
    g().pointsEnemy_mc->points = 6;
    const std::string before = kvtest::gameState(g());
    const unsigned refusedBefore = g().enemyActionsRefused;
    const std::vector<std::string> refused = {
        "P,a99,12",     // a card this catalogue lacks
        "G,w99,9",
        "endTurn,a1,q7",
        "P,a3,9",       // the field holds a piece
        "P,z7,9",
        "M,9,5",        // the target field is taken
        "M,3,2",        // no piece on the from field
        "F,3,5",        // no attacker
        "F,9,3",        // no target
        "F,5,9",        // the attacker is not the sender's
        "C,9,0",
        "FIK,9,0",
        "GM,0,9,w13",
        "CD,0,9,1,0",
        "G,w1,0",       // no piece to give to
        "GW,w3,0",
        "GR,z10,0,0,0",
        "STEAL,9,5",    // the robbed piece has no weapon
        "STEAL,0,4",    // no thief
        "V,19",
        "nonsense",
        std::string(3000, 'F'),
    };
    for (const std::string& text : refused) {
        auto r = replay(text);
        EXPECT_FALSE(r) << text;
        EXPECT_DOUBLE_EQ(r.pause, TurnActionRows::kRefusedPause) << text;
        b.advance(0.5);
        EXPECT_EQ(kvtest::gameState(g()), before) << text;
    }
    EXPECT_EQ(g().enemyActionsRefused, refusedBefore + refused.size());
    // The same board takes the valid counterparts.
    EXPECT_TRUE(replay("STEAL,9,4"));
    EXPECT_TRUE(replay("F,9,5"));
}

TEST_F(Receiver, CostsNeverGoBelowZeroAndAGiftWithoutABackStillHappens) {
    put("b2", 10, true);  // the sender's own piece on its field 5
    g().pointsEnemy_mc->points = 1;
    for (auto& back : g().reverse_array) back->hide();
    g().reverse_array.clear();
    ASSERT_TRUE(replay(TA::give("w14", 5)));
    EXPECT_EQ(g().pointsEnemy_mc->points, 0u);
    // The token enters from above the opponent's movement points.
    McMini* token = dynamic_cast<McMini*>(g().childAt(g().numChildren() - 1));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->sId, "w14");
    EXPECT_DOUBLE_EQ(token->x(), 384);
    EXPECT_DOUBLE_EQ(token->y(), g().pointsEnemy_mc->y() - 160);
}

TEST_F(Receiver, WeaponFromE10TakesNoBackAndCostsNothing) {
    auto p = put("b2", 10, true);
    const size_t backs = g().reverse_array.size();
    g().pointsEnemy_mc->points = 4;
    ASSERT_TRUE(replay(TA::giveWeapon("w3", 5)));
    EXPECT_EQ(g().reverse_array.size(), backs);
    EXPECT_EQ(g().pointsEnemy_mc->points, 4u);
    EXPECT_EQ(p->sIdWeapon, "w3");
}

TEST_F(Receiver, MoraleGainGoesToTheOpponentsCounter) {
    g().moraleEnemy_mc->reduce(20);
    const int own = g().morale_mc->morale, before = g().moraleEnemy_mc->morale;
    ASSERT_TRUE(replay(TA::moraleAdd(10)));
    EXPECT_EQ(g().moraleEnemy_mc->morale, before + 10);
    EXPECT_EQ(g().morale_mc->morale, own);
}

// --- what the replay operations carry out

TEST_F(Receiver, InstantKillWhateverTheTargetsHealth) {
    put("a6", 6, true);                  // the sender's 9
    auto e8 = put("e8", 10, false);      // the sender's 5, health 8
    ASSERT_GT(e8->health(), 1u);
    ASSERT_TRUE(replay(TA::fightKill(9, 5)));
    EXPECT_TRUE(b.runUntil([&] { return e8->isDeath; }, 5));
    EXPECT_FALSE(g().fields_array[10]->mini_mc);
}

TEST_F(Receiver, ThrowOrMeleeFollowsTheWeaponOnTheLocalBoard) {
    struct Row { const char* weapon; bool throws; };
    for (const Row& r : {Row{"w9", true}, Row{"", false}}) {
        auto thrower = put("c3", 6, true);  // the sender's 9
        thrower->sIdWeapon = r.weapon;
        thrower->ammoCounter = 3;
        auto target = put("b6", 1, false);  // the sender's 14, far away
        g().ammo_mc->setVisible(false);
        ASSERT_TRUE(replay(TA::fight(9, 14)));
        EXPECT_EQ(b.runUntil([&] { return g().ammo_mc->visible(); }, 2), r.throws) << r.weapon;
        b.advance(4);
        for (unsigned f : {6u, 1u})
            if (g().fields_array[f]->mini_mc) {
                g().fields_array[f]->mini_mc->removeFromParent();
                g().fields_array[f]->vacate(McField::Slot::Piece);
            }
    }
}

TEST_F(Receiver, D8VoicesItsAbilityOnAWoman) {
    struct Row { const char* target; const char* line; };
    for (const Row& r : {Row{"a4", "sfx/cards/2/d8a1.sfx"}, Row{"c3", "sfx/cards/2/d8f1.sfx"}}) {
        auto d8 = put("d8", 6, true);
        auto t = put(r.target, 10, false);
        const int before = b.client.plays(r.line);
        ASSERT_TRUE(replay(TA::fight(9, 5)));
        b.advance(0.2);
        EXPECT_EQ(b.client.plays(r.line), before + 1) << r.target;
        b.advance(4);
        for (unsigned f : {6u, 10u})
            if (g().fields_array[f]->mini_mc) {
                g().fields_array[f]->mini_mc->removeFromParent();
                g().fields_array[f]->vacate(McField::Slot::Piece);
            }
    }
}

}  // namespace
