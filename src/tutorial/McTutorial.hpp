#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Main;
class McArrow;
class McBtn;
class McExtImg;
class McMini;
class McPoints;
class McTitle;

// The narrated tutorial: five scripted steps, each loading its pictures, playing its scene under a
// narration with timed text pages, and stopping in the step menu (Back, Repeat, Next, Finish).
// The player does not play here; only the back button (and the back key) and the step menu take
// input. A step starts only from its loading state, so a late picture never starts it twice, and
// nothing starts while the screen is hidden or leaving.
class McTutorial : public rt::Clip, public HasMain {
public:
    enum class State { Hidden, Opening, StepLoading, StepPlaying, StepMenu, Leaving };

    explicit McTutorial(Main& m);
    ~McTutorial() override;
    Main& main;

    // --- the screen's own children
    std::shared_ptr<McBtn> mcBack;  // shown while a step loads or plays
    std::shared_ptr<McBtn> mcBtnPrev, mcBtnRepeat, mcBtnNext, mcBtnFinish;
    std::shared_ptr<McTitle> mcTitle;

    // --- the thirteen picture views, in the order of the steps that first ask for them
    std::shared_ptr<McExtImg> imgRoziruva, imgChmurka;                      // step 1
    std::shared_ptr<McExtImg> imgKarta1, imgKarta2, imgKarta3, imgFinger;   // step 2
    std::shared_ptr<McExtImg> imgPoleBitwy, imgHalfMy, imgHalfEnemy;        // step 3
    std::shared_ptr<McExtImg> imgFramesBlue, imgFrameRed, imgFrameRedFull;  // step 4
    std::shared_ptr<McExtImg> imgGameResult;                                // step 5

    // --- the parts of the scenes
    std::array<std::shared_ptr<rt::Clip>, 5> mcTxts;  // text pages of steps 1..5 in the player's language
    std::shared_ptr<rt::Clip> mcMorale;      // children "mcTxt" (caption) and "enemy_txt" (the number)
    std::shared_ptr<rt::TextField> enemy_txt;
    std::shared_ptr<rt::Clip> mcPierwsza, mcDruga;  // the two board markers (step 3)
    std::shared_ptr<rt::Clip> pointsPanel;          // the movement points (step 3)
    std::shared_ptr<rt::Clip> resultHolder;         // holds the result picture (step 5)
    std::shared_ptr<rt::Clip> categoriesPanel;      // the card categories (step 2)
    std::shared_ptr<rt::Clip> mcCardDesc;           // the card description overlay (step 2)
    std::shared_ptr<rt::Clip> mcTouchO;             // the touch ring (steps 2 and 4)
    std::shared_ptr<McPoints> mcPointsTutorial;     // the movement points bar (step 4)
    std::shared_ptr<McArrow> arrow_mc;              // the attack arrow, aimed at the finger (step 4)

    // --- state
    unsigned step = 0;        // the current step, 1 to 5 (0 before the first request of the run)
    unsigned counterImg = 0;  // picture arrivals since the last step request
    std::array<bool, 5> noClick{};  // step n ended by its own timetable during this visit
    State state() const { return state_; }
    unsigned lng() const { return lng_; }

    void show();
    // Ends the current step at once as skipped (the back button and the back key).
    void backPress();
    // The arrival callback of the picture views.
    void countImg();
    // Finish: releases the pictures and leaves through the interstitial.
    void showAd();
    // Hides the screen and opens the home screen with its full show.
    void hide();

    // The interstitial that Finish offers: it runs the continuation once the advert is gone and
    // answers whether one shows. By default the advert service's `showFull`.
    using Interstitial = std::function<bool(std::function<void()>)>;
    void setInterstitial(Interstitial f) { interstitial_ = std::move(f); }

    // --- inspection
    // The showcase tiles and tutorial pieces made so far that are still alive.
    size_t liveFigures() const;
    const std::vector<std::shared_ptr<McMini>>& tiles() const { return tiles_; }
    const std::vector<std::shared_ptr<McMini>>& pieces() const { return pieces_; }
    rt::Clip* page() const { return step >= 1 && step <= 5 ? mcTxts[step - 1].get() : nullptr; }
    McExtImg* firstPicture(unsigned nr) const;
    // Arrivals that start step nr: 2, 3 (three of its four), 3, 3, 1.
    static unsigned arrivalsFor(unsigned nr);

    // Scheduler keys. A step end cancels all but kShowStep (the delayed first step of a visit).
    static constexpr const char* kShowStep = "showStep";
    static constexpr const char* kNextText = "nextText";
    static constexpr const char* kFinishStep = "finishStep";
    static constexpr const char* kAudioTutorial = "audioTutorial";
    static constexpr const char* kScene = "scene";
    static constexpr const char* kPrepareToFight = "prepareToFight";
    static constexpr const char* kNewTurnPoints = "newTurnPoints";
    static constexpr double kPageFade = 0.3;

private:
    void showStep(unsigned nr = 1);
    void finishStep(bool byClick = false);
    void showBtns();
    void hideBtns();
    void startStep();
    void cleanUpStep(unsigned nr);
    void nextText();
    void raiseBack();
    std::vector<McExtImg*> picturesOf(unsigned nr) const;

    // --- scenes (McTutorialScenes.cpp)
    void processStep1();
    void processStep3();
    void processStep5();
    void timetable3();
    void timetable5();
    void narratorEntry();
    // Asks for the current step's narration; its text starts when the narration starts to play.
    void requestNarration(double after);
    void startText();
    // Puts the page clip of the current step where the cloud says.
    void placePage();
    // The cloud (and the page with it) keeps its place above the narrator while it moves.
    void cloudOverNarrator();
    double b() const;
    double lt(double pl, double en) const { return lng_ == 1 ? pl : en; }
    void at(double t, std::function<void()> fn);
    void putOn(const std::shared_ptr<rt::DisplayObject>& part);
    void takeOff(rt::DisplayObject& part);
    // Puts the battlefield picture on at the bottom, transparent for its fade-in; answers its y.
    double putBattlefield();
    void stopAnimations();

    // --- demonstrations (McTutorialDemos.cpp)
    void processStep2();
    void processStep4();
    void timetable2();
    void timetable4();
    void tapTile(size_t index);
    void playDrag();
    void prepareToFight();
    void releaseFigures();
    std::shared_ptr<McMini> makeFigure(const std::string& id, unsigned mode);

    struct View {
        McExtImg* view;
        std::string path;
        unsigned step;  // the step that first asks for it
    };
    std::vector<View> views_;
    unsigned lng_ = 2;
    State state_ = State::Hidden;
    bool textStarted_ = false;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
    Interstitial interstitial_;
    std::vector<std::shared_ptr<McMini>> tiles_, pieces_;
    std::vector<std::weak_ptr<McMini>> made_;
};
