#pragma once
// One client at its home screen with the tutorial opened from it, on a virtual clock. Pictures come
// from the build's assets, or (manualPictures) from a loader that the test settles by hand.
#include "support/TestClient.hpp"
#include "support/BattleServices.hpp"

#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "home/McHome.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/MobileGameServices.hpp"
#include "mobile/sim/SimDevice.hpp"
#include "runtime/Scheduler.hpp"
#include "tutorial/McTutorial.hpp"
#include "tutorial/TutorialScript.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class TutorialFixture {
public:
    struct Options {
        std::string lang = "pl";
        bool manualPictures = false;
        std::string platform = "AND 10";  // the phone variant records achievements
    };

    explicit TutorialFixture(Options o) : opt_(std::move(o)) {
        TestClient::Setup s;
        s.osLanguage = opt_.lang;
        s.platform = opt_.platform;
        s.manualPictures = opt_.manualPictures;
        client = std::make_unique<TestClient>(s);
        client->seedAcceptedWarning(opt_.lang == "pl" ? 1 : 2);
        client->start();
        // the intro waits at most 2 s for its pictures
        client->runUntil([this] { return client->main->initStep == 10; }, 20);
        // the phone remembers its player, so achievements reach its game service; Finish goes home
        // at once unless a test steers the interstitial itself
        if (client->main->device) client->main->device->games.setSignedIn(true);
        tut().setInterstitial([](std::function<void()>) { return false; });
    }

    Main& main() { return *client->main; }
    McTutorial& tut() { return *client->main->tutorial_mc; }
    void advance(double s) { client->advance(s); }

    // The home screen's Tutorial button, then the half second before step 1 is asked for.
    void open() {
        main().home_mc->hide();
        tut().show();
        advance(0.5);
    }

    // Delivers the pending pictures of one view (manual pictures only).
    bool deliver(McExtImg& v) { return client->testPictures.complete(v.path()); }
    void deliverAll() { client->testPictures.completeAll(); }

    // Opens the tutorial and plays step 1 up to its menu (the pictures arrive, the narration plays).
    void watchStep1ToItsEnd() {
        open();
        if (opt_.manualPictures) deliverAll();
        advance(1.6 + TutorialScript::step(1, tut().lng()).end + 0.1);
    }

    void press(rt::DisplayObject& d) { client->press(d); }

    // Opens the tutorial and walks through the steps (each one's pictures arrive, each one is
    // skipped) until the menu of step `nr`, with every picture up to that step loaded.
    void reachMenuOf(unsigned nr) {
        open();
        for (unsigned s = 1; s <= nr; ++s) {
            if (s > 1) press(*tut().mcBtnNext);
            if (opt_.manualPictures) deliverAll();
            client->runUntil([this] { return tut().state() != McTutorial::State::StepLoading; }, 5);
            ASSERT_EQ(tut().state(), McTutorial::State::StepPlaying) << "step " << s;
            tut().backPress();
        }
        ASSERT_EQ(tut().state(), McTutorial::State::StepMenu);
        ASSERT_EQ(tut().step, nr);
    }

    // Home shows so far (each one is reported to the analytics facade).
    size_t homeShows() const {
        const auto& e = client->analytics;
        return static_cast<size_t>(std::count(e.begin(), e.end(), std::string("view:Home")));
    }
    size_t clicks(const std::string& what) const {
        const auto& e = client->analytics;
        return static_cast<size_t>(std::count(e.begin(), e.end(), "click:" + what));
    }
    size_t unlocks() const {
        return kvtest::unlockCalls(*client->main, "odDeskiDoDeski");
    }
    // How often a narration file started to play.
    int narrations(unsigned step) const {
        return client->plays("sfx/tutorial/" + std::to_string(tutLng()) + "/" + std::to_string(step) + ".sfx");
    }
    unsigned tutLng() const { return client->main->tutorial_mc->lng(); }

    // Nothing of a step is left pending: no delayed call of the screen but the first step of a visit.
    bool nothingPending() {
        rt::Scheduler& s = main().sched();
        for (const char* op : {McTutorial::kNextText, McTutorial::kFinishStep, McTutorial::kAudioTutorial,
                               McTutorial::kScene, McTutorial::kPrepareToFight, McTutorial::kNewTurnPoints})
            if (s.isScheduled(&tut(), op)) return false;
        return true;
    }

    std::unique_ptr<TestClient> client;

private:
    Options opt_;
};

}  // namespace kvtest
