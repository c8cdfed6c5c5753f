// The turn-action grammar: every form written and read back, the texts it refuses, and the
// receiving side's entry: mirrored fields, the set-up gate, board checks that leave the board as
// it was, and the pauses.
#include "BattleFixture.hpp"

#include "battle/TurnActions.hpp"
#include "support/BoardSnapshot.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::BattleClient;
using kvtest::BattleSetup;
using Form = TurnActions::Form;
using TA = TurnActions;

// --- writing and reading back

struct Written {
    Form form;
    std::string text;  // exactly as the writer gives it
};

std::vector<Written> everyForm() {
    const unsigned colours[4] = {2, 1, 3, 12};
    return {
        {Form::AM, TA::am(66, true)},
        {Form::AC, TA::ac({"a1", "c3", "b2"}, colours, "Bad|Boys, Inc")},
        {Form::EndTurn, TA::endTurn({"a1", "w14", "z9"})},
        {Form::EndTurn, TA::endTurn({})},
        {Form::AddCard, TA::addCard(3)},
        {Form::GiveUp, TA::giveUp()},
        {Form::Trash, TA::trash()},
        {Form::NoPeople, TA::noPeople()},
        {Form::Steal, TA::steal(14, 9)},
        {Form::MoraleAdd, TA::moraleAdd(10)},
        {Form::FightKill, TA::fightKill(13, 9)},
        {Form::FightFail, TA::fightFail(0, 15)},
        {Form::Driver, TA::driver(12)},
        {Form::GiveM, TA::giveM(10, 11, "w7")},
        {Form::GiveR, TA::giveR("z10", 4)},
        {Form::GiveWeapon, TA::giveWeapon("w11", 8)},
        {Form::CureD, TA::cureD(9, 10, 0, 1)},
        {Form::Put, TA::put("e3", 12)},
        {Form::Move, TA::move(9, 5)},
        {Form::Fight, TA::fight(6, 2)},
        {Form::Cure, TA::cure(10, 14)},
        {Form::Give, TA::give("z19", 7)},
        {Form::Voice, TA::voice(37)},
    };
}

TEST(TurnActionGrammar, EveryFormReadsBackAsWritten) {
    for (const Written& w : everyForm()) {
        std::string why;
        auto a = TA::parse(w.text, &why);
        ASSERT_TRUE(a) << w.text << ": " << why;
        EXPECT_EQ(a->form, w.form) << w.text;
        EXPECT_EQ(TA::write(*a), w.text);
        EXPECT_EQ(TA::parse(TA::write(*a)), a) << w.text;
    }
}

TEST(TurnActionGrammar, TextsAsTheOtherDeviceSendsThem) {
    const unsigned colours[4] = {0, 5, 7, 9};  // a stored 0 goes out as 1
    EXPECT_EQ(TA::am(66, true), "am,66,y");
    EXPECT_EQ(TA::am(33, false), "am,33,n");
    EXPECT_EQ(TA::ac({"a1", "b2"}, colours, "#My=crew"), "ac|a1,b2|1,5,7,9,Mycrew");
    EXPECT_EQ(TA::endTurn({}), "endTurn,");
    EXPECT_EQ(TA::endTurn({"a1", "b2"}), "endTurn,a1,b2");
    EXPECT_EQ(TA::addCard(9), "addCard4");  // four or more
    EXPECT_EQ(TA::fightKill(13, 9), "FIK,13,9");
    EXPECT_EQ(TA::driver(0), "DD,0");
    EXPECT_EQ(TA::giveM(10, 11, "z12"), "GM,10,11,z12");
    EXPECT_EQ(TA::giveR("z10", 4), "GR,z10,4,0,0");
    EXPECT_EQ(TA::cureD(9, 10, 1, 0), "CD,9,10,1,0");
    EXPECT_EQ(TA::put("a7", 3), "P,a7,3");
    EXPECT_EQ(TA::voice(5), "V,5");
}

TEST(TurnActionGrammar, FieldsTheReceiverReads) {
    auto am = TA::parse("am,99,n");
    ASSERT_TRUE(am);
    EXPECT_EQ(am->number, 99u);
    EXPECT_FALSE(am->quickStart);

    // A "|" and "," in the deck name arrive whole in the look (the scarf joins the name again).
    auto ac = TA::parse("ac|a1,c3|2,1,3,12,Bad|Boys, Inc");
    ASSERT_TRUE(ac);
    EXPECT_EQ(ac->hand, (std::vector<std::string>{"a1", "c3"}));
    EXPECT_EQ(ac->look, (std::vector<std::string>{"2", "1", "3", "12", "Bad|Boys", " Inc"}));

    auto empty = TA::parse("endTurn,");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->hand.empty());

    auto cd = TA::parse("CD,9,10,0,1");
    ASSERT_TRUE(cd);
    EXPECT_EQ(cd->from, 9u);
    EXPECT_EQ(cd->to, 10u);
    EXPECT_EQ(cd->addHealth, 1);

    // The longer prefix is its own form: "MADD" is no move, "FIK" no plain attack, "GW" no gift.
    EXPECT_EQ(TA::parse("MADD,5")->form, Form::MoraleAdd);
    EXPECT_EQ(TA::parse("FIK,1,2")->form, Form::FightKill);
    EXPECT_EQ(TA::parse("GW,w1,2")->form, Form::GiveWeapon);
    EXPECT_EQ(TA::parse("CD,1,2,1,0")->form, Form::CureD);
}

TEST(TurnActionGrammar, RefusesWhatNoWriterSends) {
    const std::string huge(5000, 'M');
    for (const char* text : {
             "",              // nothing
             "x",             // no form
             "m,1,2",         // forms are case-sensitive
             "am,55,y",       // not a proposal
             "am,66,maybe",   // answer y or n
             "am,6",          // cut short
             "ac|a1",         // no look
             "ac|a1|1,2,3",   // three colours
             "ac|a1|1,x,3,4,N",  // a colour that is no number
             "ac|a1,a2,a3,a4,a5,a6,a7,a8|1,1,1,1,N",  // eight cards
             "ac|../x|1,1,1,1,N",  // no card id
             "endTurn",       // no hand list
             "endTurn,a1,bigis/a1",  // a hand entry that is no card id
             "addCard",       // no count
             "addCard5",      // count 0-4
             "addCard12",     // one digit
             "giveUp,",       // whole texts only
             "trashy",
             "STEAL,14",      // too few fields
             "STEAL,14,9,1",  // too many
             "MADD,100",      // morale points 0-99
             "MADD,-1",
             "FIK,16,9",      // field out of range
             "FF,-1,3",
             "F,01,3",        // no leading zeros
             "F,1,3 ",
             "F,1,,3",
             "F,99999999999999999999,3",
             "DD,5",          // not a row
             "DD,16",
             "GM,10,11,w12",  // b9 hands w13, z12 or w1-w11 only
             "GM,10,11,a1",
             "GR,z11,4,0,0",  // only z10 takes this form
             "GR,z10,4,1,0",  // z10 adds nothing
             "GW,w12,8",      // e10 arms with w1-w11
             "GW,z1,8",
             "CD,9,10,1,1",   // one point, to attack or health
             "CD,9,10,0,0",
             "CD,9,10,2,-1",
             "P,w1,12",       // weapons are given, not put
             "P,z2,12",       // z2 is given
             "P,minis/a1,12", // a card id, never a path
             "P,a1,12,3",
             "G,a1,3",        // characters are put
             "G,z10,3",       // z10 travels as GR
             "G,z14,3",
             "V,0",           // messages 1-18 and 21-37
             "V,19",
             "V,20",
             "V,38",
             "M,9,5#2=M,1,2", // the transport's separators never appear
             "M,9=5",
             "P,a1\n,3",
         }) {
        std::string why;
        EXPECT_FALSE(TA::parse(text, &why)) << '"' << text << '"';
        EXPECT_FALSE(why.empty()) << text;
    }
    EXPECT_FALSE(TA::parse(huge));
    EXPECT_FALSE(TA::parse("M,1,2" + std::string(2000, ' ')));
}

TEST(TurnActionGrammar, CardKindsOfEachForm) {
    for (const char* id : {"a1", "e9", "z1", "z7", "z8", "z9", "z11", "z16"}) EXPECT_TRUE(TA::isPutCard(id)) << id;
    for (const char* id : {"w1", "z2", "z10", "z14", "z19"}) EXPECT_FALSE(TA::isPutCard(id)) << id;
    for (const char* id : {"w1", "w13", "w14", "z2", "z3", "z12", "z13", "z17", "z19"}) EXPECT_TRUE(TA::isGiveCard(id)) << id;
    for (const char* id : {"a1", "z1", "z10", "z14"}) EXPECT_FALSE(TA::isGiveCard(id)) << id;
    EXPECT_TRUE(TA::isArmsWeapon("w11"));
    EXPECT_FALSE(TA::isArmsWeapon("w12"));
    EXPECT_FALSE(TA::isArmsWeapon("w011"));
}

TEST(TurnActionGrammar, PausesAfterEachForm) {
    struct Row { const char* text; double pause; };
    for (const Row& r : {Row{"am,33,y", 1.1}, Row{"addCard2", 1.1}, Row{"giveUp", 1}, Row{"STEAL,1,2", 1.8},
                         Row{"MADD,3", 0.5}, Row{"FIK,1,2", 3.2}, Row{"FF,1,2", 1.5}, Row{"DD,4", 3.7},
                         Row{"GM,1,2,w13", 2.2}, Row{"GR,z10,2,0,0", 1.8}, Row{"GW,w3,2", 0.2},
                         Row{"CD,1,2,1,0", 2.1}, Row{"P,e3,9", 3.5}, Row{"P,e4,9", 1.4}, Row{"M,1,2", 1.2},
                         Row{"F,1,2", 2.1}, Row{"C,1,2", 2.1}, Row{"G,w1,2", 2.1}, Row{"V,3", 1.5}}) {
        auto a = TA::parse(r.text);
        ASSERT_TRUE(a) << r.text;
        EXPECT_DOUBLE_EQ(TA::pause(*a), r.pause) << r.text;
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
    TA::Replay replay(const std::string& text) { return TA::replay(g(), text); }

    BattleClient b;
};

TEST_F(Receiver, MovesTheMirroredFields) {
    auto p = put("a1", 6, true);  // the sender's field 9
    auto r = replay(TA::move(9, 5));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r.pause, 1.2);
    EXPECT_EQ(p->field_mc, g().fields_array[10].get());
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
    EXPECT_FALSE(TA::replay(game, "MADD,5"));   // before "am" and "ac": dropped
    EXPECT_FALSE(TA::replay(game, "addCard3"));
    EXPECT_EQ(kvtest::gameState(game), before);
    EXPECT_TRUE(TA::replay(game, "am,66,y"));
    EXPECT_EQ(game.proposeEnemyMorale, 66u);
    EXPECT_TRUE(game.isEnemyQS);
    EXPECT_FALSE(TA::replay(game, "addCard3"));  // still no "ac"
    EXPECT_TRUE(TA::replay(game, "ac|a1,a3,a6|2,1,1,2,Wrogowie"));
    EXPECT_TRUE(fresh.gc().isEnemyAC);
    EXPECT_EQ(game.cardsEnemySID_array, (std::vector<std::string>{"a1", "a3", "a6"}));
    EXPECT_EQ(fresh.gc().enemySzalik_array, (std::vector<std::string>{"2", "1", "1", "2", "Wrogowie"}));
    EXPECT_EQ(game.enemyActionsRefused, 3u);
}

TEST_F(Receiver, UnreadableProposalEndsTheWaitForIt) {
    BattleClient fresh(BattleSetup{.myTurn = false});
    fresh.openDuel();
    EXPECT_FALSE(TA::replay(fresh.game(), "am,50,y"));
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
        EXPECT_DOUBLE_EQ(r.pause, TA::kRefusedPause) << text;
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
                g().fields_array[f]->mini_mc.reset();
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
                g().fields_array[f]->mini_mc.reset();
            }
    }
}

}  // namespace
