// The narration and the text pages: each step's pages change at the times of its language and the
// step ends by itself at its end time, all counted from the moment its narration starts to play.
#include "tutorial/TutorialFixture.hpp"

#include "core/SO.hpp"

using kvtest::TutorialFixture;
using State = McTutorial::State;

namespace {

// Seconds from the start of a step until its narration plays, which is later for step 1 than for
// the others. A test advances by this first, and only then do the script's times apply.
double narrationDelay(unsigned nr) { return nr == 1 ? 1.6 : 1.2; }

struct StepLang {
    unsigned step;
    const char* lang;
};

class PageTable : public ::testing::TestWithParam<StepLang> {};

// Each page change is checked from both sides, 0.1 s before and 0.1 s after its time. Frame 1 of
// the page clip is blank, so script page i sits on frame i + 2, and the clip has one frame more
// than the script has pages.
TEST_P(PageTable, PagesChangeAtTheirTimesAndTheStepEndsByItself) {
    const StepLang p = GetParam();
    TutorialFixture f({p.lang});
    f.reachMenuOf(p.step);
    McTutorial& tut = f.tut();
    const TutorialStepScript& script = TutorialScript::step(p.step, tut.lng());
    f.press(*tut.mcBtnRepeat);  // its pictures are there: the step starts at once
    ASSERT_EQ(tut.state(), State::StepPlaying);
    rt::Clip& page = *tut.page();
    EXPECT_EQ(page.totalFrames(), static_cast<int>(script.pages.size()) + 1);
    f.advance(narrationDelay(p.step) - 0.01);
    EXPECT_EQ(page.currentFrame(), 1);  // the blank page until the narration plays
    f.advance(0.01);
    EXPECT_EQ(page.currentFrame(), 2);
    double now = 0;
    // Starts at 1 because the first page has already turned up together with the narration.
    for (size_t i = 1; i < script.pageTimes.size(); ++i) {
        SCOPED_TRACE("page change " + std::to_string(i));
        // The clock only moves by differences, so the time already spent is taken off. With
        // changes at 5 and 9 s the first wait is 4.9, the 0.2 below brings now to 5.1, and the
        // next wait is 9 - 0.1 - 5.1 = 3.8.
        f.advance(script.pageTimes[i] - 0.1 - now);
        EXPECT_EQ(page.currentFrame(), static_cast<int>(i) + 1);
        if (p.step != 5) EXPECT_DOUBLE_EQ(page.alpha(), 1.0);  // step 5 hides the page while the cloud moves
        f.advance(0.2);
        now = script.pageTimes[i] + 0.1;
        EXPECT_EQ(page.currentFrame(), static_cast<int>(i) + 2);
        EXPECT_LT(page.alpha(), 1.0);  // each page fades in
    }
    f.advance(script.end - 0.1 - now);
    EXPECT_EQ(tut.state(), State::StepPlaying);
    // Reaching the menu skipped this step with backPress and left its flag unset. The flag turns
    // true only when the step runs to its own end, and the array counts steps from 0.
    EXPECT_FALSE(tut.noClick[p.step - 1]);
    f.advance(0.2);
    EXPECT_EQ(tut.state(), State::StepMenu);
    EXPECT_TRUE(tut.noClick[p.step - 1]);
    EXPECT_TRUE(f.nothingPending());
}

// Ten cases, the five Polish ones first. The language pointers refer to string literals, so they
// stay valid after the vector is copied into the test parameters.
std::vector<StepLang> allSteps() {
    std::vector<StepLang> v;
    for (const char* l : {"pl", "en"})
        for (unsigned s = 1; s <= 5; ++s) v.push_back({s, l});
    return v;
}

// Builds names such as pl_step1. Googletest accepts only unique names made of letters, digits and
// underscores here.
INSTANTIATE_TEST_SUITE_P(StepsAndLanguages, PageTable, ::testing::ValuesIn(allSteps()),
                         [](const auto& i) { return std::string(i.param.lang) + "_step" + std::to_string(i.param.step); });

TEST(Timetable, TheEndTimesDifferByLanguage) {
    // Language 1 is Polish and 2 is English. Neither is longer throughout: English ends sooner in
    // step 2 and later in step 1.
    EXPECT_DOUBLE_EQ(TutorialScript::step(2, 2).end, 43);
    EXPECT_DOUBLE_EQ(TutorialScript::step(2, 1).end, 46);
    EXPECT_GT(TutorialScript::step(1, 2).end, TutorialScript::step(1, 1).end);
    for (unsigned s = 1; s <= 5; ++s)
        for (unsigned l = 1; l <= 2; ++l) {
            const TutorialStepScript& t = TutorialScript::step(s, l);
            // A page and its time are matched by index, so the two lists need equal lengths.
            EXPECT_EQ(t.pages.size(), t.pageTimes.size()) << s << "/" << l;
            EXPECT_TRUE(std::is_sorted(t.pageTimes.begin(), t.pageTimes.end()));
            EXPECT_LT(t.pageTimes.back(), t.end);
        }
}

TEST(Timetable, ALateNarrationShiftsTheWholeTimetable) {
    TutorialFixture f({"en"});
    // Must come before the tutorial opens, so that the request for the narration is already held
    // back. The path holds the language and then the step: this is English, step 1.
    f.client->sound.withhold("sfx/tutorial/2/1.sfx");
    f.open();
    f.client->runUntil([&] { return f.tut().state() == State::StepPlaying; }, 5);
    f.advance(20);  // the narration is still loading: entry animation and the blank page
    rt::Clip& page = *f.tut().page();
    EXPECT_EQ(page.currentFrame(), 1);
    ASSERT_TRUE(f.client->sound.releaseWithheld("sfx/tutorial/2/1.sfx"));
    // No time passes between the release and this check: the first page comes in the same call
    // that lets the narration play.
    EXPECT_EQ(page.currentFrame(), 2);
    const TutorialStepScript& script = TutorialScript::step(1, 2);
    f.advance(script.pageTimes[1] - 0.05);
    EXPECT_EQ(page.currentFrame(), 2);
    f.advance(0.1);
    EXPECT_EQ(page.currentFrame(), 3);
    // The clock stands at pageTimes[1] + 0.05, so this wait ends 0.05 s before the step's end and
    // the next one 0.05 s after it.
    f.advance(script.end - script.pageTimes[1] - 0.1);
    EXPECT_EQ(f.tut().state(), State::StepPlaying);
    f.advance(0.1);
    EXPECT_EQ(f.tut().state(), State::StepMenu);
}

TEST(Timetable, TheNarrationPlaysAtItsOwnVolumeWhateverTheSettings) {
    TutorialFixture f({"pl"});
    f.main().so->setIsSound(false);
    f.main().so->setIsMusic(false);
    f.open();
    f.client->runUntil([&] { return f.tut().state() == State::StepPlaying; }, 5);
    // Just past the 1.6 s that step 1 waits before its narration.
    f.advance(1.7);
    const auto& ev = f.client->sound.events();
    auto it = std::find_if(ev.begin(), ev.end(), [](const auto& e) { return e.what == "play" && e.path == "sfx/tutorial/1/1.sfx"; });
    ASSERT_NE(it, ev.end());
    EXPECT_DOUBLE_EQ(it->gain, 0.9);
}

}  // namespace
