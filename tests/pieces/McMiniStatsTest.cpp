// The piece's numbers: effective attack by action state, the 99 cap, damage floors, the hit
// marker, e5 and e9, the tints, and the achievements of big values.
#include "PieceFixture.hpp"

#include <gtest/gtest.h>

using kvtest::PieceClient;

TEST(McMiniStats, EffectiveAttackByActionStateModifiedAttackAndTemp) {
    PieceClient c;
    auto p = c.put("c3", 9);
    struct Case {
        unsigned state;
        int modAttack;
        bool temp;
        unsigned tempValue;
        unsigned attack;
        const char* modShown;
    } cases[] = {
        {0, 5, false, 0, 5, ""},     {1, 5, false, 0, 3, "5"},   {1, 3, false, 0, 2, "3"},
        {1, 1, false, 0, 1, ""},    {1, 0, false, 0, 0, ""},    {2, 5, false, 0, 5, ""},
        {3, 5, false, 0, 5, ""},     {4, 5, false, 0, 3, "5"},   {5, 5, false, 0, 5, ""},
        {6, 4, false, 0, 2, "4"},    {7, 7, false, 0, 4, "7"},
        // a "temp" attack is used in 0, 2, 3, 5 and 7; in 1, 4 and 6 the halved value stays
        {0, 2, true, 9, 9, "2"},     {2, 2, true, 9, 9, "2"},    {3, 2, true, 9, 9, "2"},
        {5, 2, true, 9, 9, "2"},     {7, 2, true, 9, 9, "2"},    {1, 5, true, 9, 3, "5"},
        {4, 5, true, 9, 3, "5"},     {6, 5, true, 9, 3, "5"},
        // the cap: shown values stop at 99 while the modified value keeps counting
        {0, 120, false, 0, 99, "120"}, {1, 250, false, 0, 99, "250"}, {1, 198, false, 0, 99, "198"},
        {7, 2, true, 140, 99, "2"},
    };
    for (const auto& k : cases) {
        p->actionCount = k.state;
        p->modAttack = k.modAttack;
        p->updateParams(k.temp ? "temp" : "", k.tempValue);
        EXPECT_EQ(p->attack(), k.attack) << "state " << k.state << " mod " << k.modAttack << " temp " << k.temp;
        EXPECT_EQ(p->a_txt->text(), std::to_string(k.attack));
        EXPECT_EQ(p->aM_txt->text(), k.modShown) << "state " << k.state << " mod " << k.modAttack;
        EXPECT_EQ(p->mcBgs->currentFrame(), std::string(k.modShown).empty() ? 1 : 2);
    }
    // the next call without "temp" shows the normal value again
    p->actionCount = 0;
    p->modAttack = 3;
    p->updateParams("temp", 8);
    EXPECT_EQ(p->attack(), 8u);
    p->updateParams();
    EXPECT_EQ(p->attack(), 3u);
    EXPECT_EQ(p->aM_txt->text(), "");
}

TEST(McMiniStats, HealthCapsAt99WhileTheModifiedValueKeepsCounting) {
    PieceClient c;
    auto p = c.put("c3", 9);
    p->updateParams("", 0, "add", 117);
    EXPECT_EQ(p->modHealth, 120);
    EXPECT_EQ(p->health(), 99u);
    EXPECT_EQ(p->h_txt->text(), "99");
    p->updateParams("", 0, "sub", 30);
    EXPECT_EQ(p->health(), 90u);
}

TEST(McMiniStats, DamageFloorsAndTheHitMarker) {
    PieceClient c;
    struct Case {
        const char* id;
        const char* aType;
        unsigned a;
        const char* hType;
        unsigned h;
        int modAttack, modHealth;
        bool marker;
    } cases[] = {
        {"a6", "sub", 5, "", 0, 0, 3, false},          // attack never below 0
        {"a6", "", 0, "subNoHit", 7, 1, 1, false},     // never below 1, no marker
        {"a6", "", 0, "sub", 0, 1, 3, false},          // no damage, no marker
        {"a6", "", 0, "sub", 2, 1, 1, true},
        {"e5", "", 0, "sub", 0, 2, 5, false},          // 0 damage gives e5 nothing
        {"e5", "", 0, "sub", 2, 4, 3, true},           // a hit gives e5 two attack
        {"e5", "", 0, "subNoHit", 2, 2, 3, false},
        {"c3", "add", 2, "add", 4, 5, 7, false},
    };
    unsigned field = 0;
    for (const auto& k : cases) {
        auto p = c.put(k.id, 8 + field++ % 8);
        if (std::string(k.id) == "e5") {  // make the starting values plain to read
            p->modAttack = 2;
            p->modHealth = 5;
            p->updateParams();
        }
        p->updateParams(k.aType, k.a, k.hType, k.h);
        EXPECT_EQ(p->modAttack, k.modAttack) << k.id << " " << k.aType << k.a << " " << k.hType << k.h;
        EXPECT_EQ(p->modHealth, k.modHealth) << k.id << " " << k.aType << k.a << " " << k.hType << k.h;
        EXPECT_EQ(p->mcHit->visible(), k.marker) << k.id << " " << k.hType << k.h;
        if (k.marker) {
            EXPECT_EQ(p->hit_txt->text(), "-" + std::to_string(k.h));
        }
        EXPECT_FALSE(p->isDeath);
        p->field_mc()->vacate(McField::Slot::Piece);
        p->unloadMini();
    }
}

TEST(McMiniStats, TheHitMarkerFadesAfterASecond) {
    PieceClient c;
    auto p = c.put("c3", 9);
    p->updateParams("", 0, "sub", 1);
    ASSERT_TRUE(p->mcHit->visible());
    EXPECT_EQ(p->mcHit->alpha(), 1);
    c.client.advance(1.0);
    EXPECT_EQ(p->mcHit->alpha(), 1);
    c.client.advance(0.25);
    EXPECT_GT(p->mcHit->alpha(), 0.0);
    EXPECT_LT(p->mcHit->alpha(), 1.0);
    c.client.advance(0.3);
    EXPECT_FALSE(p->mcHit->visible());
    // a second hit while the first still fades starts the marker over
    p->updateParams("", 0, "sub", 1);
    c.client.advance(1.2);
    p->updateParams("", 0, "sub", 1);
    c.client.advance(0.9);
    EXPECT_TRUE(p->mcHit->visible());
    EXPECT_EQ(p->mcHit->alpha(), 1);
}

TEST(McMiniStats, AnE9HitForDamageExplodesWithItsValuesUnchanged) {
    PieceClient c;
    auto p = c.put("e9", 6, true);
    c.complete("minis/e9e.rys");
    const int mh = p->modHealth, ma = p->modAttack;
    c.field(6).setFrame("fight");
    p->updateParams("", 0, "sub", 2);
    EXPECT_TRUE(p->isDeath);
    EXPECT_EQ(p->modHealth, mh);
    EXPECT_EQ(p->modAttack, ma);
    EXPECT_EQ(p->actionCount, 2u);
    EXPECT_EQ(c.field(6).frameName(), "hide");
    EXPECT_TRUE(p->mcHit->visible());
    c.client.advance(3);
    EXPECT_FALSE(p->mcRip->visible()) << "an e9 has no gravestone";
    // its explosion, not the hit, counts the loss: once, its level
    EXPECT_EQ(c.game().moraleEnemy_mc->morale, 61);
    EXPECT_EQ(c.main().gr_mc->kill, 1u);
    // a dead piece ignores further changes
    p->updateParams("", 0, "sub", 9);
    EXPECT_EQ(p->modHealth, mh);
}

TEST(McMiniStats, NumberTints) {
    PieceClient c;
    auto p = c.put("c3", 9);  // 3 / 3
    EXPECT_EQ(p->a_txt->format().color, McMini::kPlainTint);
    p->updateParams("add", 2);
    EXPECT_EQ(p->a_txt->format().color, McMini::kRaisedTint);
    p->updateParams("sub", 4);
    EXPECT_EQ(p->a_txt->format().color, McMini::kLoweredTint);
    p->updateParams("add", 2, "sub", 1);
    EXPECT_EQ(p->a_txt->format().color, McMini::kPlainTint);
    EXPECT_EQ(p->h_txt->format().color, McMini::kLoweredTint);
    // a halved attack reads lower than the modified value
    p->actionCount = 1;
    p->updateParams();
    EXPECT_EQ(p->a_txt->format().color, McMini::kLoweredTint);
}

TEST(McMiniStats, AFreshD1ReadsPlainWithItsOwnW2) {
    PieceClient c;
    auto p = c.put("d1", 9);
    ASSERT_EQ(p->sIdWeapon, "w2");
    EXPECT_EQ(p->a_txt->format().color, McMini::kPlainTint);
    EXPECT_EQ(p->h_txt->format().color, McMini::kPlainTint);
    p->updateParams("sub", 1);
    EXPECT_EQ(p->a_txt->format().color, McMini::kLoweredTint);  // a real loss still shows
    p->updateParams("add", 1);
    EXPECT_EQ(p->a_txt->format().color, McMini::kPlainTint);
    // once its own w2 is gone, a weapon given later counts as for any piece
    p->sIdWeapon = "";
    p->updateParams();
    p->sIdWeapon = "w2";
    p->updateParams();
    EXPECT_EQ(p->a_txt->format().color, McMini::kLoweredTint);  // w2's attack not added
}

TEST(McMiniStats, BeforeItsPortraitAPieceShowsItsNumbersAndOnlyItsThrowMarks) {
    struct Case { const char* id; unsigned w2Marks, w9Marks; bool numbers; } cases[] = {
        {"c3", 0, 0, true}, {"d1", 1, 0, true}, {"w2", 0, 0, false}, {"z7", 0, 0, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.id);
        PieceClient c;  // pictures wait for the test: no portrait arrives
        auto p = c.put(k.id, 9);
        ASSERT_FALSE(p->hasPortrait());
        unsigned w2 = 0, w9 = 0;
        for (unsigned i = 0; i < 3; ++i) {
            w2 += p->mcK[i]->visible();
            w9 += p->mcA[i]->visible();
        }
        EXPECT_EQ(w2, k.w2Marks);
        EXPECT_EQ(w9, k.w9Marks);
        EXPECT_EQ(p->a_txt->visible(), k.numbers);
        EXPECT_EQ(p->h_txt->visible(), k.numbers);
        if (k.numbers) EXPECT_EQ(p->a_txt->text(), std::to_string(c.main().appXML->getCardAttack(k.id)));
    }
}

TEST(McMiniStats, BigValuesOfOwnPiecesUnlockTheirAchievements) {
    PieceClient c;
    auto own = c.put("c3", 9);
    auto foe = c.put("c3", 5, true);
    foe->updateParams("add", 40, "add", 40);
    EXPECT_EQ(c.unlocks("nieMaLipy"), 0u);
    EXPECT_EQ(c.unlocks("okazZdrowia"), 0u);
    own->updateParams("add", 26);
    EXPECT_EQ(c.unlocks("nieMaLipy"), 0u);
    own->updateParams("add", 1, "add", 27);
    EXPECT_EQ(c.unlocks("nieMaLipy"), 1u);
    EXPECT_EQ(c.unlocks("okazZdrowia"), 1u);
}
