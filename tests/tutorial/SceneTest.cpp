// The scenes of steps 1, 3 and 5: the narrator, the cloud and the page following each other, the
// points panel of step 3, and a repeat starting from the scene's start values.
#include "tutorial/TutorialFixture.hpp"

using kvtest::TutorialFixture;
using State = McTutorial::State;

namespace {

class Scene : public ::testing::TestWithParam<const char*> {
protected:
    bool polish() const { return std::string(GetParam()) == "pl"; }
    double lt(double pl, double en) const { return polish() ? pl : en; }
    // Step nr started at once from its menu; the clock then stands at the start of its narration.
    McTutorial& play(TutorialFixture& f, unsigned nr) {
        f.reachMenuOf(nr);
        f.press(*f.tut().mcBtnRepeat);
        EXPECT_EQ(f.tut().state(), State::StepPlaying);
        f.advance(nr == 1 ? 1.6 : 1.2);
        return f.tut();
    }
    void expectCloudAndPageOverNarrator(McTutorial& t) {
        EXPECT_NEAR(t.imgChmurka->y(), t.imgRoziruva->y() - lt(310, 280), 1e-9);
        EXPECT_NEAR(t.page()->x(), t.imgChmurka->x() + 285, 1e-9);
        EXPECT_NEAR(t.page()->y(), t.imgChmurka->y() + 145, 1e-9);
    }
};

TEST_P(Scene, CloudAndPageFollowTheNarrator) {
    TutorialFixture f({GetParam()});
    McTutorial& t = play(f, 3);
    const double b = f.main().yBottom;
    f.advance(1.25);  // the narrator goes down
    EXPECT_GT(t.imgRoziruva->y(), b - 250);
    EXPECT_LT(t.imgRoziruva->y(), b);
    expectCloudAndPageOverNarrator(t);
    f.advance(lt(27.5, 29.5) - 1.25);  // and comes up again
    EXPECT_TRUE(t.imgRoziruva->visible());
    EXPECT_GT(t.imgRoziruva->y(), b - 220);
    EXPECT_LT(t.imgRoziruva->y(), b);
    expectCloudAndPageOverNarrator(t);

    TutorialFixture g({GetParam()});
    McTutorial& u = play(g, 5);
    g.advance(lt(14.5, 13.5));  // the narrator walks to the bottom left
    EXPECT_GT(u.imgRoziruva->x(), -30);
    EXPECT_LT(u.imgRoziruva->x(), 10);
    expectCloudAndPageOverNarrator(u);
    g.advance(1.5);  // the layout of step 1
    EXPECT_DOUBLE_EQ(u.imgRoziruva->x(), 10);
    EXPECT_DOUBLE_EQ(u.imgRoziruva->y(), g.main().yBottom - u.imgRoziruva->height());
    EXPECT_DOUBLE_EQ(u.imgChmurka->x(), 160);
    EXPECT_NEAR(u.page()->x(), 160 + 285, 1e-9);
}

TEST_P(Scene, TheStepThreePointsPanelComesOnlyAt29SecondsOfANarration) {
    TutorialFixture f({GetParam()});
    McTutorial& t = play(f, 3);
    f.advance(20);
    EXPECT_EQ(t.pointsPanel->parent(), &t);
    EXPECT_DOUBLE_EQ(t.pointsPanel->alpha(), 0);
    t.backPress();
    EXPECT_EQ(t.pointsPanel->parent(), nullptr);
    f.press(*t.mcBtnRepeat);
    f.advance(1.2 + 28.9);
    EXPECT_EQ(t.pointsPanel->parent(), &t);
    EXPECT_DOUBLE_EQ(t.pointsPanel->alpha(), 0);
    f.advance(0.35);
    EXPECT_GT(t.pointsPanel->alpha(), 0);
    f.advance(1);
    EXPECT_DOUBLE_EQ(t.pointsPanel->alpha(), 1);
}

TEST_P(Scene, RepeatingStepFiveStartsFromItsStartValues) {
    TutorialFixture f({GetParam()});
    McTutorial& t = play(f, 5);
    f.advance(lt(12.5, 11.5));  // the result holder is on its way out
    EXPECT_GT(t.resultHolder->x(), 320);
    t.backPress();
    EXPECT_EQ(t.resultHolder->parent(), nullptr);
    f.press(*t.mcBtnRepeat);
    EXPECT_DOUBLE_EQ(t.resultHolder->x(), -360);
    EXPECT_DOUBLE_EQ(t.resultHolder->y(), 100);
    EXPECT_DOUBLE_EQ(t.resultHolder->rotation(), 0);
    EXPECT_DOUBLE_EQ(t.imgRoziruva->y(), f.main().yBottom);  // below the screen
    EXPECT_DOUBLE_EQ(t.imgChmurka->alpha(), 0);
    f.advance(1.2 + 2.1);
    EXPECT_DOUBLE_EQ(t.resultHolder->x(), 320);
    EXPECT_DOUBLE_EQ(t.resultHolder->rotation(), 15);
}

// Whenever the cloud stands fully shown, it holds a page with words, but for the first part of a
// page's fade-in: no step leaves it empty, also where step 5 moves it and fades it back in.
TEST_P(Scene, AShownCloudIsEmptyOnlyWhileAPageFadesIn) {
    constexpr double kTick = 0.1, kPageFade = 0.3;
    for (unsigned nr = 1; nr <= 5; ++nr) {
        SCOPED_TRACE("step " + std::to_string(nr));
        TutorialFixture f({GetParam()});
        McTutorial& t = play(f, nr);
        const double end = TutorialScript::step(nr, t.lng()).end;
        double empty = 0;
        for (double now = 0; now < end - kTick; now += kTick) {
            const rt::Clip& page = *t.page();
            const bool cloudShown = t.imgChmurka->parent() == &t && t.imgChmurka->visible() && t.imgChmurka->alpha() == 1;
            const bool words = page.visible() && page.alpha() > 0.5 && page.currentFrame() > 1;
            empty = cloudShown && !words ? empty + kTick : 0;
            ASSERT_LE(empty, kPageFade + 1e-9) << "the cloud is empty at " << now << " s";
            f.advance(kTick);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Scene, ::testing::Values("pl", "en"));

}  // namespace
