// The step menu, the watched flags with their achievement, and the way out through Finish.
#include "tutorial/TutorialFixture.hpp"

#include "core/McTitle.hpp"
#include "core/Main.hpp"
#include "pieces/McArrow.hpp"

using kvtest::TutorialFixture;
using State = McTutorial::State;

namespace {

// The tint a button shows: none for its own look.
std::string tintOf(const McBtn& b) {
    // An unset adjustment means the button keeps its own look, so this is tested before any field
    // of c is read.
    const auto& c = b.mcBg->colorAdjust();
    if (!c) return "own";
    for (const char* name : {"blue", "orange", "gray"}) {
        // Each preset goes through adjustOf, so the comparison is between adjustments and not raw
        // preset values. Hue, saturation and brightness must all be equal; a mix that fits no
        // preset falls through to "other", which then shows up in the failed expectation.
        const rt::ColorAdjust want = McBtn::adjustOf(*McBtn::presetFor(name));
        if (want.hue == c->hue && want.saturation == c->saturation && want.brightness == c->brightness) return name;
    }
    return "other";
}

TEST(StepMenu, SubtitleAndTintsByStepInBothLanguages) {
    struct Row {
        unsigned step;
        const char *back, *next, *finish;
    };
    // The rows are in walking order, as one visit goes from step to step. The ends of the range
    // differ: step 1 has nothing before it, so back is gray, and step 5 has nothing after it, so
    // next is gray and finish changes from orange to its own look.
    const Row rows[] = {{1, "gray", "own", "orange"},
                        {2, "blue", "own", "orange"},
                        {3, "blue", "own", "orange"},
                        {4, "blue", "own", "orange"},
                        {5, "blue", "gray", "own"}};
    for (const char* lang : {"pl", "en"}) {
        TutorialFixture f({lang, true});
        McTutorial& t = f.tut();
        f.open();
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(lang) + " step " + std::to_string(r.step));
            // Step 1 is asked for by the opening itself, so Next is pressed from the second row
            // on.
            if (r.step > 1) f.press(*t.mcBtnNext);
            f.deliverAll();
            // The delivered pictures have started the step; ending it by hand brings up the menu
            // without playing the narration through.
            t.backPress();
            ASSERT_EQ(t.state(), State::StepMenu);
            EXPECT_TRUE(t.mcTitle->visible());
            EXPECT_EQ(t.mcTitle->st_txt->text(), std::string(lang) == "pl"
                                                     ? "Krok " + std::to_string(r.step) + " z 5"
                                                     : "Step " + std::to_string(r.step) + " / 5");
            EXPECT_EQ(t.mcTitle->t_txt->text(), std::string(lang) == "pl" ? "WPROWADZENIE DO GRY" : "GAME TUTORIAL");
            EXPECT_EQ(tintOf(*t.mcBtnPrev), r.back);
            EXPECT_EQ(tintOf(*t.mcBtnRepeat), "own");
            EXPECT_EQ(tintOf(*t.mcBtnNext), r.next);
            EXPECT_EQ(tintOf(*t.mcBtnFinish), r.finish);
            for (McBtn* b : {t.mcBtnPrev.get(), t.mcBtnRepeat.get(), t.mcBtnNext.get()}) EXPECT_DOUBLE_EQ(b->y(), 420);
            EXPECT_DOUBLE_EQ(t.mcBtnFinish->y(), 550);
        }
    }
}

TEST(StepMenu, BackOnStepOneAndNextOnStepFiveChangeNothing) {
    TutorialFixture f({"pl", true});
    McTutorial& t = f.tut();
    f.reachMenuOf(1);
    f.press(*t.mcBtnPrev);
    EXPECT_EQ(t.state(), State::StepMenu);
    EXPECT_EQ(t.step, 1u);
    // Step 0 is the label that a move back from step 1 would log, so its absence shows that the
    // press was dropped before the logging.
    EXPECT_EQ(f.clicks("Tutorial, back to step ,0"), 0u);
    f.press(*t.mcBtnNext);
    EXPECT_EQ(f.clicks("Tutorial, go to step ,2"), 1u);
    f.deliverAll();
    t.backPress();
    f.press(*t.mcBtnPrev);
    EXPECT_EQ(f.clicks("Tutorial, back to step ,1"), 1u);
    EXPECT_EQ(t.step, 1u);
    t.backPress();
    f.press(*t.mcBtnRepeat);
    EXPECT_EQ(f.clicks("Tutorial, repeat ,1"), 1u);
    t.backPress();

    TutorialFixture g({"en", true});
    g.reachMenuOf(5);
    // The size of the whole log is compared, not one label, so an event of any name sent by the
    // dead button would be noticed.
    const size_t before = g.client->analytics.size();
    g.press(*g.tut().mcBtnNext);
    EXPECT_EQ(g.tut().state(), State::StepMenu);
    EXPECT_EQ(g.tut().step, 5u);
    EXPECT_EQ(g.client->analytics.size(), before);
}

TEST(StepMenu, TheBackKeyDoesNothingWhileTheMenuShows) {
    TutorialFixture f({"pl", true});
    f.reachMenuOf(2);
    f.client->stage.keyDown(rt::Key::Back);
    f.advance(0.1);
    EXPECT_EQ(f.tut().state(), State::StepMenu);
    EXPECT_TRUE(f.tut().visible());
    EXPECT_EQ(f.homeShows(), 1u);  // only the start-up's
}

// Skips, repeats and moves between steps leave nothing of a step running and exactly the
// figures of the step that plays.
TEST(StepMenu, SkipRepeatAndBackLeaveNothingPending) {
    TutorialFixture f({"pl"});
    McTutorial& t = f.tut();
    f.reachMenuOf(1);
    struct Move {
        const char* what;
        // A pointer to member lets the table name a button before any press; it is resolved
        // against t in the loop.
        std::shared_ptr<McBtn> McTutorial::*button;
        // The step expected after the press. Each move starts from the menu that the row before it
        // left, so the rows depend on their order: inserting or removing one changes the step that
        // the next button leads to.
        unsigned step;
        size_t figures;  // while it plays
        // Seconds from the start of play, while the narration of steps 2 to 5 begins 1.2 s later.
        // In step 4 the Polish finger arrives at 38 s of narration, 39.2 s of play, so 40.2 is 1.0
        // s after the arrival and 44.5 is 5.3 s after it.
        double skipAfter;
    };
    const Move moves[] = {
        {"next to 2", &McTutorial::mcBtnNext, 2, 4, 32},      // skipped between the finger's taps
        {"repeat 2", &McTutorial::mcBtnRepeat, 2, 4, 1.0},    // skipped before its narration
        {"next to 3", &McTutorial::mcBtnNext, 3, 0, 20},
        {"next to 4", &McTutorial::mcBtnNext, 4, 2, 40.2},    // between the finger's arrival and red
        {"repeat 4", &McTutorial::mcBtnRepeat, 4, 2, 44.5},   // after the attack, before "98"
        {"back to 3", &McTutorial::mcBtnPrev, 3, 0, 5},
        {"back to 2", &McTutorial::mcBtnPrev, 2, 4, 0.1},
        {"next to 3", &McTutorial::mcBtnNext, 3, 0, 30},
        {"next to 4", &McTutorial::mcBtnNext, 4, 2, 10},
        {"next to 5", &McTutorial::mcBtnNext, 5, 0, 12.5},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        f.press(*(t.*(m.button)));
        // No picture is delivered by hand in this test: the clock runs until loading is over, for
        // at most 5 s. A step whose first picture is already there has left the loading state at
        // the press.
        f.client->runUntil([&] { return t.state() != State::StepLoading; }, 5);
        ASSERT_EQ(t.state(), State::StepPlaying);
        ASSERT_EQ(t.step, m.step);
        f.advance(m.skipAfter);
        EXPECT_EQ(t.liveFigures(), m.figures);
        t.backPress();
        EXPECT_EQ(t.state(), State::StepMenu);
        EXPECT_TRUE(f.nothingPending());
        EXPECT_EQ(t.liveFigures(), 0u);
        // Taken right after the skip, so that a leftover page turn during the next minute would
        // show as a changed frame, even on a hidden page.
        const int frame = t.page()->currentFrame();
        f.advance(60);  // nothing of the skipped step comes back
        EXPECT_EQ(t.state(), State::StepMenu);
        EXPECT_EQ(t.page()->currentFrame(), frame);
        EXPECT_FALSE(t.page()->visible());
        // The pointers have different classes, so the list's element type is spelled out; a bare
        // braced list would not compile.
        for (rt::DisplayObject* d : std::initializer_list<rt::DisplayObject*>{t.imgRoziruva.get(), t.imgChmurka.get(),
                                     t.imgFinger.get(), t.imgFrameRedFull.get(), t.mcMorale.get(), t.arrow_mc.get(),
                                     t.imgPoleBitwy.get()})
            EXPECT_FALSE(d->visible()) << d->name();
        EXPECT_EQ(t.enemy_txt->text(), "99");
        EXPECT_EQ(t.pointsPanel->parent(), nullptr);
        EXPECT_EQ(t.categoriesPanel->parent(), nullptr);
        EXPECT_EQ(t.resultHolder->parent(), nullptr);
    }
    // Each step of this walk was cut short, so none may count as watched.
    EXPECT_FALSE(std::any_of(t.noClick.begin(), t.noClick.end(), [](bool b) { return b; }));
}

TEST(Achievement, SentOnlyWithAllFiveStepsWatchedInOneVisit) {
    TutorialFixture f({"en", true});
    McTutorial& t = f.tut();
    // A null button means the step has already been asked for, by the opening or by an earlier
    // press.
    auto watch = [&](McBtn* via) {
        if (via) f.press(*via);
        f.deliverAll();
        // t.step is read after the press, so the end time is that of the new step. The 1.6 s
        // covers the lead-in of step 1, the longest; the others need 1.2 s, so they run 0.5 s past
        // their end.
        f.advance(1.6 + TutorialScript::step(t.step, t.lng()).end + 0.1);
        ASSERT_EQ(t.state(), State::StepMenu);
    };
    auto skip = [&](McBtn* via) {
        f.press(*via);
        f.deliverAll();
        f.advance(2);
        t.backPress();
    };
    f.open();
    watch(nullptr);  // 1
    skip(t.mcBtnNext.get());   // 2 skipped
    skip(t.mcBtnNext.get());   // 3 skipped
    watch(t.mcBtnRepeat.get());  // 3
    watch(t.mcBtnNext.get());    // 4
    watch(t.mcBtnNext.get());    // 5
    // Steps 1, 3, 4 and 5 are watched by now and step 2 is not, so four flags must not be enough.
    EXPECT_EQ(f.unlocks(), 0u);
    f.press(*t.mcBtnPrev);
    t.backPress();  // 4 skipped
    f.press(*t.mcBtnPrev);
    t.backPress();  // 3 skipped
    // Skipping steps 4 and 3 after watching them neither sends the achievement nor clears their
    // flags: watching step 2 alone completes the set below.
    EXPECT_EQ(f.unlocks(), 0u);
    f.press(*t.mcBtnPrev);
    watch(nullptr);  // 2: the fifth flag
    EXPECT_EQ(f.unlocks(), 1u);
    skip(t.mcBtnRepeat.get());  // every later end of the visit sends it again, a skip as well
    EXPECT_EQ(f.unlocks(), 2u);

    // a new visit starts the flags afresh
    f.press(*t.mcBtnFinish);
    // The flags are tested after step 1 of the new visit: its own is set again, while that of step
    // 2, set in the last visit, is gone.
    f.open();
    f.deliverAll();
    f.advance(1.6 + TutorialScript::step(1, t.lng()).end + 0.1);
    EXPECT_TRUE(t.noClick[0]);
    EXPECT_FALSE(t.noClick[1]);
    EXPECT_EQ(f.unlocks(), 2u);
}

// The interstitial service answers in one of its ways; the home screen shows exactly once.
TEST(Finish, ReturnsHomeOnceWhateverTheInterstitialDoes) {
    struct Case {
        const char* name;
        // runs the continuation at once / later / twice, and the answer given
        int runsNow, runsLater;
        // With false and no continuation run, the screen must go home by itself; with true it
        // waits for the continuation. A false answer after the continuation has run must not bring
        // the home screen up a second time.
        bool answer;
    };
    const Case cases[] = {
        {"refused", 0, 0, false},
        {"shown, closed later", 0, 1, true},
        {"failed to show: continuation at once", 1, 0, true},
        {"refused but ran the continuation", 1, 0, false},
        {"closed twice", 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialFixture f({"pl", true});
        McTutorial& t = f.tut();
        std::function<void()> held;
        t.setInterstitial([&](std::function<void()> cont) {
            for (int i = 0; i < c.runsNow; ++i) cont();
            // Moved only after the immediate runs, since cont is empty or unspecified afterwards.
            // The copy kept in held lets the test close the advert later, even twice.
            held = std::move(cont);
            return c.answer;
        });
        // Step 3 owns the battlefield picture and step 1 the narrator, the two whose release is
        // checked at the end.
        f.reachMenuOf(3);
        const size_t before = f.homeShows();
        f.press(*t.mcBtnFinish);
        EXPECT_FALSE(t.mcBtnFinish->visible());
        if (c.runsLater) {
            EXPECT_EQ(t.state(), State::Leaving);
            // While the advert is open, the home screen must not appear behind it; it waits for
            // held.
            EXPECT_EQ(f.homeShows(), before);
            f.advance(5);
            for (int i = 0; i < c.runsLater; ++i) held();
        }
        EXPECT_EQ(t.state(), State::Hidden);
        EXPECT_FALSE(t.visible());
        // Exactly one more showing, also for "closed twice", where the second run of the
        // continuation finds the screen already hidden.
        EXPECT_EQ(f.homeShows(), before + 1);
        // The home screen may still be playing its intro at this moment, so either state counts as
        // shown.
        EXPECT_TRUE(f.main().home_mc->visible() || f.main().home_mc->isIntroPlaying());
        // the pictures are released; the next visit loads them again
        EXPECT_FALSE(t.imgRoziruva->isLoaded);
        EXPECT_FALSE(t.imgPoleBitwy->isLoaded);
    }
}

TEST(Finish, TheAdvertServiceOfTheDesktopShowsNoneAndTheHomeScreenFollows) {
    TutorialFixture f({"en", true, "WIN 10"});
    f.reachMenuOf(1);
    const size_t before = f.homeShows();
    f.press(*f.tut().mcBtnFinish);
    // No time is advanced after the press: without an advert, the way home is completed within the
    // press itself.
    EXPECT_EQ(f.tut().state(), State::Hidden);
    EXPECT_EQ(f.homeShows(), before + 1);
}

}  // namespace
