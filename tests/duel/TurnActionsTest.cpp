// The turn-action grammar: every form written and read back, and the texts it refuses.
#include "duel/TurnActions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

}  // namespace
