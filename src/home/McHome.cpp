#include "home/McHome.hpp"

#include "battle/McVoices.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBg.hpp"
#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "core/McInfo.hpp"
#include "core/McTitle.hpp"
#include "core/Sounds.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"

namespace {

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

std::shared_ptr<rt::Clip> panelClip(const char* name) {
    auto c = std::make_shared<rt::Clip>();
    c->setName(name);
    c->setVisible(false);
    return c;
}

}  // namespace

McHome::McHome(Main& m) : HasMain(&m) {
    setName("home_mc");
    setVisible(false);

    // a dark base under the picture, so that the screen never shows bare black
    auto base = std::make_shared<rt::Shape>();
    base->graphics().beginLinearGradient(0, -300, 0, 1700,
                                         {{0.0, 0x2a1f17, 1.0}, {0.55, 0x4a3524, 1.0}, {1.0, 0x1a130d, 1.0}});
    base->graphics().drawRect(-400, -300, 768 + 800, 2000);
    base->graphics().endFill();
    base_ = base;
    addChild(base);

    // the intro waits for the picture (or its failure), but not longer than kPictureWait
    imgBg = std::make_shared<McExtImg>(m, [this] { playIntro(); });
    imgBg->setName("imgBg");
    imgBg->setOnFailed([this](const std::string& why) {
        Jux::traceCS(*this, "background picture not shown:", why);
        playIntro();
    });
    addChild(imgBg);

    alpha_mc = panelClip("alpha_mc");
    auto tap = std::make_shared<rt::Shape>();
    tap->graphics().beginFill(0x000000, 0.0);
    tap->graphics().drawRect(-400, -300, 768 + 800, 2000);
    tap->graphics().endFill();
    alpha_mc->addChild(tap);
    alpha_mc->on(rt::EventType::MouseDown, [this](rt::Event&) { showHideMenu(); });
    addChild(alpha_mc);

    mcTitle = std::make_shared<McTitle>();
    mcTitle->setX(384);
    addChild(mcTitle);

    black_mc = panelClip("black_mc");
    auto panel = std::make_shared<rt::Shape>();
    rt::Graphics& g = panel->graphics();
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(-262, -198, 530, 440, 34);
    g.endFill();
    g.lineStyle(3, 0xd9a441, 0.9);
    g.beginLinearGradient(0, -205, 0, 235, {{0.0, 0x2b2116, 0.9}, {1.0, 0x120d09, 0.92}});
    g.drawRoundRect(-265, -205, 530, 440, 34);
    g.endFill();
    black_mc->addChild(panel);
    black_mc->setX(384);
    addChild(black_mc);

    rt::Scheduler& s = m.sched();
    auto button = [&](std::shared_ptr<McBtn>& b, const char* name, const char* label, int look, double x,
                      double y) {
        b = std::make_shared<McBtn>(s, name, label, look);
        b->setPosition(x, y);
        b->setMouseChildren(false);  // not wired yet
        b->setMouseEnabled(false);
        black_mc->addChild(b);
    };
    button(mcBtnStart, "mcBtnStart", "", 6, 0, -130);
    button(mcBtnDecks, "mcBtnDecks", "", 6, 0, -28);
    button(btnTutorial_mc, "mcBtnTutorial", "", 6, 0, 74);
    button(mcBtnAccount, "mcBtnAccount", "", 2, -170, 170);
    button(mcBtnSettings, "mcBtnSettings", "", 2, 0, 170);
    button(mcBtnAbout, "mcBtnAbout", "", 2, 170, 170);
    btnTutorial_mc->setVisible(false);

    settings_mc = panelClip("settings_mc");
    about_mc = panelClip("about_mc");
    account_mc = panelClip("account_mc");
    addChild(settings_mc);
    addChild(about_mc);
    addChild(account_mc);
}

McHome::~McHome() { main->sched().unscheduleTarget(this); }

void McHome::layout() {
    // picture and title follow the visible area of the screen
    const double top = Jux::valueEquivalent(main->dif169, 0, 0.19, 0, -260);
    imgBg->setY(top);
    mcTitle->setTitle(main->playerLng() == 1 ? "KOLVENA" : "TOLVO");
    mcTitle->show(70 + static_cast<int>(main->heightMod * 0.5));
    black_mc->setY(600 + main->heightMod * 0.5);
}

void McHome::show(bool playMusic, bool, bool onlyShow) {
    layout();
    if (onlyShow) {
        setVisible(true);
        setAlpha(1);
        setY(-main->heightMod);
        alpha_mc->setVisible(true);
        if (!imgBg->isLoaded) imgBg->imgLoad("content/bg.rys");
        if (playMusic && main->sounds) main->sounds->audioMusic(true, 0);
        return;
    }
    // full start: hide, then the intro
    setVisible(false);
    setMenuOpen(false);
    if (main->voices_mc) main->voices_mc->hide();
    if (playMusic && main->sounds) main->sounds->audioMusic(true, 0);
    main->sQuality(true);
    introPlaying_ = true;
    introStarted_ = false;
    if (imgBg->isLoaded) {
        playIntro();
        return;
    }
    main->sched().schedule(this, kPictureGuard, kPictureWait, [this] { playIntro(); });
    imgBg->imgLoad("content/bg.rys");
}

void McHome::playIntro() {
    if (!introPlaying_ || introStarted_) return;
    introStarted_ = true;
    main->sched().unschedule(this, kPictureGuard);
    setVisible(true);
    setY(-main->heightMod);
    setAlpha(0);
    rt::tweenOf(main->sched(), *this, kIntroFade).alpha(1).ease(rt::Ease::SineOut).onComplete([this] { finishIntro(); });
}

void McHome::finishIntro() {
    introPlaying_ = false;
    setY(-main->heightMod);
    main->sQuality(false);
    alpha_mc->setVisible(true);  // the menu stays closed: the first tap opens it
    main->nextInit();
}

void McHome::hide() {
    setVisible(false);
    main->sQuality(false);
}

void McHome::setMenuOpen(bool open) {
    // the screens behind the menu share this background; a battle unloads it
    if (open && main->bg_mc) main->bg_mc->loadPicture();
    black_mc->setVisible(open);
    black_mc->setScaleY(1);
    btnTutorial_mc->setVisible(open);
}

void McHome::backPress() {
    settings_mc->setVisible(false);
    about_mc->setVisible(false);
    account_mc->setVisible(false);
    black_mc->setVisible(true);
    rt::tweenOf(main->sched(), *black_mc, 0.2).scaleY(1);
    btnTutorial_mc->setVisible(true);
}

void McHome::showHideMenu() {
    if (checkInfo()) return;
    setMenuOpen(!btnTutorial_mc->visible());
}

void McHome::closeInfoShowMenu() {
    if (main->info_mc) main->info_mc->hide();
    showHideMenu();
}

bool McHome::checkInfo() {
    std::string* notices[2] = {main->sd ? &main->sd->infoMessage : nullptr,
                               main->sf ? &main->sf->infoMessage : nullptr};
    for (std::string* n : notices) {
        if (!n || n->empty()) continue;
        std::vector<std::string> fields = splitHash(*n);
        if (fields[0] != "info") continue;
        std::vector<std::string> marked = fields;
        marked[0] = "ok";
        std::string joined;
        for (size_t i = 0; i < marked.size(); ++i) joined += (i ? "#" : "") + marked[i];
        *n = joined;
        if (main->info_mc) main->info_mc->show(fields);
        return true;
    }
    return false;
}
