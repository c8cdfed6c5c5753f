#include "home/McHome.hpp"

#include "battle/McVoices.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBg.hpp"
#include "core/McBtn.hpp"
#include "core/McInfo.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "home/McAbout.hpp"
#include "home/McAccount.hpp"
#include "home/McAnim.hpp"
#include "home/McChangeLng.hpp"
#include "home/McDecks.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/MobileGameServices.hpp"
#include "online/McGameResult.hpp"
#include "online/McSS.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "tutorial/McTutorial.hpp"

#include <cmath>

namespace {

constexpr double kPanelW = 560;

std::vector<std::string> splitHash(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find('#', start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// The language corner: a tab at the right edge naming the other language (frame 1: "PL", shown
// while English is stored; frame 2: "EN", while Polish is).
std::shared_ptr<rt::Clip> languageCorner() {
    auto c = std::make_shared<rt::Clip>(2);
    c->setName("mcLng");
    auto tab = std::make_shared<rt::Shape>();
    auto& g = tab->graphics();
    g.lineStyle(3, 0xd9a441, 1);
    g.beginFill(0x2b2116, 0.95);
    g.drawRoundRect(-96, -30, 120, 60, 18);
    g.endFill();
    c->addChild(tab);
    const auto fmt = rt::TextFormat{}.withSize(26).withBold().withColor(0xFFFFFF).withAlign(rt::TextAlign::Center);
    for (int f = 1; f <= 2; ++f) {
        auto t = rt::TextField::make("lng_txt", fmt, 80, 34);
        t->setText(f == 1 ? "PL" : "EN");
        t->setPosition(-88, -17);
        c->addToFrame(f, t);
    }
    c->setMouseChildren(false);
    return c;
}

}  // namespace

McHome::McHome(Main& m) : HasMain(&m) {
    setName("home_mc");
    setVisible(false);
    anim_mc = std::make_shared<McAnim>(m, [this] { showStep2(); }, [this] { showStep4(); });
    alpha_mc = std::make_shared<rt::Clip>();
    alpha_mc->setName("alpha_mc");
    auto tap = std::make_shared<rt::Shape>();
    tap->graphics().beginFill(0x000000, 1.0);
    tap->graphics().drawRect(-400, -300, 768 + 800, 2200);
    tap->graphics().endFill();
    alpha_mc->addChild(tap);
    alpha_mc->setAlpha(0);
    alpha_mc->setVisible(false);
    alpha_mc->on(rt::EventType::MouseDown, [this](rt::Event&) { showHideMenu(true); });

    black_mc = std::make_shared<rt::Clip>();
    black_mc->setName("black_mc");
    auto panel = std::make_shared<rt::Shape>();
    rt::Graphics& g = panel->graphics();
    g.lineStyle(3, 0xd9a441, 0.9);
    g.beginLinearGradient(0, -dstBlackHeight / 2, 0, dstBlackHeight / 2, {{0.0, 0x2b2116, 0.93}, {1.0, 0x120d09, 0.95}});
    g.drawRoundRect(-kPanelW / 2, -dstBlackHeight / 2, kPanelW, dstBlackHeight, 34);
    g.endFill();
    black_mc->addChild(panel);
    black_mc->setX(384);
    black_mc->setVisible(false);
    black_mc->setMouseChildren(false);
    black_mc->setMouseEnabled(true);  // presses on the panel stay off the tap layer

    btnTutorial_mc = button("mcBtnTutorial", 6, 384);
    mcBtnStart = button("mcBtnStart", 6, 384);
    mcBtnDecks = button("mcBtnDecks", 6, 384);
    mcBtnAchievements = button("mcBtnAchievements", 4, 384 - 60);
    mcBtnScoreboard = button("mcBtnScoreboard", 5, 384 + 60);
    mcBtnAccount = button("mcBtnAccount", 2, 384 - 170);
    mcBtnSettings = button("mcBtnSettings", 2, 384);
    mcBtnAbout = button("mcBtnAbout", 2, 384 + 170);

    tapInfo_mc = std::make_shared<rt::Clip>();
    tapInfo_mc->setName("mcTapInfo");
    tapInfo_txt = rt::TextField::make(
        "info_txt", rt::TextFormat{}.withSize(30).withBold().withColor(0xFFFFFF).withAlign(rt::TextAlign::Center).withLetterSpacing(3),
        740, 44);
    tapInfo_txt->setX(-370);
    tapInfo_mc->addChild(tapInfo_txt);
    tapInfo_mc->setX(384);
    tapInfo_mc->setAlpha(0);
    tapInfo_mc->setMouseEnabled(false);
    tapInfo_mc->setMouseChildren(false);

    account_mc = std::make_shared<McAccount>(m, *black_mc);
    settings_mc = std::make_shared<McSettings>(m, *black_mc, [this] { backPress(); });
    about_mc = std::make_shared<McAbout>(m, *black_mc);
    changeLng_mc = std::make_shared<McChangeLng>(m, *this, *black_mc);
    lng_mc = languageCorner();
    lng_mc->setVisible(false);
    lng_mc->on(rt::EventType::MouseDown, [this](rt::Event&) {
        if (main->ga) main->ga->click("menu", "lng");
        openSub(Sub::Language);
    });
    mcBack = std::make_shared<McBtn>(m.sched(), "mcBack", "", 3);
    mcBack->setPosition(58, 53);
    mcBack->setVisible(false);
    mcBack->onPress([this] { backPress(); });

    // stacking, bottom to top
    for (const auto& c : std::initializer_list<std::shared_ptr<rt::DisplayObject>>{
             anim_mc, alpha_mc, black_mc, btnTutorial_mc, mcBtnStart, mcBtnDecks, mcBtnAchievements, mcBtnScoreboard,
             mcBtnAccount, mcBtnSettings, mcBtnAbout, tapInfo_mc, account_mc, settings_mc, about_mc, changeLng_mc, lng_mc,
             mcBack})
        addChild(c);

    // the menu handlers
    btnTutorial_mc->onPress([this] {
        main->sched().unschedule(this, kShowBanner);
        main->sched().schedule(this, kUnloadImg, 0.5, [this] { anim_mc->unloadImg(); });
        if (main->sounds) main->sounds->audioMusic(false);
        hide();
        if (main->tutorial_mc) main->tutorial_mc->show();
    });
    mcBtnStart->onPress([this] {
        if (!checkNet() || checkInfo(true)) return;
        if (!main->decks_mc || !main->decks_mc->countCards()) {
            if (main->toast_mc)
                main->toast_mc->show(main->playerLng() == 1 ? "Stwórz przynajmniej jedną ekipę do walki!"
                                                            : "Create at least one crew to fight!");
            return;
        }
        hide();
        if (main->ss_mc) main->ss_mc->show("choose");
    });
    mcBtnDecks->onPress([this] {
        if (main->sounds) main->sounds->audioMusic(false);
        hide();
        if (main->decks_mc) main->decks_mc->show();
    });
    mcBtnAchievements->onPress([this] {
        if (main->ga) main->ga->click("menu", "achievements");
        if (main->gs) main->gs->showAchievements();
    });
    mcBtnScoreboard->onPress([this] {
        if (main->ga) main->ga->click("menu", "scoreboard");
        if (main->isWin) {
            if (main->constants && main->env.openUrl) main->env.openUrl(main->constants->webSite + "ranking.html");
        } else if (main->gs) {
            main->gs->showLeaderboard();
        }
    });
    mcBtnAccount->onPress([this] {
        if (!checkNet() || checkInfo(true)) return;
        openSub(Sub::Account);
    });
    mcBtnSettings->onPress([this] {
        if (!checkNet() || checkInfo(true)) return;
        openSub(Sub::Settings);
    });
    mcBtnAbout->onPress([this] {
        openSub(Sub::About);
        animTapInfo();
    });

    visibleMenu(false);
    for (auto* b : {mcBtnStart.get(), mcBtnAccount.get(), mcBtnSettings.get()}) b->changeColor("gray");
    m.sched().schedule(this, kCheckStatus, kFirstCheck, [this] { checkStatus(); });
}

McHome::~McHome() { main->sched().unscheduleTarget(this); }

std::shared_ptr<McBtn> McHome::button(const char* name, int look, double x) {
    auto b = std::make_shared<McBtn>(main->sched(), name, "", look);
    b->setX(x);
    return b;
}

// ---------------------------------------------------------------- gate and notices

void McHome::checkStatus() {
    if (main->sd && main->sd->isLoad && main->sf && main->sf->isCheckedID) {
        gateOpen_ = true;
        mcBtnStart->changeColor("green");
        mcBtnAccount->changeColor("blue");
        mcBtnSettings->changeColor("blue");
        return;
    }
    main->sched().schedule(this, kCheckStatus, kCheckEvery, [this] { checkStatus(); });
}

bool McHome::checkNet() {
    if (main->sd && main->sd->isLoad && main->sf && main->sf->isCheckedID) return true;
    if (main->toast_mc)
        main->toast_mc->show(main->playerLng() == 1 ? "Upewnij się, że masz włączony internet." : "Make sure that you're online.");
    return false;
}

bool McHome::checkInfo(bool byBtn) {
    std::string* notices[2] = {main->sd ? &main->sd->infoMessage : nullptr, main->sf ? &main->sf->infoMessage : nullptr};
    for (std::string* n : notices) {
        if (!n || n->empty()) continue;
        std::vector<std::string> fields = splitHash(*n);
        if (fields[0] != "info") continue;
        // shown once: the status becomes "ok"
        std::string joined = "ok";
        for (size_t i = 1; i < fields.size(); ++i) joined += "#" + fields[i];
        *n = joined;
        if (byBtn) closeMenu();
        if (main->info_mc) main->info_mc->show(fields, {.closeNotice = [this] { closeInfoShowMenu(); }});
        animTapInfo();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the menu

std::array<int, 5> McHome::rowsY(int panelY) const {
    const double h = std::min(138.0, btnTutorial_mc->mcBg->height());
    const double gap = std::floor((dstBlackHeight - 5 * h) / 6 + 0.5);
    std::array<int, 5> y{};
    y[0] = static_cast<int>(std::floor(panelY - dstBlackHeight / 2 + h / 2 + gap));
    const McBtn* refs[4] = {btnTutorial_mc.get(), mcBtnStart.get(), mcBtnDecks.get(), mcBtnScoreboard.get()};
    for (int r = 1; r < 5; ++r) y[r] = static_cast<int>(y[r - 1] + refs[r - 1]->mcBg->height() + gap);
    return y;
}

void McHome::tweenBlack(double height, double seconds, std::function<void()> done) {
    rt::DisplayObject* b = black_mc.get();
    auto t = main->sched()
                 .tween(b, seconds)
                 .prop({"height", [b] { return b->height(); }, [b](double v) { b->setHeight(v); }, height})
                 .ease(rt::Ease::QuadOut)
                 .overwriteAll();
    if (done) t.onComplete(std::move(done));
}

void McHome::showHideMenu(bool byTap, bool skipNotice) {
    const bool subShown = account_mc->visible() || settings_mc->visible() || about_mc->visible() || changeLng_mc->visible();
    // growing or resizing
    if (black_mc->visible() && !btnTutorial_mc->visible() && !subShown) return;
    if (changeLng_mc->visible() && byTap) return;
    if (!skipNotice && checkInfo()) return;
    // 4.-5.
    if (!black_mc->visible() || changeLng_mc->visible()) openMenu();
    else if (btnTutorial_mc->visible()) closeMenu();
    animTapInfo();
}

void McHome::closeMenu() {
    main->sched().killTweensOf(black_mc.get());
    black_mc->setVisible(false);
    visibleMenu(false);
}

void McHome::openMenu() {
    const int panelY = static_cast<int>(std::floor(main->heightMod / 2.0 + main->yBottom / 2.0));
    black_mc->setY(panelY);
    if (!changeLng_mc->visible() || !black_mc->visible()) black_mc->setScaleY(0);
    black_mc->setVisible(true);
    const auto y = rowsY(panelY);
    btnTutorial_mc->setY(y[0]);
    mcBtnStart->setY(y[1]);
    mcBtnDecks->setY(y[2]);
    mcBtnAchievements->setY(y[3]);
    mcBtnScoreboard->setY(y[3]);
    for (auto* b : {mcBtnAccount.get(), mcBtnSettings.get(), mcBtnAbout.get()}) b->setY(y[4]);
    // 4.-5.
    tweenBlack(dstBlackHeight, kGrow, [this] { menuGrown(); });
}

void McHome::menuGrown() {
    if (main->bg_mc) main->bg_mc->loadPicture();
    visibleMenu(true);
    main->sched().unschedule(this, kShowBanner);
    main->sched().schedule(this, kShowBanner, kBannerDelay, [this] {
        if (main->adMob) main->adMob->showBanner();
    });
    signIn();
}

void McHome::signIn() {
    if (!main->so) return;
    if (!main->so->trySignIn()) {
        main->so->setTrySignIn(true);
        if (main->gs) main->gs->signIn();
    } else if (main->so->autoSignIn() && main->gs) {
        main->gs->signIn();
    }
}

void McHome::visibleMenu(bool isVisible) {
    for (auto* b : {btnTutorial_mc.get(), mcBtnStart.get(), mcBtnDecks.get(), mcBtnAchievements.get(),
                    mcBtnScoreboard.get(), mcBtnAccount.get(), mcBtnSettings.get(), mcBtnAbout.get()})
        b->setVisible(isVisible);
    if (main->isWin) {
        mcBtnAchievements->setVisible(false);
        mcBtnScoreboard->setX(btnTutorial_mc->x());
        mcBtnScoreboard->setLabel(main->playerLng() == 1 ? "Ranking graczy" : "Ranking", 6);
    }
    main->sched().killTweensOf(lng_mc.get());
    if (isVisible) {
        lng_mc->setPosition(768 + 1.5 * lng_mc->width(), 36);
        lng_mc->gotoAndStop(main->playerLng() == 1 ? 2 : 1);
        lng_mc->setVisible(true);
        rt::tweenOf(main->sched(), *lng_mc, kCornerSlide).x(768);
    } else {
        lng_mc->setVisible(false);
    }
}

void McHome::openSub(Sub s) {
    visibleMenu(false);
    double h = dstBlackHeight;
    switch (s) {
    case Sub::Account: h += 130; break;
    case Sub::Settings: h += 50; break;
    case Sub::About: h += 130; break;
    case Sub::Language: h -= main->isIOS ? 100 : 150; break;
    }
    if (s != Sub::Language) mcBack->setVisible(true);
    tweenBlack(h, kResize, [this, s] {
        switch (s) {
        case Sub::Account: account_mc->show(); break;
        case Sub::Settings: settings_mc->show(); break;
        case Sub::About: about_mc->show(); break;
        case Sub::Language: changeLng_mc->show(); break;
        }
    });
}

void McHome::backPress() {
    mcBack->setVisible(false);
    account_mc->hide();
    settings_mc->hide();
    about_mc->hide();
    tweenBlack(dstBlackHeight, kResize);
    visibleMenu(true);
    animTapInfo();
}

void McHome::closeInfoShowMenu() {
    if (main->info_mc) main->info_mc->hide();
    showHideMenu();
}

// ---------------------------------------------------------------- showing

void McHome::show(bool playMusic, bool, bool onlyShow) {
    if (main->ga) main->ga->view("Home");
    if (main->gr_mc) {
        // a new rematch series begins
        main->gr_mc->gameResult.clear();
        main->gr_mc->rematchPossible = true;
    }
    if (playMusic && main->sounds) main->sounds->audioMusic(true, 0);
    if (onlyShow) {
        setVisible(true);
        setY(-main->heightMod);
        animTapInfo();
        return;
    }
    setVisible(false);
    lng_mc->setVisible(false);
    alpha_mc->setVisible(false);
    closeMenu();
    mcBack->setVisible(false);
    account_mc->hide();
    settings_mc->hide();
    about_mc->hide();
    changeLng_mc->hide();
    tapInfo_mc->setAlpha(0);
    if (main->voices_mc) main->voices_mc->hide();
    introPlaying_ = true;
    if (anim_mc->isCached()) {
        showStep4();
        return;
    }
    main->sQuality(true);
    anim_mc->loadImgs();
}

void McHome::showStep2() {
    setVisible(true);
    setColorAdjust(rt::ColorAdjust{0, 1, 0});  // drawn black for a second
    main->sched().unschedule(this, kShowStep3);
    main->sched().schedule(this, kShowStep3, kBlack, [this] { showStep3(); });
}

void McHome::showStep3() {
    setY(-main->heightMod);
    clearColorAdjust();
    anim_mc->startAnim();
}

void McHome::showStep4() {
    introPlaying_ = false;
    setVisible(true);
    setY(-main->heightMod);
    clearColorAdjust();
    main->sQuality(false);
    anim_mc->createImg();
    alpha_mc->setVisible(true);
    main->nextInit();
    animTapInfo();
}

void McHome::hide() {
    setVisible(false);
    main->sched().unschedule(this, kShowStep3);
    anim_mc->killTweens();
    if (introPlaying_) {
        // an intro left half-way ends here; the next full show plays it again
        introPlaying_ = false;
        anim_mc->unloadImages();
    }
    clearColorAdjust();
    main->sQuality(false);
}

// ---------------------------------------------------------------- tap prompt

std::string McHome::tapText() const {
    const bool pl = main->playerLng() == 1;
    const bool dialog = main->info_mc && main->info_mc->visible();
    if (visible() && !dialog && black_mc->visible() && !(main->sd && main->sd->isLoad))
        return pl ? "ŁĄCZENIE Z SERWEREM..." : "CONNECTING TO SERVER...";
    if (visible() && !dialog && !black_mc->visible()) {
        if (pl) return std::string(main->isWin ? "KLIKNIJ" : "DOTKNIJ") + ", ABY ROZPOCZĄĆ";
        return std::string(main->isWin ? "CLICK" : "TAP") + " TO START";
    }
    return {};
}

void McHome::animTapInfo() {
    auto& s = main->sched();
    s.unschedule(this, kAnimTapInfo);
    const std::string text = tapText();
    if (text.empty()) {
        s.killTweensOf(tapInfo_mc.get());
        tapInfo_mc->setAlpha(0);
        return;
    }
    if (text != tapInfo_txt->text()) {
        s.killTweensOf(tapInfo_mc.get());
        tapInfo_mc->setAlpha(0);
        tapInfo_txt->setText(text);
        s.schedule(this, kAnimTapInfo, 0.5, [this] { animTapInfo(); });
        return;
    }
    tapInfo_mc->setY(Jux::valueEquivalent(main->dif169, 0, 0.19, 60, 6));
    rt::tweenOf(s, *tapInfo_mc, 0.5).alpha(tapInfo_mc->alpha() == 0 ? 1 : 0).ease(rt::Ease::Linear);
    s.schedule(this, kAnimTapInfo, 1.5, [this] { animTapInfo(); });
}
