// Death of a piece: the game state changes at the killing hit, once, whatever the portrait does;
// the gravestone, the knock-out voice and the removal follow on the picture.
#include "PieceFixture.hpp"

#include <gtest/gtest.h>

#include <functional>

using kvtest::PieceClient;

namespace {

// Says when, relative to the killing hit, the test answers the piece's picture request: before it,
// 0.2 s after it, once the piece has already been removed, with a failure, or not at all.
enum class Portrait { InBefore, ArrivesLate, ArrivesAfterRemoval, Fails, Never };

const char* name(Portrait p) {
    switch (p) {
        case Portrait::InBefore: return "in before";
        case Portrait::ArrivesLate: return "arrives late";
        case Portrait::ArrivesAfterRemoval: return "arrives after removal";
        case Portrait::Fails: return "fails";
        case Portrait::Never: return "never";
    }
    return "";
}

}  // namespace

// Runs ten combinations, two sides by five portrait timings, each on a fresh PieceClient, so
// morale and counters start over and the same expectations apply to all timings.
TEST(McMiniDeath, AppliedAtTheKillingHitOnceWhateverThePortraitDoes) {
    for (bool enemy : {false, true}) {
        for (Portrait how : {Portrait::InBefore, Portrait::ArrivesLate, Portrait::ArrivesAfterRemoval,
                             Portrait::Fails, Portrait::Never}) {
            SCOPED_TRACE(std::string(enemy ? "opponent's" : "own") + " piece, portrait " + name(how));
            PieceClient c;
            const std::string path = enemy ? "minis/c3e.rys" : "minis/c3.rys";
            auto p = c.put("c3", 9, enemy);
            if (how == Portrait::InBefore) {
                ASSERT_TRUE(c.complete(path));
            }
            // Lighting the field first gives the later check for "hide" something to prove: the
            // death itself has to put the highlight out.
            c.field(9).setFrame("fightActive");
            // c3 starts with 3 health, so a hit of 5 kills it. No time is advanced before the next
            // checks, which therefore see what this call did by itself.
            p->updateParams("", 0, "sub", 5);

            // at once: the field is free and unlit, the side has lost the piece's level
            EXPECT_TRUE(p->isDeath);
            EXPECT_EQ(c.field(9).mini_mc, nullptr);
            EXPECT_EQ(c.field(9).frameName(), "hide");
            // Own and opponent's losses go to different morale counters. Both start at 66 and c3
            // costs 3, so the losing side reads 63 while the other must stay at 66.
            McMorale& lost = enemy ? *c.game().moraleEnemy_mc : *c.game().morale_mc;
            McMorale& kept = enemy ? *c.game().morale_mc : *c.game().moraleEnemy_mc;
            EXPECT_EQ(lost.morale, 63);
            EXPECT_EQ(kept.morale, 66);
            EXPECT_EQ(c.main().gr_mc->kill, enemy ? 1u : 0u);
            EXPECT_EQ(c.main().gr_mc->dead, enemy ? 0u : 1u);
            EXPECT_EQ(c.unlocks("pierwszaKrew"), enemy ? 1u : 0u);

            if (how == Portrait::ArrivesLate) {
                c.client.advance(0.2);
                ASSERT_TRUE(c.complete(path));
            }
            if (how == Portrait::Fails) {
                ASSERT_TRUE(c.pictures().fail(path));
            }
            // Three seconds have to cover the wait for a withheld portrait as well as the
            // two-second exit, since the Never case has no picture to start it sooner.
            c.client.advance(3.0);
            if (how == Portrait::ArrivesAfterRemoval) {
                ASSERT_TRUE(c.complete(path));
            }

            // the picture followed: gravestone shown, one knock-out voice, the piece removed
            EXPECT_TRUE(p->isDeathShown());
            EXPECT_TRUE(p->isUnloading);
            EXPECT_EQ(p->parent(), nullptr);
            EXPECT_EQ(c.soundLoadsOf("sfx/cards/2/c3e1.sfx"), 1u);
            EXPECT_LE(p->snapshotCount(), 2u);

            // nothing counts twice: further changes of the dead piece do nothing
            p->updateParams("", 0, "sub", 5);
            p->setHealth(0);
            c.client.advance(3.0);
            EXPECT_EQ(lost.morale, 63);
            // The sum is 1 for either side, 1 + 0 for a foe and 0 + 1 for an own piece, so a
            // second count in either place would show.
            EXPECT_EQ(c.main().gr_mc->kill + c.main().gr_mc->dead, 1u);
            EXPECT_EQ(c.unlocks("pierwszaKrew"), enemy ? 1u : 0u);
            EXPECT_EQ(c.soundLoadsOf("sfx/cards/2/c3e1.sfx"), 1u);
        }
    }
}

TEST(McMiniDeath, TheGravestoneRisesAndThePieceLeavesAfterTwoSeconds) {
    PieceClient c;
    auto p = c.put("c3", 9);
    ASSERT_TRUE(c.complete("minis/c3.rys"));
    p->updateParams("", 0, "sub", 3);
    ASSERT_TRUE(p->mcRip->visible());
    // The snapshot spans y from -75 to 75, so the stone starts at the piece's lower edge. It is
    // still there after 0.5 s and has reached -57 at 1.0 s.
    EXPECT_EQ(p->mcRip->y(), 75);
    c.client.advance(0.5);
    EXPECT_EQ(p->mcRip->y(), 75);
    c.client.advance(0.5);
    EXPECT_EQ(p->mcRip->y(), -57);
    EXPECT_GT(p->snapshot()->blur(), 0.0);
    EXPECT_EQ(p->alpha(), 1);
    c.client.advance(0.85);
    EXPECT_GT(p->alpha(), 0.0);
    EXPECT_LT(p->alpha(), 1.0);
    EXPECT_FALSE(p->isUnloading);
    c.client.advance(0.3);
    EXPECT_TRUE(p->isUnloading);
    EXPECT_EQ(p->parent(), nullptr);
}

TEST(McMiniDeath, AWithheldPortraitDelaysThePictureOnlyBriefly) {
    PieceClient c;
    auto p = c.put("c3", 9);
    p->updateParams("", 0, "sub", 3);
    EXPECT_FALSE(p->isDeathShown());
    // Steps just past the longest wait, after which the death is drawn without a portrait and
    // costs one snapshot.
    c.client.advance(McMini::kDeathPortraitWait + 0.01);
    EXPECT_TRUE(p->isDeathShown());
    EXPECT_EQ(p->snapshotCount(), 1u);
    c.client.advance(2.2);
    EXPECT_TRUE(p->isUnloading);
    // the portrait that finally comes is dropped
    EXPECT_TRUE(c.complete("minis/c3.rys"));
    EXPECT_EQ(p->snapshotCount(), 1u);
    EXPECT_FALSE(p->hasPortrait());
}

TEST(McMiniDeath, InTheTutorialNothingIsCountedOrHeard) {
    PieceClient c;
    c.main().tutorial_mc->setVisible(true);
    auto foe = std::make_shared<McMini>(c.main(), "a6", McMini::kModeTutorialEnemy);
    c.main().tutorial_mc->addChild(foe);
    c.complete("minis/a6e.rys");
    foe->updateParams("", 0, "sub", 9);
    c.client.advance(3);
    EXPECT_TRUE(foe->isDeathShown());
    EXPECT_TRUE(foe->isUnloading);
    EXPECT_EQ(c.game().moraleEnemy_mc->morale, 66);
    EXPECT_EQ(c.main().gr_mc->kill, 0u);
    EXPECT_EQ(c.unlocks("pierwszaKrew"), 0u);
    // Either of these two voice files would break the silence, so their load counts are added and
    // the sum has to be zero.
    EXPECT_EQ(c.soundLoadsOf("sfx/cards/2/a6e1.sfx") + c.soundLoadsOf("sfx/cards/2/a6e2.sfx"), 0u);
}

// Only a piece that stood on the board costs its side: one of the duel's modes that never stood on
// a field dies all the same, but nothing is lost or counted.
TEST(McMiniDeath, APieceOffTheBoardCostsNothing) {
    PieceClient c;
    auto loose = std::make_shared<McMini>(c.main(), "c3", McMini::kModeEnemy);
    c.game().addChild(loose);
    loose->updateParams("", 0, "sub", 9);
    EXPECT_TRUE(loose->isDeath);
    EXPECT_EQ(c.game().moraleEnemy_mc->morale, 66);
    EXPECT_EQ(c.main().gr_mc->kill, 0u);
    EXPECT_EQ(c.unlocks("pierwszaKrew"), 0u);
}

TEST(McMiniDeath, DeckEditorTilesAndNonCharactersNeverDie) {
    PieceClient c;
    auto tile = std::make_shared<McMini>(c.main(), "c3", McMini::kModeEditor);
    tile->updateParams("", 0, "sub", 9);
    auto trap = std::make_shared<McMini>(c.main(), "z7", McMini::kModeEnemy);
    // Zero health alone must not kill a trap: z7 is not a character, and death is reserved for
    // characters.
    trap->setHealth(0);
    EXPECT_FALSE(trap->isDeath);
    c.client.advance(3);
    EXPECT_EQ(c.game().morale_mc->morale, 66);
    EXPECT_EQ(c.game().moraleEnemy_mc->morale, 66);
    EXPECT_FALSE(tile->isUnloading);
    EXPECT_FALSE(tile->mcRip->visible());
}

TEST(McMiniDeath, RemovalAfterTheBattleEndedClearsTheHighlightsAndTheArrow) {
    PieceClient c;
    auto p = c.put("c3", 9);
    // Field 3 is not the piece's own field 9, so its return to "hide" shows that the removal
    // clears highlights elsewhere on the board when isGameOver is set.
    c.field(3).setFrame("fight");
    c.game().arrow_mc->show(100, 100);
    c.game().isGameOver = true;
    p->unloadMini();
    EXPECT_EQ(c.field(3).frameName(), "hide");
    EXPECT_FALSE(c.game().arrow_mc->visible());
    // a second removal does nothing
    c.game().arrow_mc->setVisible(true);
    // The arrow was made visible by hand because a repeated clearing would hide it again; still
    // visible means the second call had no effect.
    p->unloadMini();
    EXPECT_TRUE(c.game().arrow_mc->visible());
}
