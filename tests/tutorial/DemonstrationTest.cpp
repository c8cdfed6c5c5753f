// The demonstrations: the cards and the tapped deck-editor tiles of step 2, the points bar and the
// scripted attack of step 4.
#include "tutorial/TutorialFixture.hpp"

#include "battle/McPoints.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McMini.hpp"

using kvtest::TutorialFixture;
using State = McTutorial::State;

namespace {

// Starts step nr at once (its pictures already loaded) and runs to the start of its narration.
void playFromNarration(TutorialFixture& f, unsigned nr) {
    f.reachMenuOf(nr);
    f.press(*f.tut().mcBtnRepeat);
    ASSERT_EQ(f.tut().state(), State::StepPlaying);
    f.advance(1.2);
}

// 0: no badge, 1 or 2: the copies shown.
int copies(const McMini& tile) { return tile.mcCounter->visible() ? tile.mcCounter->currentFrame() : 0; }

class Demonstration : public ::testing::TestWithParam<const char*> {
protected:
    bool polish() const { return std::string(GetParam()) == "pl"; }
    double lt(double pl, double en) const { return polish() ? pl : en; }
};

TEST_P(Demonstration, TheFingerTapsTwoTilesToTwoCopiesEach) {
    TutorialFixture f({GetParam()});
    playFromNarration(f, 2);
    McTutorial& t = f.tut();
    ASSERT_EQ(t.tiles().size(), 4u);
    // The finger reaches the first tile at 32.5 / 30.5 s and the second at 36 / 34 s.
    struct Row {
        double at;  // Polish time; English is 2 s earlier
        int first, second;
    };
    const Row rows[] = {{32.6, 0, 0}, {32.8, 1, 0}, {34.3, 2, 0}, {36.4, 2, 0}, {36.6, 2, 1}, {38.1, 2, 2}, {42, 2, 2}};
    double now = 0;
    for (const Row& r : rows) {
        const double at = lt(r.at, r.at - 2);
        f.advance(at - now);
        now = at;
        SCOPED_TRACE("at " + std::to_string(at));
        ASSERT_EQ(t.state(), State::StepPlaying);
        ASSERT_EQ(t.tiles().size(), 4u);
        EXPECT_EQ(copies(*t.tiles()[0]), r.first);
        EXPECT_EQ(copies(*t.tiles()[1]), r.second);
        EXPECT_EQ(copies(*t.tiles()[2]), 0);
        EXPECT_EQ(copies(*t.tiles()[3]), 0);
        if (r.at == 32.8) {
            // the ring of the first tap at the fingertip, growing
            EXPECT_DOUBLE_EQ(t.mcTouchO->x(), 86 + 47);
            EXPECT_DOUBLE_EQ(t.mcTouchO->y(), 190 + 25);
            EXPECT_GT(t.mcTouchO->alpha(), 0.0);
        }
    }
    EXPECT_EQ(f.client->plays("sfx/builtin/aSelect.sfx"), 4);
    // the locked tiles show their lock
    EXPECT_TRUE(t.tiles()[2]->mcLock->visible());
    EXPECT_TRUE(t.tiles()[3]->mcLock->visible());
}

TEST_P(Demonstration, RepeatingStepTwoBuildsItAgainFromItsStartValues) {
    TutorialFixture f({GetParam()});
    playFromNarration(f, 2);
    McTutorial& t = f.tut();
    f.advance(lt(37, 35));
    const McMini* firstTile = t.tiles()[0].get();
    t.backPress();
    EXPECT_EQ(t.liveFigures(), 0u);
    f.press(*t.mcBtnRepeat);
    EXPECT_EQ(t.liveFigures(), 4u);
    EXPECT_NE(t.tiles()[0].get(), firstTile);
    EXPECT_EQ(copies(*t.tiles()[0]), 0);
    for (McExtImg* c : {t.imgKarta1.get(), t.imgKarta2.get(), t.imgKarta3.get()}) {
        EXPECT_DOUBLE_EQ(c->x(), 800);
        EXPECT_DOUBLE_EQ(c->rotation(), 0);
    }
    EXPECT_DOUBLE_EQ(t.imgFinger->alpha(), 0);
    EXPECT_DOUBLE_EQ(t.imgRoziruva->y(), f.main().yBottom);  // the narrator below the screen
    f.advance(1.2);
    EXPECT_DOUBLE_EQ(t.imgFinger->x(), 384);
    EXPECT_DOUBLE_EQ(t.imgFinger->y(), 300);
    EXPECT_DOUBLE_EQ(t.imgFinger->scaleX(), 1);
}

TEST_P(Demonstration, StepFourCountsPointsAndPlaysTheAttack) {
    TutorialFixture f({GetParam()});
    playFromNarration(f, 4);
    McTutorial& t = f.tut();
    McPoints& bar = *t.mcPointsTutorial;
    auto reads = [&](unsigned p) { return bar.points == p && bar.pointsTurn == p; };
    double now = 0;
    auto to = [&](double at) {
        f.advance(at - now);
        now = at;
    };
    to(0.1);
    EXPECT_TRUE(reads(1));
    EXPECT_FALSE(bar.visible());
    to(0.6);
    EXPECT_TRUE(bar.visible());
    to(2.9);
    EXPECT_TRUE(reads(1));
    to(3.1);
    EXPECT_TRUE(reads(2));
    to(5.1);
    EXPECT_TRUE(reads(3));
    ASSERT_EQ(t.pieces().size(), 2u);
    EXPECT_EQ(t.liveFigures(), 2u);
    const double a = lt(38, 39);  // the finger arrives on the own piece
    to(a + 0.6);
    EXPECT_TRUE(t.arrow_mc->visible());
    EXPECT_EQ(t.arrow_mc->colorNow, "gray");
    EXPECT_FALSE(t.imgFrameRedFull->visible());
    to(a + 2.3);
    EXPECT_EQ(t.arrow_mc->colorNow, "red");
    int segments = 0;
    for (int k = 1; k <= McArrow::kSegments; ++k) segments += t.arrow_mc->segment(k)->visible() ? 1 : 0;
    EXPECT_GE(segments, 2);  // aimed at the finger on its way to the enemy
    EXPECT_EQ(t.arrow_mc->parent(), &t);
    EXPECT_TRUE(t.imgFrameRedFull->visible());
    EXPECT_FALSE(t.imgFrameRed->visible());
    to(a + 4.6);  // the attack
    EXPECT_FALSE(t.arrow_mc->visible());
    EXPECT_FALSE(t.imgFrameRedFull->visible());
    EXPECT_FALSE(t.imgFramesBlue->visible());
    EXPECT_EQ(t.enemy_txt->text(), "99");
    to(a + 7.6);
    EXPECT_EQ(t.enemy_txt->text(), "98");
    EXPECT_TRUE(reads(3));  // never more than three
    to(TutorialScript::step(4, t.lng()).end + 0.1);
    EXPECT_EQ(t.state(), State::StepMenu);
    EXPECT_EQ(t.enemy_txt->text(), "99");
    EXPECT_EQ(t.liveFigures(), 0u);
    EXPECT_FALSE(bar.visible());
    EXPECT_DOUBLE_EQ(t.mcMorale->getChildByName("mcTxt")->alpha(), 1);
}

TEST_P(Demonstration, SkippingTheAttackLeavesNoRedAndNinetyNine) {
    const double a = lt(38, 39) + 1.2;  // the finger's arrival, from the step's start
    struct Case {
        const char* name;
        double skipAt;
    };
    const Case cases[] = {{"between the arrival and red", a + 1.0},
                          {"after the attack, before 98", a + 5.0},
                          {"after 98", a + 8.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialFixture f({GetParam()});
        f.reachMenuOf(4);
        McTutorial& t = f.tut();
        f.press(*t.mcBtnRepeat);
        f.advance(c.skipAt);
        t.backPress();
        f.advance(10);
        EXPECT_FALSE(t.arrow_mc->visible());
        EXPECT_FALSE(t.imgFrameRedFull->visible());
        EXPECT_EQ(t.enemy_txt->text(), "99");
        EXPECT_TRUE(f.nothingPending());
        // the next showing of the morale clip, in step 3, reads 99 as well
        f.press(*t.mcBtnPrev);
        f.advance(1.2 + 12);
        EXPECT_TRUE(t.mcMorale->visible());
        EXPECT_EQ(t.enemy_txt->text(), "99");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Demonstration, ::testing::Values("pl", "en"));

TEST(DemonstrationMorale, StepFourPlacesTheMoraleClipWhenStepThreeNeverRan) {
    TutorialFixture f({"pl", true});
    f.reachMenuOf(2);
    McTutorial& t = f.tut();
    f.press(*t.mcBtnNext);  // step 3 asked for and left before its pictures arrive
    t.backPress();
    f.deliverAll();         // they arrive over the menu: step 3 never starts
    ASSERT_EQ(t.state(), State::StepMenu);
    f.press(*t.mcBtnNext);
    f.deliverAll();
    ASSERT_EQ(t.state(), State::StepPlaying);
    ASSERT_EQ(t.step, 4u);
    EXPECT_DOUBLE_EQ(t.mcMorale->y(), t.imgPoleBitwy->y() + 365);
    EXPECT_DOUBLE_EQ(t.mcMorale->getChildByName("mcTxt")->alpha(), 0);
}

}  // namespace
