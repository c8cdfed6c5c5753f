// When a step starts: from its loading state only, at its count of picture arrivals, or at once
// when its first picture is already there.
#include "tutorial/TutorialFixture.hpp"

using kvtest::TutorialFixture;
using State = McTutorial::State;

namespace {

class StepLoading : public ::testing::Test {
protected:
    StepLoading() : f({"pl", true}) {}

    McTutorial& tut() { return f.tut(); }
    std::vector<McExtImg*> viewsOf(unsigned nr) {
        McTutorial& t = tut();
        switch (nr) {
        case 1: return {t.imgRoziruva.get(), t.imgChmurka.get()};
        case 2: return {t.imgKarta1.get(), t.imgKarta2.get(), t.imgKarta3.get(), t.imgFinger.get()};
        case 3: return {t.imgPoleBitwy.get(), t.imgHalfMy.get(), t.imgHalfEnemy.get()};
        case 4: return {t.imgFramesBlue.get(), t.imgFrameRed.get(), t.imgFrameRedFull.get()};
        default: return {t.imgGameResult.get()};
        }
    }
    void menuOf(unsigned nr) { f.reachMenuOf(nr); }

    TutorialFixture f;
};

TEST_F(StepLoading, EachStepStartsAtItsCountOfArrivals) {
    // step 1 is asked for by the opening, the later ones by Next; each starts at its count
    f.open();
    for (unsigned nr = 1; nr <= 5; ++nr) {
        SCOPED_TRACE("step " + std::to_string(nr));
        if (nr > 1) f.press(*tut().mcBtnNext);
        ASSERT_EQ(tut().state(), State::StepLoading);
        ASSERT_EQ(tut().step, nr);
        auto views = viewsOf(nr);
        for (size_t k = 1; k <= views.size(); ++k) {
            ASSERT_TRUE(f.deliver(*views[k - 1]));
            const bool started = k >= McTutorial::arrivalsFor(nr);
            EXPECT_EQ(tut().state(), started ? State::StepPlaying : State::StepLoading) << "after arrival " << k;
        }
        EXPECT_TRUE(tut().mcBack->visible());
        tut().backPress();
    }
    EXPECT_EQ(McTutorial::arrivalsFor(2), 3u);  // three of its four pictures
    EXPECT_EQ(McTutorial::arrivalsFor(5), 1u);
}

TEST_F(StepLoading, ALatePictureOfAnEarlierStepCountsForTheCurrentOne) {
    f.open();
    ASSERT_TRUE(f.deliver(*tut().imgRoziruva));
    tut().backPress();  // step 1 skipped while its cloud loads
    f.press(*tut().mcBtnNext);
    ASSERT_EQ(tut().state(), State::StepLoading);
    ASSERT_TRUE(f.deliver(*tut().imgChmurka));  // step 1's cloud
    ASSERT_TRUE(f.deliver(*tut().imgKarta1));
    EXPECT_EQ(tut().state(), State::StepLoading);
    ASSERT_TRUE(f.deliver(*tut().imgKarta2));
    EXPECT_EQ(tut().state(), State::StepPlaying);
    EXPECT_EQ(tut().step, 2u);
}

TEST_F(StepLoading, PicturesArrivingOverTheStepMenuStartNothing) {
    f.open();
    tut().backPress();  // skipped while loading: the menu, step 1 not watched
    ASSERT_EQ(tut().state(), State::StepMenu);
    EXPECT_FALSE(tut().noClick[0]);
    f.deliverAll();
    EXPECT_EQ(tut().state(), State::StepMenu);
    EXPECT_TRUE(tut().mcBtnFinish->visible());
    EXPECT_FALSE(tut().mcBack->visible());
    f.advance(5);
    EXPECT_EQ(f.narrations(1), 0);
}

TEST_F(StepLoading, APlayingStepIsNeverStartedAgainByLateArrivals) {
    menuOf(1);
    f.press(*tut().mcBtnNext);  // step 2: three cards arrive, the finger stays on its way
    for (McExtImg* v : {tut().imgKarta1.get(), tut().imgKarta2.get(), tut().imgKarta3.get()}) f.deliver(*v);
    ASSERT_EQ(tut().state(), State::StepPlaying);
    tut().backPress();
    f.press(*tut().mcBtnNext);  // step 3 asks for its pictures, none arrives
    tut().backPress();
    f.press(*tut().mcBtnPrev);  // step 2 again: its first picture is there, so it starts at once
    ASSERT_EQ(tut().state(), State::StepPlaying);
    ASSERT_EQ(tut().counterImg, 0u);
    EXPECT_EQ(tut().liveFigures(), 4u);
    const int narrationsBefore = f.narrations(2);
    // three late arrivals reach step 2's count while it plays
    for (McExtImg* v : {tut().imgFinger.get(), tut().imgPoleBitwy.get(), tut().imgHalfMy.get()})
        ASSERT_TRUE(f.deliver(*v));
    EXPECT_EQ(tut().counterImg, 3u);
    f.advance(2);
    EXPECT_EQ(tut().state(), State::StepPlaying);
    EXPECT_EQ(tut().liveFigures(), 4u);
    EXPECT_EQ(f.narrations(2), narrationsBefore + 1);
}

TEST_F(StepLoading, AMissingFirstPictureKeepsItsStepLoadingAnotherOneDoesNot) {
    menuOf(2);
    tut().backPress();
    // step 3 without its battlefield: the two halves and nothing else arrive
    f.press(*tut().mcBtnNext);
    ASSERT_TRUE(f.client->testPictures.fail(tut().imgPoleBitwy->path()));
    f.deliver(*tut().imgHalfMy);
    f.deliver(*tut().imgHalfEnemy);
    EXPECT_EQ(tut().state(), State::StepLoading);
    f.advance(30);
    EXPECT_EQ(tut().state(), State::StepLoading);  // blank but for the back button, which still works
    EXPECT_TRUE(tut().mcBack->visible());
    f.press(*tut().mcBack);
    EXPECT_EQ(tut().state(), State::StepMenu);
    f.press(*tut().mcBtnRepeat);
    EXPECT_EQ(tut().state(), State::StepLoading);  // it waits again

    // step 4 without its red frame: three arrivals are still needed, a later request starts at once
    tut().backPress();
    f.press(*tut().mcBtnNext);
    ASSERT_TRUE(f.client->testPictures.fail(tut().imgFrameRed->path()));
    f.deliver(*tut().imgFramesBlue);
    f.deliver(*tut().imgFrameRedFull);
    EXPECT_EQ(tut().state(), State::StepLoading);
    tut().backPress();
    f.press(*tut().mcBtnRepeat);
    EXPECT_EQ(tut().state(), State::StepPlaying);
}

TEST_F(StepLoading, NothingStartsOnAHiddenOrLeavingScreen) {
    f.open();
    tut().backPress();
    f.press(*tut().mcBtnFinish);  // leaves while step 1's pictures are still on their way
    EXPECT_EQ(tut().state(), State::Hidden);
    f.deliverAll();
    f.advance(10);
    EXPECT_EQ(tut().state(), State::Hidden);
    EXPECT_EQ(f.narrations(1), 0);
    EXPECT_FALSE(tut().imgRoziruva->visible());
}

TEST_F(StepLoading, TheBackButtonIsOfferedOnlyOnceTheFirstStepIsAskedFor) {
    f.main().home_mc->hide();
    tut().show();
    f.advance(0.2);
    EXPECT_EQ(tut().state(), State::Opening);
    EXPECT_FALSE(tut().mcBack->visible());
    tut().backPress();  // ignored: there is no step to end yet
    EXPECT_EQ(tut().state(), State::Opening);
    f.advance(0.31);
    EXPECT_EQ(tut().state(), State::StepLoading);
    EXPECT_TRUE(tut().mcBack->visible());
    EXPECT_DOUBLE_EQ(tut().mcBack->y(), 53 - f.main().heightMod);
}

}  // namespace
