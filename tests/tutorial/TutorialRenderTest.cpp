// Each step at a moment with its scene or demonstration on screen, and the step menu, in both
// languages; with KV_SCREENSHOT_DIR set the pictures are kept there for a person to look at.
#include "tutorial/TutorialFixture.hpp"

#include "support/Screenshots.hpp"

using kvtest::shotPath;
using kvtest::TutorialFixture;

namespace {

class TutorialRender : public ::testing::TestWithParam<const char*> {
protected:
    bool polish() const { return std::string(GetParam()) == "pl"; }
    // The language closes the file name, as in tutorial-step2-cards-pl.png, so the two runs don't
    // overwrite each other's pictures.
    void shot(TutorialFixture& f, const std::string& name) {
        EXPECT_TRUE(f.client->stage.saveScreenshot(shotPath(f.client->dataDir, "tutorial-" + name + "-" + GetParam() + ".png")))
            << name;
    }
};

TEST_P(TutorialRender, EveryStepAndTheStepMenu) {
    struct Moment {
        unsigned step;
        double pl, en;  // seconds after the narration starts
        const char* name;
    };
    // Rows must stay in rising step order, because the loop below only walks forward with Next.
    // The two times differ where the narrations reach the same scene at different moments.
    const Moment moments[] = {
        {1, 5, 5, "step1-narrator"},          {2, 4.2, 4.2, "step2-cards"},
        {2, 10, 10, "step2-categories"},      {2, 19, 19.5, "step2-description"},
        {2, 34.3, 32.3, "step2-tiles"},       {3, 12, 12, "step3-board-morale"},
        {3, 19, 21, "step3-marker"},          {3, 31, 31, "step3-points"},
        {4, 15, 15, "step4-pieces"},          {4, 40.5, 41.5, "step4-drag"},
        {4, 43, 44, "step4-attack"},          {5, 3, 3, "step5-result"},
        {5, 16, 15, "step5-narrator-back"},
    };
    TutorialFixture f({GetParam()});
    f.reachMenuOf(1);
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        McTutorial& t = f.tut();
        // Next starts the following step. Once its pictures are there, backPress skips it to its
        // menu, where the Next and Repeat buttons are used again.
        while (t.step < m.step) {
            f.press(*t.mcBtnNext);
            f.client->runUntil([&] { return t.state() != McTutorial::State::StepLoading; }, 5);
            t.backPress();
        }
        // Repeat plays the step from its beginning, so several moments of one step are each timed
        // from a fresh start and don't depend on the row before.
        f.press(*t.mcBtnRepeat);
        ASSERT_EQ(t.state(), McTutorial::State::StepPlaying);
        // The wait before the narration comes on top of the table's time: step4-drag in English is
        // taken 1.2 + 41.5 = 42.7 s after Repeat.
        f.advance((m.step == 1 ? 1.6 : 1.2) + (polish() ? m.pl : m.en));
        shot(f, m.name);
        t.backPress();
    }
    shot(f, "menu-step5");
    // Prev starts step 4 again instead of showing its menu, so backPress has to skip it before the
    // picture is taken.
    f.press(*f.tut().mcBtnPrev);
    f.tut().backPress();
    shot(f, "menu-step4");
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialRender, ::testing::Values("pl", "en"));

}  // namespace
