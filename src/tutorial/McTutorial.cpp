/*
 * Runs the tutorial screen as a small state machine over five steps. show() opens a visit,
 * showStep() either starts a step at once or asks for its pictures, and countImg() starts it when
 * enough of them have arrived. finishStep() tidies the scene and opens the step menu, from which
 * showAd() and then hide() lead back to the home screen. Presses and picture arrivals are checked
 * against state_ before they act, so one that comes at the wrong moment changes nothing on the
 * screen. Delayed work is scheduled with this object as its target, which lets a step end or a
 * hide cancel it.
 */
#include "tutorial/McTutorial.hpp"

#include "battle/McPoints.hpp"
#include "core/Main.hpp"
#include "core/McBg.hpp"
#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "core/McTitle.hpp"
#include "core/Sounds.hpp"
#include "home/McHome.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/MobileGameServices.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Scheduler.hpp"
#include "tutorial/TutorialArt.hpp"
#include "tutorial/TutorialScript.hpp"

#include <algorithm>

namespace {
constexpr double kMenuRowY = 420, kFinishY = 550, kBackY = 53, kTitleY = 230;
// Indexed by step minus one. Step 2 registers four views but starts on the third arrival, so the
// fourth may come while the step plays and is then only counted.
constexpr unsigned kArrivals[5] = {2, 3, 3, 3, 1};
constexpr const char* kAchievement = "odDeskiDoDeski";
}  // namespace

// Builds every part once and leaves it hidden; the steps later only place, show and fade these
// same objects, so each step has to reset whatever an earlier run may have moved.
McTutorial::McTutorial(Main& m) : HasMain(&m), main(m) {
    setName("tutorial_mc");
    setVisible(false);
    // Anything but 1 becomes 2, so lng_ can serve directly as a frame number for gotoAndStop() and
    // as the digit in the localized picture names.
    lng_ = m.playerLng() == 1 ? 1 : 2;
    const std::string code = std::to_string(lng_);

    // the picture views, each reporting its arrival; they go on the screen when a step puts them up
    auto view = [this](std::shared_ptr<McExtImg>& v, const char* name, std::string path, unsigned nr) {
        v = std::make_shared<McExtImg>(main, [this] { countImg(); });
        v->setName(name);
        v->setVisible(false);
        v->setMouseEnabled(false);
        v->setMouseChildren(false);
        // views_ holds raw pointers while the shared_ptr members own the views, so those members
        // must not be reset as long as the list is in use.
        views_.push_back({v.get(), std::move(path), nr});
    };
    // The order of registration matters: firstPicture() returns the first view listed for a step,
    // and showStep() takes that one as the sign that the step is loaded.
    view(imgRoziruva, "imgRoziruva", lng_ == 1 ? "content/roziruva.rys" : "content/rozuri.rys", 1);
    view(imgChmurka, "imgChmurka", "content/chmurka.rys", 1);
    view(imgKarta1, "imgKarta1", "content/karta-postac" + code + ".rys", 2);
    view(imgKarta2, "imgKarta2", "content/karta-bron" + code + ".rys", 2);
    view(imgKarta3, "imgKarta3", "content/karta-dodatek" + code + ".rys", 2);
    view(imgFinger, "imgFinger", "content/finger.rys", 2);
    view(imgPoleBitwy, "imgPoleBitwy", "content/bg-game.rys", 3);
    view(imgHalfMy, "imgHalfMy", "content/half-my.rys", 3);
    view(imgHalfEnemy, "imgHalfEnemy", "content/half-enemy.rys", 3);
    view(imgFramesBlue, "imgFramesBlue", "content/frames-blue.rys", 4);
    view(imgFrameRed, "imgFrameRed", "content/frame-red.rys", 4);
    view(imgFrameRedFull, "imgFrameRedFull", "content/frame-red-full.rys", 4);
    view(imgGameResult, "imgGameResult", "content/game-result" + code + ".rys", 5);

    // the editor's children, bottom to top: the description overlay, the header, the step menu
    mcCardDesc = TutorialArt::cardDescription();
    mcCardDesc->gotoAndStop(static_cast<int>(lng_));
    mcCardDesc->setVisible(false);
    addChild(mcCardDesc);
    mcTitle = std::make_shared<McTitle>();
    mcTitle->setTitle(lng_ == 1 ? "WPROWADZENIE DO GRY" : "GAME TUTORIAL");
    mcTitle->setX(384);
    addChild(mcTitle);
    rt::Scheduler& s = m.sched();
    auto button = [&](std::shared_ptr<McBtn>& b, const char* name, double x, double y) {
        b = std::make_shared<McBtn>(s, name, "", 2);
        b->setPosition(x, y);
        addChild(b);
    };
    button(mcBtnPrev, "mcBtnPrev", 150, kMenuRowY);
    button(mcBtnRepeat, "mcBtnRepeat", 384, kMenuRowY);
    button(mcBtnNext, "mcBtnNext", 618, kMenuRowY);
    button(mcBtnFinish, "mcBtnFinish", 384, kFinishY);
    mcBack = std::make_shared<McBtn>(s, "mcBack", "", 3);
    mcBack->setPosition(58, kBackY);
    addChild(mcBack);

    // the parts of the scenes, all hidden until a step shows them
    for (unsigned nr = 1; nr <= TutorialScript::kSteps; ++nr) {
        // Step 2 in Polish, for example, gets the clip name "mcTxts2pl" and sits at index 1.
        mcTxts[nr - 1] = TutorialArt::pageClip("mcTxts" + std::to_string(nr) + (lng_ == 1 ? "pl" : "en"),
                                               TutorialScript::step(nr, lng_));
    }
    mcMorale = TutorialArt::morale();
    // The morale clip must have a text field child of this name: it is used without a test here
    // and again when a step ends.
    enemy_txt = std::dynamic_pointer_cast<rt::TextField>(mcMorale->getChildByName("enemy_txt")->shared_from_this());
    if (auto* caption = mcMorale->child<rt::Clip>("mcTxt")) caption->gotoAndStop(static_cast<int>(lng_));
    mcPierwsza = TutorialArt::marker("mcPierwsza", "1. linia", "1st line");
    mcDruga = TutorialArt::marker("mcDruga", "2. linia", "2nd line");
    pointsPanel = TutorialArt::pointsPanel();
    categoriesPanel = TutorialArt::categoriesPanel();
    resultHolder = TutorialArt::resultHolder();
    resultHolder->addChild(imgGameResult);
    // The result picture stays visible inside its holder, so putting the holder on or taking it
    // off is what shows or hides it. This is also why the loop that adds the views below skips it.
    imgGameResult->setVisible(true);
    mcTouchO = TutorialArt::touchRing();
    for (auto* c : {mcPierwsza.get(), mcDruga.get(), pointsPanel.get(), categoriesPanel.get()})
        c->gotoAndStop(static_cast<int>(lng_));
    mcPointsTutorial = std::make_shared<McPoints>(m, "mcPointsTutorial");
    arrow_mc = std::make_shared<McArrow>(this, true);
    for (auto* d : std::initializer_list<rt::DisplayObject*>{mcMorale.get(), mcPierwsza.get(), mcDruga.get(),
                                                             mcTouchO.get(), mcPointsTutorial.get(),
                                                             arrow_mc.get()})
        d->setVisible(false);
    for (auto& p : mcTxts) p->setVisible(false);
    // The pictures, the page clips and the overlays that the steps show and hide stay on the screen;
    // the three panels go on and off with their steps.
    for (const auto& v : views_)
        if (v.view != imgGameResult.get()) addChild(v.view->shared_from_this());
    for (auto& p : mcTxts) addChild(p);
    for (const rt::DisplayObjectPtr& d : std::initializer_list<rt::DisplayObjectPtr>{
             mcMorale, mcPierwsza, mcDruga, mcTouchO, mcPointsTutorial, arrow_mc})
        addChild(d);
    // The back button was added before the scene parts, which would otherwise lie over it.
    mcBack->bringToFront();

    // the step menu
    mcBtnPrev->onPress([this] {
        // On step 1 the button is only coloured gray and still takes presses, so the limit has to
        // be enforced here.
        if (state_ != State::StepMenu || step <= 1) return;
        if (main.ga) main.ga->click("Tutorial, back to step ", std::to_string(step - 1));
        showStep(step - 1);
    });
    mcBtnRepeat->onPress([this] {
        if (state_ != State::StepMenu) return;
        if (main.ga) main.ga->click("Tutorial, repeat ", std::to_string(step));
        showStep(step);
    });
    mcBtnNext->onPress([this] {
        if (state_ != State::StepMenu || step >= TutorialScript::kSteps) return;
        if (main.ga) main.ga->click("Tutorial, go to step ", std::to_string(step + 1));
        // Next moves by one and a visit opens at step 1, so a step can use pictures registered
        // under earlier ones. Step 4 relies on this for the battlefield, the cloud and the finger.
        showStep(step + 1);
    });
    mcBtnFinish->onPress([this] { showAd(); });
    mcBack->onPress([this] { backPress(); });
    hideBtns();
    mcBack->setVisible(false);
}

McTutorial::~McTutorial() {
    // The application is going: the figures are dropped with their pending work, not unloaded.
    rt::Scheduler& s = main.sched();
    // The scheduled closures capture this, so they have to be dropped before the members they use
    // are destroyed.
    s.unscheduleTarget(this);
    stopAnimations();
    for (auto* list : {&tiles_, &pieces_}) {
        for (auto& f : *list) {
            s.unscheduleTarget(f.get());
            s.killTweensOf(f.get());
        }
        list->clear();
    }
}

unsigned McTutorial::arrivalsFor(unsigned nr) { return nr >= 1 && nr <= 5 ? kArrivals[nr - 1] : 1; }

std::vector<McExtImg*> McTutorial::picturesOf(unsigned nr) const {
    std::vector<McExtImg*> out;
    for (const auto& v : views_)
        if (v.step == nr) out.push_back(v.view);
    return out;
}

McExtImg* McTutorial::firstPicture(unsigned nr) const {
    auto v = picturesOf(nr);
    return v.empty() ? nullptr : v.front();
}

// made_ holds weak pointers and keeps nothing alive, so a figure is counted only while something
// else still owns it.
size_t McTutorial::liveFigures() const {
    return static_cast<size_t>(std::count_if(made_.begin(), made_.end(), [](const auto& w) { return !w.expired(); }));
}

// ---------------------------------------------------------------- visit

void McTutorial::show() {
    // A visit left without Finish (the screen hidden from outside) leaves nothing running into this one.
    rt::Scheduler& s = main.sched();
    // Read before state_ is overwritten below; only a step that was playing has a scene to clean
    // up.
    const bool played = state_ == State::StepPlaying;
    s.unscheduleTarget(this);
    if (played) cleanUpStep(step);
    if (main.sounds && state_ != State::Hidden) main.sounds->stopTutorial();
    setVisible(true);
    if (main.bg_mc) {
        main.bg_mc->loadPicture();  // unless it is there already (a battle releases it)
        main.bg_mc->show();
    }
    if (main.adMob) main.adMob->hideBanner();
    state_ = State::Opening;
    // showStep() accepts the call because state_ is Opening by then; leaving the screen within the
    // half second cancels it.
    s.schedule(this, kShowStep, 0.5, [this] { showStep(1); });
    hideBtns();
    // The back button waits for the first step: in the half second before it there is no step to end.
    mcBack->setY(kBackY - main.heightMod);
    mcBack->setVisible(false);
    if (main.ga) main.ga->view("Tutorial");
    // The flags start afresh here, so the achievement needs all five steps played to their end
    // within one visit.
    noClick.fill(false);
}

void McTutorial::showStep(unsigned nr) {
    if (state_ != State::Opening && state_ != State::StepMenu) return;
    if (nr < 1 || nr > TutorialScript::kSteps) return;
    hideBtns();
    step = nr;
    // The counter and the loading state are both set before the first imgLoad(), so an arrival
    // reported from inside that call would be counted for this step.
    counterImg = 0;
    if (McExtImg* first = firstPicture(nr); first && first->isLoaded) {
        startStep();
    } else {
        state_ = State::StepLoading;
        for (const auto& v : views_)
            if (v.step == nr) v.view->imgLoad(v.path);
    }
    raiseBack();
}

// Step 3, for example, lets arrivals 1 and 2 pass and starts on the third. The start changes
// state_ to StepPlaying, so later arrivals cannot start the step again.
void McTutorial::countImg() {
    ++counterImg;
    // Only a step still waiting for its pictures starts: a playing step, the step menu, a hidden or
    // a leaving screen take the arrival as counted and nothing more.
    if (state_ != State::StepLoading) return;
    if (counterImg == arrivalsFor(step)) startStep();
    // Raised after startStep(), since the scene may just have put its parts over the button.
    raiseBack();
}

void McTutorial::raiseBack() {
    mcBack->setVisible(true);
    mcBack->bringToFront();
}

void McTutorial::startStep() {
    state_ = State::StepPlaying;
    textStarted_ = false;
    switch (step) {
    case 1: processStep1(); break;
    case 2: processStep2(); break;
    case 3: processStep3(); break;
    case 4: processStep4(); break;
    case 5: processStep5(); break;
    default: break;
    }
}

void McTutorial::backPress() {
    if (state_ == State::StepLoading || state_ == State::StepPlaying) finishStep(true);
}

// Common end of a step, whether skipped (byClick true) or run to its end. Work is cancelled first,
// then the scene is cleaned up, so no pending entry can touch parts already taken down.
void McTutorial::finishStep(bool byClick) {
    if (state_ != State::StepLoading && state_ != State::StepPlaying) return;
    const bool played = state_ == State::StepPlaying;
    rt::Scheduler& s = main.sched();
    // Work is cancelled key by key. A step that schedules under a new key needs it added here, or
    // that work would run on into the step menu.
    for (const char* op : {kNextText, kFinishStep, kAudioTutorial, kScene, kPrepareToFight, kNewTurnPoints})
        s.unschedule(this, op);
    // A step ended while its pictures load has put nothing up.
    if (played) cleanUpStep(step);
    // A skipped step leaves its flag as it was, so skipping a repeat does not undo an earlier full
    // run.
    if (!byClick && step >= 1 && step <= 5) noClick[step - 1] = true;
    if (std::all_of(noClick.begin(), noClick.end(), [](bool b) { return b; }) && main.gs)
        main.gs->unlockAchievement(kAchievement);
    // Puts back the number that the fight in step 4 lowers to "98", so a repeat can show the drop
    // again.
    enemy_txt->setText("99");
    mcBack->setVisible(false);
    if (main.sounds) main.sounds->stopTutorial();
    showBtns();
}

// ---------------------------------------------------------------- step menu

void McTutorial::showBtns() {
    if (main.sounds) main.sounds->stopTutorial();
    state_ = State::StepMenu;
    mcTitle->setSubtitle(lng_ == 1 ? "Krok " + std::to_string(step) + " z 5" : "Step " + std::to_string(step) + " / 5");
    mcTitle->show(static_cast<int>(kTitleY));
    for (auto* b : {mcBtnPrev.get(), mcBtnRepeat.get(), mcBtnNext.get()}) {
        b->setVisible(true);
        b->setY(kMenuRowY);
    }
    mcBtnFinish->setVisible(true);
    mcBtnFinish->setY(kFinishY);
    // The colours only mark the ends of the range; the press handlers do the refusing. At step 5
    // Next goes gray and Finish changes from orange to its reset colour.
    mcBtnPrev->changeColor(step <= 1 ? "gray" : "blue");
    mcBtnNext->changeColor(step >= 5 ? "gray" : "reset");
    mcBtnFinish->changeColor(step >= 5 ? "reset" : "orange");
}

void McTutorial::hideBtns() {
    for (auto* b : {mcBtnPrev.get(), mcBtnRepeat.get(), mcBtnNext.get(), mcBtnFinish.get()}) b->setVisible(false);
    mcTitle->hide();
}

// ---------------------------------------------------------------- way out

void McTutorial::showAd() {
    if (state_ != State::StepMenu) return;
    // Leaving makes a second press on Finish, or on any other menu button, fall through while the
    // advert is up.
    state_ = State::Leaving;
    hideBtns();
    for (const auto& v : views_)
        if (v.view->isLoaded) v.view->imgUnload();
    main.sched().unschedule(this, kShowStep);
    if (main.bg_mc) main.bg_mc->hide();
    // hide() acts once however the advert service answers: refused, shown and closed, or failed.
    std::weak_ptr<const void> alive = alive_;
    // The advert may answer after this screen is destroyed. alive_ dies with the object, so the
    // weak pointer is tested before anything reached through this is used.
    auto cont = [this, alive] {
        if (!alive.expired()) hide();
    };
    // With neither a set interstitial nor an advert service this stays false, and the screen
    // leaves at once.
    bool shown = false;
    if (interstitial_)
        shown = interstitial_(cont);
    else if (main.adMob)
        shown = main.adMob->showFull(cont);
    if (!shown) hide();
}

void McTutorial::hide() {
    if (state_ == State::Hidden) return;
    rt::Scheduler& s = main.sched();
    const bool played = state_ == State::StepPlaying;
    // The pending work goes before the cleanup, and state_ becomes Hidden only afterwards, because
    // the cleanup depends on the state the screen was in.
    s.unscheduleTarget(this);
    if (played) cleanUpStep(step);
    if (main.sounds) main.sounds->stopTutorial();
    state_ = State::Hidden;
    hideBtns();
    mcBack->setVisible(false);
    setVisible(false);
    if (main.home_mc) main.home_mc->show();
}
