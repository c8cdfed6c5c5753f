/*
 * Brings one client up in ten numbered steps, then answers its life cycle and its back key.
 * nextInit raises initStep and hands it to runStep; a step moves on by calling nextInit, by
 * scheduling it, or by leaving that to an object it has just built, so later steps can rely on
 * what earlier ones made. The screens come in step 8, which is why onActivate and backPress
 * compare initStep with 8. Delayed calls are scheduled under this object and cancelled in the
 * destructor. Screen and window sizes come from two static functions that work on plain numbers.
 */
#include "core/Main.hpp"
#include "mobile/sim/SimDevice.hpp"

#include "battle/McGame.hpp"
#include "battle/McGameLink.hpp"
#include "battle/McGameSettings.hpp"
#include "battle/McVoices.hpp"
#include "battle/MegaphoneTexts.hpp"
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/CryptoCode.hpp"
#include "core/Jux.hpp"
#include "core/McBg.hpp"
#include "core/McBlackFrame.hpp"
#include "core/McInfo.hpp"
#include "core/McSplashScreen.hpp"
#include "core/McToast.hpp"
#include "core/McWarning.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "home/McDeckEdit.hpp"
#include "home/McDecks.hpp"
#include "home/McHome.hpp"
#include "home/McKeys.hpp"
#include "home/McSzalikEdit.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/MobileGameServices.hpp"
#include "mobile/PushMsg.hpp"
#include "mobile/RateBox.hpp"
#include "mobile/ShareIt.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameResult.hpp"
#include "online/McSS.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "pieces/McDesc.hpp"
#include "runtime/Config.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Stage.hpp"
#include "tutorial/McTutorial.hpp"

#include <cmath>

namespace {
// Halves go towards positive infinity, also below zero: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }
}  // namespace

struct Main::Private {
    Options opt;
    bool isRunInBg = false;
    bool quitOnDeactivate = true;
    bool lifecycle = false;   // activation and deactivation are handled (phones only)
    bool keepAwake = false;
    bool started = false;     // the chain was started on the stage
    bool inStep = false;      // a step is being built
    bool nextPending = false; // a step asked for the next one while being built
    rt::ListenerId keyId = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // guards the stage's key handler
    std::string problem;
};

Main::Main(AppEnv e) : Main(std::move(e), Options{}) {}

Main::Main(AppEnv e, Options opt) : env(std::move(e)), p_(std::make_unique<Private>()) {
    p_->opt = opt;
    setName("main");
    // platform
    isWin = env.platformText.find("WIN") != std::string::npos;
    isIOS = env.platformText.find("IOS") != std::string::npos;
    // Language 1 is Polish; 2 stands for whatever else the device reports.
    os = isWin ? "win" : (isIOS ? "ios" : "and");
    // language of the device
    lngOS = env.osLanguage == "pl" ? 1 : 2;
    lng = lngOS;
    // appVer is the descriptor's version (the header's default)
    // the life cycle, on phones only
    if (!isWin) {
        p_->keepAwake = true;
        p_->lifecycle = true;
        if (env.sched) device = std::make_shared<sim::SimDevice>(*env.sched, env.stage, env.dataDir, isIOS);
    }
    // keys: the back key goes to backPress, the system's own handling suppressed
    subscribeKeys();
    // this client's time base, random source and settings
    if (env.clock) jux = std::make_shared<Jux>(*env.clock, env.randomSeed);
    // CONST takes a reference to the Jux, so it is built second, and without a clock both stay
    // null.
    if (jux) constants = std::make_shared<CONST>(env.config, *jux);
    // the chain starts once on the stage
    initStep = 0;
}

Main::~Main() {
    // The stage may be going away itself (then nothing here has a parent any more): the key
    // handler is left to its guard, and the widgets that joined the stage by themselves and the
    // screens go with this client while its runtime is still at hand.
    p_->alive.reset();
    for (rt::DisplayObject* d : {static_cast<rt::DisplayObject*>(toast_mc.get()),
                                 static_cast<rt::DisplayObject*>(info_mc.get()),
                                 static_cast<rt::DisplayObject*>(keys_mc.get())})
        if (d) d->removeFromParent();
    removeChildren();
    // The scheduled callbacks capture this object, so none may be left waiting once it is gone.
    if (env.sched) env.sched->unscheduleTarget(this);
}

void Main::subscribeKeys() {
    // A non-zero keyId means the handler is already registered. The constructor and onAddedToStage
    // both come here, and this check keeps one back press from being handled twice.
    if (!env.stage || p_->keyId) return;
    std::weak_ptr<bool> alive = p_->alive;
    p_->keyId = env.stage->onKey([this, alive](rt::Key k) {
        // The handler claims the back key even when backPress finds nothing to do; other keys are
        // passed on.
        if (alive.expired() || k != rt::Key::Back) return false;
        backPress();
        return true;
    });
}

void Main::onRemovedFromStage() {
    if (env.stage && p_->keyId) env.stage->offKey(p_->keyId);
    // Zero lets subscribeKeys register again if the client returns to a stage.
    p_->keyId = 0;
}

void Main::onAddedToStage() {
    subscribeKeys();
    // The started flag outlives a removal from the stage, so adding the client again does not run
    // the chain a second time.
    if (p_->started || !p_->opt.autoStart) return;
    p_->started = true;
    nextInit();
}

// ------------------------------------------------------------------ start-up chain

void Main::nextInit() {
    // Step 10 is the last; calls after it have no effect.
    if (initStep >= 10) return;
    if (p_->inStep) {
        // asked from inside a step (a service that completes at once): the next step follows it
        p_->nextPending = true;
        return;
    }
    // Steps that finish at once are run by this loop and not by recursion. Step 1 calls nextInit
    // while inStep is set, which merely marks nextPending; step 1 then returns, and the loop
    // starts step 2. A step is therefore complete before the next begins.
    do {
        p_->nextPending = false;
        // The count goes up before the step runs, so code called from within step 8 already reads
        // 8.
        ++initStep;
        p_->inStep = true;
        runStep(initStep);
        p_->inStep = false;
    } while (p_->nextPending && initStep < 10);
}

void Main::runStep(unsigned step) {
    // The chain needs a scheduler from its first step on; env.sched is not checked here.
    rt::Scheduler& s = *env.sched;
    auto continueAfter = [this, &s](double delay) {
        s.schedule(this, kNextInit, delay, [this] { nextInit(); });
    };
    switch (step) {
    case 1: {
        // The metrics come first because the window placement and the splash in step 2, and the
        // black bars in step 8, are computed from them.
        Metrics mt = screenMetrics(isWin, env.screenWidth, env.screenHeight);
        noScaleWidth = mt.noScaleWidth;
        noScaleHeight = mt.noScaleHeight;
        heightMod = mt.heightMod;
        yBottom = mt.yBottom;
        dif169 = mt.dif169;
        nextInit();
        break;
    }
    case 2: {
        // the device-service core has nothing to start here
        if (isWin && env.placeWindow && env.stage) {
            WindowRect w = windowPlacement(env.desktopWidth, env.desktopHeight, env.stage->windowWidth(),
                                           env.stage->windowHeight(), noScaleWidth, noScaleHeight);
            env.placeWindow(w.x, w.y, w.width, w.height);
        }
        // With yBottom 1024 this is 409.6, rounded to 410. The x of 384 below is the middle of the
        // 768 wide design.
        const double y = roundHalfUp(yBottom / 2.5);
        splashscreen_mc = std::make_shared<McSplashScreen>(lngOS, heightMod, y);
        splashscreen_mc->setPosition(384, y);
        addChild(splashscreen_mc);
        bzzz = std::make_shared<Bzzz>(*this);
        nextInit();
        break;
    }
    case 3: {
        rt::Config none;
        // Without a config an empty one is passed in. A problem with the settings is traced, but
        // the chain goes on with the two stores it got.
        CryptoCode::Pair keys = CryptoCode::fromConfig(env.config ? *env.config : none);
        if (!keys.problem.empty()) Jux::traceCS("Main", "cipher settings:", keys.problem);
        cc = keys.store;
        ccNew = keys.server;
        so = std::make_shared<SO>(*this);  // continues the chain once it is open
        break;
    }
    case 4: {
        showPlayerLanguage();  // the store is open: the player's own choice of language counts now
        gameConnect = std::make_shared<GameConnect>(*this);
        megaphoneTexts = std::make_shared<MegaphoneTexts>(env.files);  // read beside it, never awaited
        appXML = std::make_shared<AppXML>(*this);  // continues the chain once cards.xml is parsed
        appXML->onFailed = [this](const std::string&) { showStartupProblem(AppXML::failureMessage(playerLng())); };
        // A failure inside the AppXML constructor comes before onFailed is set, so the state is
        // looked at once more here. In either case nextInit is not called and the chain rests at
        // step 4.
        if (appXML->state() == AppXML::State::Failed) showStartupProblem(AppXML::failureMessage(playerLng()));
        break;
    }
    case 5:
        sd = std::make_shared<ServerData>(*this);
        sf = std::make_shared<ServerFunctions>(*this);
        // The store from step 3 and the ServerFunctions built just above both exist by now, so
        // credit changes reach the server from here on.
        postCreditsToServer();
        continueAfter(constants ? CONST::delayRetryConnectToServer : kAfterServerData);
        break;
    case 6:
        rb = std::make_shared<RateBox>(*this);
        ga = std::make_shared<GoogleAnalytics>(env.analyticsSink);
        sounds = std::make_shared<Sounds>(*this);
        continueAfter(kAfterSounds);
        break;
    case 7:
        adMob = std::make_shared<AdsAdMob>(*this);
        share = std::make_shared<ShareIt>(*this);
        sf->getCheckSID();
        // A player who has accepted the warning before goes straight to step 8, with the splash
        // still up until step 9.
        if (so->acceptedWarning()) {
            nextInit();
        } else {
            if (splashscreen_mc) splashscreen_mc->removeFromParent();
            warning_mc = std::make_shared<McWarning>(*this);
            addChild(warning_mc);  // its Accept continues
        }
        break;
    case 8:
        // Step 8 can be running from the warning's own Accept handler. Dropping the pointer at
        // once could destroy the object whose code is still on the call stack, so the release
        // waits for the scheduler.
        if (warning_mc) s.schedule(this, kDropWarning, 0.0, [this] { warning_mc.reset(); });
        buildScreens();
        if (sounds) sounds->audioMusic(true, 0);
        continueAfter(kAfterScreens);
        break;
    case 9:
        if (splashscreen_mc) splashscreen_mc->removeFromParent();
        home_mc->show(false);  // its intro continues
        break;
    case 10:
        // Up to here a deactivation quits the app at once; from now on it starts the background
        // timer instead.
        p_->quitOnDeactivate = false;
        pm = std::make_shared<PushMsg>(*this);
        gs = std::make_shared<MobileGameServices>(*this);
        adMob->showBanner();
        break;
    default:
        break;
    }
}

void Main::buildScreens() {
    // Children added later are drawn above earlier ones, so the order of the calls below is the
    // stacking order of the screens.
    auto onTop = [this](const std::shared_ptr<rt::DisplayObject>& d) { addChild(d); };
    home_mc = std::make_shared<McHome>(*this);
    onTop(home_mc);
    bg_mc = std::make_shared<McBg>(*this);
    onTop(bg_mc);
    decks_mc = std::make_shared<McDecks>(*this);
    onTop(decks_mc);
    deckEdit_mc = std::make_shared<McDeckEdit>(*this);
    onTop(deckEdit_mc);
    avatarEdit_mc = std::make_shared<McSzalikEdit>(*this);
    onTop(avatarEdit_mc);
    game_mc = std::make_shared<McGame>(*this);
    // The link holds on to the battle screen by reference, so game_mc has to be built before it
    // and must outlive it.
    battle = std::make_shared<McGameLink>(*game_mc);
    onTop(game_mc);
    gameSettings_mc = std::make_shared<McGameSettings>(*this);
    onTop(gameSettings_mc);
    voices_mc = std::make_shared<McVoices>(*this);
    onTop(voices_mc);
    gr_mc = std::make_shared<McGameResult>(*this);
    onTop(gr_mc);
    tutorial_mc = std::make_shared<McTutorial>(*this);
    onTop(tutorial_mc);
    // info_mc, keys_mc and toast_mc are built without being added here. As they join the stage by
    // themselves, removeChildren does not reach them and the destructor detaches them one by one.
    info_mc = std::make_shared<McInfo>(*this);      // puts itself on top when it shows
    keys_mc = std::make_shared<McKeys>(*this);      // the same
    desc_mc = std::make_shared<McDesc>(*this);
    onTop(desc_mc);
    ss_mc = std::make_shared<McSS>(*this);
    onTop(ss_mc);
    toast_mc = std::make_shared<McToast>(*this);    // the same
    if (isWin) {
        blackFrame_mc = std::make_shared<McBlackFrame>(false);
        onTop(blackFrame_mc);
    } else if (noScaleHeight > 0 && static_cast<double>(noScaleWidth) / noScaleHeight > 0.75) {
        // Screens wider than 3:4 get side bars. Exactly 768 x 1024 gives 0.75 and gets none, while
        // 900 x 1000 gives 0.9 and does.
        blackFrame_mc = std::make_shared<McBlackFrame>(true);
        onTop(blackFrame_mc);
    }
}

// ------------------------------------------------------------------ metrics and window

Main::Metrics Main::screenMetrics(bool win, int screenW, int screenH) {
    int W = win ? 768 : screenW;
    int H = win ? 1024 : screenH;
    // An unknown or zero size falls back to the design size, which also keeps the divisions below
    // away from zero.
    if (W <= 0 || H <= 0) {
        W = 768;
        H = 1024;
    }
    // Very tall screens count with 96 percent of their height: 1080 x 2400 has a ratio of 2.22 and
    // is treated as 1080 x 2304. 1080 x 1920, at 1.778, stays as it is.
    if (static_cast<double>(H) / W > 1.78) H = static_cast<int>(H * 0.96);
    Metrics m{};
    // Half of the height beyond 1024, once the screen is scaled to a width of 768. 1080 x 1920
    // scales to 1365.3 high, so heightMod is 171 and yBottom 1195. Screens squatter than the
    // design would come out negative and are held at 0.
    m.heightMod = std::max(0, roundHalfUp((768.0 * H / W - 1024.0) * 0.5));
    m.yBottom = 1024 + m.heightMod;
    // How much wider than 768:1366 the screen is: about 0.188 at 768 x 1024, and 0 for anything
    // narrower.
    m.dif169 = std::max(0.0, static_cast<double>(W) / H - 768.0 / 1366.0);
    m.noScaleWidth = W;
    m.noScaleHeight = H;
    return m;
}

Main::WindowRect Main::windowPlacement(int screenW, int screenH, int windowW, int windowH, int noScaleW,
                                       int noScaleH) {
    WindowRect r{0, 0, static_cast<double>(windowW), static_cast<double>(windowH)};
    // On a 1920 x 1080 desktop with the 768 x 1024 design the height becomes 952 and the width 952
    // * 786 / 1062, about 704.6, placed at x 607.7 and y 64. From 1200 pixels up the window keeps
    // its size and is just centred.
    if (screenH < 1200) {
        r.height = screenH - 128;
        r.width = r.height * (noScaleW + 18) / static_cast<double>(noScaleH + 38);
    }
    r.x = (screenW - r.width) * 0.5;
    r.y = (screenH - r.height) * 0.5;
    return r;
}

// ------------------------------------------------------------------ frame rate, quality

void Main::setFPS(const std::string& mode) {
    // The word must be spelled exactly "hight" to get 40 frames; any other text, "low" included,
    // gives 5.
    if (env.stage) env.stage->setFrameRate(mode == "hight" ? 40 : 5);
}

void Main::sQuality(bool isLow) {
    if (env.stage) env.stage->setQuality(isLow ? rt::Stage::Quality::Low : rt::Stage::Quality::Medium);
}

// ------------------------------------------------------------------ life cycle

void Main::onActivate() {
    if (!p_->lifecycle) return;
    if (isActive) return;
    if (p_->isRunInBg) {
        p_->isRunInBg = false;
        if (ga) ga->other("Back from deactivate");
    }
    // Cancels the quit that onDeactivate scheduled, so a return in time keeps the app running.
    env.sched->unschedule(this, kQuit);
    if (initStep >= 8) {
        // The banner stays away while the battle screen is showing.
        if (adMob && !(game_mc && game_mc->visible())) adMob->showBanner();
        // the league wait view keeps its low frame rate only while the match setup screen shows it
        const bool leagueWait = ss_mc && ss_mc->visible() && ss_mc->league_mc->visible();
        if (!leagueWait) setFPS("hight");
    }
    isActive = true;
}

void Main::onDeactivate() {
    if (!p_->lifecycle) return;
    isActive = false;
    p_->isRunInBg = true;
    // During start-up there is no waiting in the background: quit() is called and the rest is
    // skipped.
    if (p_->quitOnDeactivate) {
        quit();
        return;
    }
    if (adMob) adMob->hideBanner();
    setFPS("low");
    if (home_mc && home_mc->visible() && sounds) sounds->audioMusic(false);
    // The old timer is dropped first, so a repeated deactivation starts the full delay of 150
    // afresh.
    env.sched->unschedule(this, kQuit);
    env.sched->schedule(this, kQuit, kBackgroundQuit, [this] { quit(); });
}

void Main::quitMessage() {
    if (!info_mc) return;
    // While the quit question is the current info, a further back press hides it, so the same key
    // opens and closes it.
    if (info_mc->info == "quit")
        info_mc->hide();
    else
        info_mc->show({"quit"});
}

void Main::postCreditsToServer() {
    // sf is looked up when a total arrives, not when the callback is set. A total that comes while
    // sf is still null is not posted.
    if (so) so->onCreditChange = [this](unsigned total) {
        if (sf) sf->saveV4VC(total);
    };
}

void Main::quit() {
    // iOS apps are not expected to end themselves, so the request is dropped there.
    if (isIOS) return;
    if (env.exitApp) env.exitApp();
}

// ------------------------------------------------------------------ back key

void Main::backPress() {
    // The branches below use the screens without null checks, which holds because step 8 builds
    // them all together. The first match wins, so the order is the priority: panels within the
    // home screen come before the other screens, and the quit question comes last.
    if (initStep < 8 || !home_mc) return;
    McHome& home = *home_mc;
    const bool homeVisible = home.visible();
    if (homeVisible && (home.settings_mc->visible() || home.about_mc->visible() || home.account_mc->visible())) {
        home.backPress();
    } else if (homeVisible && home.btnTutorial_mc->visible()) {
        home.showHideMenu();
    } else if (tutorial_mc->visible() && tutorial_mc->mcBack->visible()) {
        tutorial_mc->backPress();
    } else if (decks_mc->visible()) {
        decks_mc->backPress();
    } else if (deckEdit_mc->visible()) {
        deckEdit_mc->backPress();
    } else if (keys_mc->visible()) {
        keys_mc->hide();
    } else if (avatarEdit_mc->visible()) {
        avatarEdit_mc->backPress();
    } else if (voices_mc->visible()) {
        voices_mc->backPress();
    } else if (game_mc->visible() && game_mc->settings_mc->visible() && !game_mc->isGameOver) {
        // During a running battle the back key opens the game settings, and once they are open
        // goes to their own backPress.
        if (gameSettings_mc->visible())
            gameSettings_mc->backPress();
        else
            gameSettings_mc->show(true);
    } else if (gr_mc->visible() && gr_mc->back_mc->visible()) {
        gr_mc->backPress();
    } else if (ss_mc->visible() && ss_mc->mcBack->visible()) {
        ss_mc->backPress();
    } else if (ss_mc->visible() &&
               (ss_mc->search_mc->visible() || ss_mc->host_mc->visible() || ss_mc->league_mc->visible())) {
        // With no back button showing, the key calls off the search, hosting or league wait.
        ss_mc->cancel();
    } else if (homeVisible && !home.black_mc->visible() && home.alpha_mc->visible()) {
        // Reached on the bare home screen, when none of the cases above applied.
        quitMessage();
    }
}

// ------------------------------------------------------------------ small services

std::string Main::deviceID() const { return so ? so->alternativeID() : std::string(); }

void Main::showPlayerLanguage() {
    const unsigned lng = playerLng();
    if (env.setWindowTitle) env.setWindowTitle(lng == 1 ? "Kolvena" : "Tolvo");
    // splashscreen_mc is held as a plain clip, so the cast is needed to reach the splash's own
    // methods; a null pointer simply fails it.
    if (auto* splash = dynamic_cast<McSplashScreen*>(splashscreen_mc.get())) splash->setLanguage(lng);
}

unsigned Main::playerLng() const {
    // A stored value other than 1 counts as 2, so callers can rely on getting one of the two.
    if (so) return so->lng() == 1 ? 1 : 2;
    return lngOS;
}

void Main::playSound(const std::string& name) {
    if (sounds) sounds->audioSound(name);
}

void Main::showStartupProblem(const std::string& text) {
    p_->problem = text;
    Jux::traceCS("Main", "start-up stopped:", text);
    if (auto* splash = dynamic_cast<McSplashScreen*>(splashscreen_mc.get())) {
        // Step 7 or 9 may have taken the splash off already; it is put back so that the message
        // can be seen.
        if (!splash->parent()) addChild(splashscreen_mc);
        splash->showMessage(text);
    }
}

// Empty as long as showStartupProblem has not been called.
const std::string& Main::startupProblem() const { return p_->problem; }
bool Main::isRunInBg() const { return p_->isRunInBg; }
bool Main::quitOnDeactivate() const { return p_->quitOnDeactivate; }
bool Main::keepsScreenAwake() const { return p_->keepAwake; }
