/*
 * Builds the match setup screen once, then switches its views, buttons and timers to suit the
 * running search. `show` takes a state name, works out what is visible and starts the chosen view;
 * `setStatus` adjusts buttons and title as matchmaking goes on and may start the opponent-found
 * figure. `showVs` replaces the search views with the versus animation, and `hide` closes the
 * screen. The buttons share one time gate. The wait note is scheduled under `this`, so leaving the
 * quick search must withdraw it.
 */
#include "online/McSS.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBg.hpp"
#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "core/McTitle.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "home/McHome.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "online/McBonus.hpp"
#include "online/McGameGuest.hpp"
#include "online/McGameHost.hpp"
#include "online/McGameLeague.hpp"
#include "online/McMans.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"
#include "tutorial/McTips.hpp"

#include <cmath>

namespace {

bool isLeagueState(const std::string& s) {
    return s == "searchLeague33" || s == "searchLeague66" || s == "searchLeague99";
}

std::shared_ptr<rt::Clip> namedClip(const std::string& name) {
    auto c = std::make_shared<rt::Clip>();
    c->setName(name);
    return c;
}

// A padlock drawn over a locked league button.
std::shared_ptr<rt::Clip> lock(const std::string& name) {
    auto c = namedClip(name);
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(6, 0xcfc6b8, 1);
    g.drawRoundRect(-12, -30, 24, 30, 12);
    g.lineStyle(0);
    g.beginFill(0xcfc6b8, 1);
    g.drawRoundRect(-20, -14, 40, 30, 6);
    g.endFill();
    c->addChild(s);
    return c;
}

// The opponent-found figure: a challenger under a burst of light. Its feet are 290 below its
// origin, so that once risen by 318 it stands clear above the tips panel's top edge.
std::shared_ptr<rt::Clip> challenger() {
    auto fg = namedClip("mcFg");
    auto glow = std::make_shared<rt::Shape>();
    glow->setName("mcGlow");
    glow->graphics().beginRadialGradient(0, 100, 190, {{0.0, 0xffe3a8, 0.55}, {1.0, 0xffe3a8, 0.0}});
    glow->graphics().drawCircle(0, 100, 190);
    glow->graphics().endFill();
    fg->addChild(glow);
    auto s = std::make_shared<rt::Shape>();
    s->setName("mcFigure");
    auto& g = s->graphics();
    g.lineStyle(4, 0x0d0a08, 1);
    g.beginFill(0x3a2c20, 1);
    g.drawRoundRect(-90, 120, 180, 170, 70);
    g.endFill();
    g.beginFill(0xe8c9a0, 1);
    g.drawCircle(0, 60, 62);
    g.endFill();
    g.lineStyle(0);
    g.beginFill(0x8c2f2f, 1);
    g.drawRoundRect(-80, 112, 160, 30, 12);
    g.drawRect(28, 130, 26, 70);
    g.endFill();
    g.beginFill(0x0d0a08, 1);
    g.drawPolygon({{-40, 46}, {-12, 56}, {-40, 62}});
    g.drawPolygon({{40, 46}, {12, 56}, {40, 62}});
    g.endFill();
    fg->addChild(s);
    return fg;
}

}  // namespace

double McSS::layoutY(double dif169, double y169, double y34) {
    return Jux::roundHalfUp(Jux::valueEquivalent(dif169, 0, 0.19, y169, y34));
}

McSS::McSS(Main& m) : HasMain(&m) {
    setName("ss_mc");
    setVisible(false);
    const double dif = m.dif169;
    // 650 at `dif169` 0 and 540 at 0.19. The tips panel, the carousel and the opponent-found
    // figure share this row.
    tipsY_ = layoutY(dif, 650, 540);

    buildChoice();
    buildSearch();

    // Added before the tips panel, which has the same y, so the challenger rises from behind it.
    mcCwaniak = namedClip("mcCwaniak");
    mcFg = challenger();
    mcCwaniak->addChild(mcFg);
    mcCwaniak->setX(384);
    mcCwaniak->setVisible(false);
    addChild(mcCwaniak);

    mcMans = std::make_shared<McMans>(m.sched(), *m.jux);
    mcMans->setPosition(384, tipsY_);
    addChild(mcMans);

    mcTips = std::make_shared<McTips>(m);
    mcTips->setPosition(0, tipsY_);  // the band spans the stage from its left edge
    addChild(mcTips);

    mcBack = std::make_shared<McBtn>(m.sched(), "mcBack", "", 3);
    mcBack->setPosition(60, 60);
    onScreenPress(*mcBack, [this] { backPress(); });
    addChild(mcBack);
    mcBonusBtn = std::make_shared<McBtn>(m.sched(), "mcBonusBtn");
    mcBonusBtn->setPosition(560, 60);
    mcBonusBtn->changeColor("orange");
    onScreenPress(*mcBonusBtn, [this] { show("bonus"); });
    addChild(mcBonusBtn);

    buildVsPictures();

    league_mc = std::make_shared<McGameLeague>(m);
    league_mc->setY(layoutY(dif, 140, 80));
    onScreenPress(*league_mc->mcBtnCancel, [this] { cancel(); });
    addChild(league_mc);
    host_mc = std::make_shared<McGameHost>(m);
    host_mc->setY(layoutY(dif, 140, 80));
    addChild(host_mc);
    guest_mc = std::make_shared<McGameGuest>(m);
    guest_mc->setY(layoutY(dif, 140, 100));
    addChild(guest_mc);
    bonus_mc = std::make_shared<McBonus>(m);
    bonus_mc->setY(layoutY(dif, 180, 30));
    // Both buttons stay owned by this screen and the panel gets plain pointers: replacing a button
    // means setting these again.
    bonus_mc->mcBonusBtn = mcBonusBtn.get();  // tinted by the panel's advert check
    bonus_mc->mcBack = mcBack.get();          // raised above the panel when it shows
    addChild(bonus_mc);
}

McSS::~McSS() { main->sched().unscheduleTarget(this); }

// One gate for the whole screen: a press less than `kPressGap` after the last accepted one is
// dropped, whichever button it hits. Refused presses leave `lastPressAt_` alone, so steady tapping
// gets through once the gap has passed. A negative value means no press yet.
bool McSS::takePress() {
    const double now = main->sched().now();
    if (lastPressAt_ >= 0 && now - lastPressAt_ < kPressGap) return false;
    lastPressAt_ = now;
    return true;
}

void McSS::onScreenPress(McBtn& b, std::function<void()> fn) {
    b.onPress([this, fn = std::move(fn)] {
        if (takePress()) fn();
    });
}

void McSS::buildChoice() {
    Main& m = *main;
    const bool pl = m.playerLng() == 1;
    mcChoose = namedClip("mcChoose");
    mcChoose->setPosition(384, layoutY(m.dif169, 350, 300));
    auto title = [&](const char* name, double y, const char* t, const char* st) {
        auto h = std::make_shared<McTitle>();
        h->setName(name);
        h->setTitle(t);
        h->setSubtitle(st);
        h->setY(y);
        mcChoose->addChild(h);
        return h;
    };
    auto button = [&](const char* name, double x, double y) {
        auto b = std::make_shared<McBtn>(m.sched(), name);
        b->setPosition(x, y);
        mcChoose->addChild(b);
        return b;
    };
    mcTitleQuick = title("mcTitleQuick", -140, pl ? "SZYBKA GRA" : "QUICK GAME",
                         pl ? "Znajdź równego sobie i zdobywaj doświadczenie." : "Find balanced opponent and gain experience.");
    mcBtnQuickGame = button("mcBtnQuickGame", 0, 10);
    // The league and private rows share y 110 and 260. They do not collide because
    // `setLeagueEntry` hides the league row on every `show`.
    mcTitleLeague = title("mcTitleLeague", 110, pl ? "GRA LIGOWA" : "LEAGUE GAME",
                          pl ? "Tylko dla graczy od 15-tego poziomu!" : "Only for players from the 15th level exp.");
    mcTitlePriv = title("mcTitlePriv", 110, pl ? "GRA PRYWATNA" : "PRIVATE GAME",
                        pl ? "Graj ze znajomym i szlifuj swoje umiejętności." : "Play with friend and increase your skills.");
    mcBtnCreate = button("mcBtnCreate", -160, 260);
    mcBtnJoin = button("mcBtnJoin", 160, 260);
    mcBtnLeague33 = button("mcBtnLeague33", -180, 260);
    mcBtnLeague66 = button("mcBtnLeague66", 0, 260);
    mcBtnLeague99 = button("mcBtnLeague99", 180, 260);
    mcLock33 = lock("mcLock33");
    mcLock66 = lock("mcLock66");
    mcLock99 = lock("mcLock99");
    for (auto* l : {&mcLock33, &mcLock66, &mcLock99}) mcChoose->addChild(*l);
    // Each padlock sits 60 right of and 60 above its button: -180 + 60 = -120, 260 - 60 = 200.
    mcLock33->setPosition(-120, 200);
    mcLock66->setPosition(60, 200);
    mcLock99->setPosition(240, 200);

    onScreenPress(*mcBtnQuickGame, [this] {
        if (main->ga) main->ga->ss("Search game");
        if (main->gameConnect) main->gameConnect->searchGame();
    });
    onScreenPress(*mcBtnCreate, [this] {
        if (main->ga) main->ga->ss("Priv game - host");
        if (main->gameConnect) main->gameConnect->searchGame(true);
    });
    // Starts no search yet: the join attempt comes back later as `show("search")` with a code in
    // `privNr`.
    onScreenPress(*mcBtnJoin, [this] {
        if (main->ga) main->ga->ss("Priv game - guest");
        show("guest");
    });
    onScreenPress(*mcBtnLeague33, [this] { pressLeague(33, *mcBtnLeague33, *mcLock33); });
    onScreenPress(*mcBtnLeague66, [this] { pressLeague(66, *mcBtnLeague66, *mcLock66); });
    onScreenPress(*mcBtnLeague99, [this] { pressLeague(99, *mcBtnLeague99, *mcLock99); });
    addChild(mcChoose);
}

void McSS::buildSearch() {
    mcSearch = namedClip("mcSearch");
    mcSearch->setPosition(384, layoutY(main->dif169, 350, 250));
    searchTitle = std::make_shared<McTitle>();
    // -130 is the title's place without a subtitle. `showWaitInfo` raises it to -190 for the note,
    // so `show` and `showCwaniak` must undo both.
    searchTitle->setY(-130);
    searchTitle->hideSubtitle();
    mcSearch->addChild(searchTitle);
    searchCancel = std::make_shared<McBtn>(main->sched(), "mcBtnCancel");
    searchCancel->setY(30);
    onScreenPress(*searchCancel, [this] { cancel(); });
    mcSearch->addChild(searchCancel);
    mcSearch->setVisible(false);
    search_mc = mcSearch;
    addChild(mcSearch);
}

void McSS::buildVsPictures() {
    imgAttack = std::make_shared<McExtImg>(*main);
    imgAttack->setName("imgAttack");
    imgLeft = std::make_shared<McExtImg>(*main);
    imgLeft->setName("imgLeft");
    imgRight = std::make_shared<McExtImg>(*main);
    imgRight->setName("imgRight");
    for (auto* p : {&imgAttack, &imgLeft, &imgRight}) {
        (*p)->setVisible(false);
        addChild(*p);
    }
}

// ------------------------------------------------------------------ status

void McSS::setStatus(const std::string& s) {
    // Buttons and title are set even while their views are hidden, so a view opened later already
    // fits the status. Both cancel buttons go at "gJoin", "hReady" and "gReady", when an opponent
    // has been found.
    status_ = s;
    const bool pl = main->playerLng() == 1;
    searchCancel->setVisible(s == "search" || s == "hWait");
    league_mc->mcBtnCancel->setVisible(isLeagueState(s) || s == "hWait");
    if (s == "search" || s == "hWait" || s == "quit")
        searchTitle->setTitle(pl ? "Wyszukiwanie przeciwnika..." : "Finding opponent...");
    else
        searchTitle->setTitle(pl ? "O chyba jest tu jakiś cwaniak!" : "It's time to kick some ass!");
    // The tests leave out private games and the other search views, so the figure belongs to the
    // quick search. If "gReady" follows "gJoin" while the figure still shows, the rise is not
    // restarted.
    const bool ready = s == "gJoin" || s == "hReady" || s == "gReady";
    const unsigned privNr = main->gameConnect ? main->gameConnect->privNr : 0;
    if (ready && !mcCwaniak->visible() && privNr == 0 && !mcChoose->visible() && !league_mc->visible() &&
        !host_mc->visible() && !guest_mc->visible())
        showCwaniak();
}

void McSS::showCwaniak() {
    searchTitle->setY(-130);
    searchTitle->hideSubtitle();
    // A note firing after this point would raise the title and ask the player to wait although the
    // opponent is found.
    main->sched().unschedule(this, kWaitInfo);
    mcMans->hide();
    mcCwaniak->setY(tipsY_);
    mcCwaniak->setVisible(true);
    // An earlier run left the figure at full scale and y -318, so it is reset first. Its feet end
    // at 290 - 318 = -28, just above the panel's edge.
    mcFg->setY(0);
    mcFg->setScale(0.5);
    rt::tweenOf(main->sched(), *mcFg, 1.0).scale(1).y(-318);
}

// ------------------------------------------------------------------ show

bool McSS::isSearchState(const std::string& info) const {
    return info == "search" || info == "searchHost" || isLeagueState(info);
}

void McSS::setLeagueEntry() {
    const uint64_t exp = main->so ? main->so->exp() : 0;
    // Level 14 is locked and 15 is open. Worked out on every `show`, so experience gained since
    // the last one counts; without saved data it is taken as 0.
    const bool locked = CONST::expLevel(exp)[0] < 15;
    for (auto* l : {mcLock33.get(), mcLock66.get(), mcLock99.get()}) l->setVisible(locked);
    for (auto* b : {mcBtnLeague33.get(), mcBtnLeague66.get(), mcBtnLeague99.get()}) b->changeColor(locked ? "gray" : "green");
    // the league is not open from this screen: its entry stays hidden
    for (rt::DisplayObject* d : {static_cast<rt::DisplayObject*>(mcTitleLeague.get()), static_cast<rt::DisplayObject*>(mcBtnLeague33.get()),
                                 static_cast<rt::DisplayObject*>(mcBtnLeague66.get()), static_cast<rt::DisplayObject*>(mcBtnLeague99.get()),
                                 static_cast<rt::DisplayObject*>(mcLock33.get()), static_cast<rt::DisplayObject*>(mcLock66.get()),
                                 static_cast<rt::DisplayObject*>(mcLock99.get())})
        d->setVisible(false);
}

void McSS::pressLeague(unsigned league, McBtn&, rt::Clip& lockMark) {
    if (lockMark.visible()) {
        if (main->toast_mc)
            main->toast_mc->show(main->playerLng() == 1 ? "Liga dostępna jest od 15 poziomu doświadczenia."
                                                        : "League is available from 15 experience level.");
        return;
    }
    if (main->ga) main->ga->ss("League " + std::to_string(league));
    if (main->gameConnect) main->gameConnect->searchGame(false, league);
}

// First settles the kind of search, then derives each view's visibility from it, and last starts
// the chosen view. Keep that order: the first step reads what the former view left visible.
void McSS::show(const std::string& info) {
    Main& m = *main;
    GameConnect* gc = m.gameConnect.get();
    const unsigned lng = m.playerLng();

    // A search with a private game's code is a guest's join attempt, unless it restarts the host's
    // own wait: neither the host's code nor a game kind the server gave is a code to join.
    bool joinAttempt = false;
    if (info == "search" && gc && gc->privNr > 0) {
        // With `host_mc` hidden, `privNr` 4821 is a join attempt and stays set. With the host view
        // on screen, or with a `privNr` of 66, it is zeroed and an ordinary quick search follows.
        // The test must come before the visibilities change below.
        const bool wasHost = visible() && host_mc->visible();
        if (gc->privNr >= 1000 && gc->privNr <= 9999 && !wasHost) joinAttempt = true;
        else gc->privNr = 0;
    }
    setY(-m.heightMod);
    setLeagueEntry();
    setVisible(true);
    mcCwaniak->setVisible(false);
    vsShown_ = false;
    const bool quick = info == "search" && !joinAttempt;
    mcChoose->setVisible(info == "choose");
    mcBack->setVisible(info == "choose" || info == "guest" || info == "bonus");
    search_mc->setVisible(quick);
    mcMans->setVisible(quick);
    mcTips->setVisible(quick || info == "searchHost");
    host_mc->setVisible(info == "searchHost");
    league_mc->setVisible(isLeagueState(info));
    guest_mc->setVisible(joinAttempt || info == "guest");
    imgAttack->setVisible(false);
    imgLeft->setVisible(false);
    imgRight->setVisible(false);
    // Otherwise the carousel would run on, and the pending note would set `sendNotify` for a
    // search that has been left.
    if (!quick) {
        mcMans->hide();
        m.sched().unschedule(this, kWaitInfo);
    }

    mcBonusBtn->setLabel((lng == 1 ? "Wsparcie: " : "Credits: ") + std::to_string(m.so ? m.so->v4vc() : 0));
    mcBonusBtn->setVisible(info == "choose");
    if (m.isWin && info == "choose") mcBonusBtn->changeColor("gray");
    bonus_mc->hide();
    m.setFPS("hight");
    // Loading starts with the search so the pictures can be ready for `showVs`, which leaves out
    // those that are not.
    if (isSearchState(info)) loadVsPictures();

    if (info == "choose") {
        if (m.bg_mc) m.bg_mc->show();
        // A code left over from a private game would turn the next quick search into a join
        // attempt.
        if (gc) gc->privNr = 0;
        if (m.sounds) m.sounds->audioMusic(false);
        if (m.ga) m.ga->view("SS");
    } else if (quick) {
        searchTitle->setY(-130);
        searchTitle->hideSubtitle();
        mcTips->show(lng);
        mcMans->show();
        if (m.sounds) m.sounds->audioMusic(true, 1, true);
        m.sched().schedule(this, kWaitInfo, kWaitInfoAfter, [this] { showWaitInfo(); });
    } else if (joinAttempt) {
        guest_mc->showJoinInfo();
    } else if (info == "searchHost") {
        host_mc->showStep1();
        mcTips->show(lng);
    } else if (isLeagueState(info)) {
        if (m.sounds) m.sounds->audioMusic(true, 1, true);
        league_mc->show();
    } else if (info == "guest") {
        guest_mc->show();
    } else if (info == "bonus") {
        bonus_mc->show();
        if (m.ga) m.ga->view("bonus");
    }

    // Search flood guard: a sixth search show, each within 3 s of the one before, ends the app.
    if (isSearchState(info)) {
        ++searchCounter;
        // Each search show restarts the 3 s window, so the count drops to 0 only after 3 s without
        // one. Shows at 0, 2, 4, 6, 8 and 10 s reach 6, which is above 5, and quit; a 4 s pause
        // would have started again from 1.
        m.sched().unschedule(this, kCounterReset);
        m.sched().schedule(this, kCounterReset, kCounterWindow, [this] { searchCounter = 0; });
    }
    if (searchCounter > kSearchShowsBeforeQuit) {
        Jux::traceCS("McSS", "the search restarted too often: quitting");
        m.quit();
    }
}

void McSS::loadVsPictures() {
    // `imgAttack` stands for the three: while it is loaded or loading, none is asked for again.
    // `hide` unloads them, so the next search loads them anew.
    if (imgAttack->isLoaded || imgAttack->isLoading()) return;
    imgAttack->imgLoad("content/attack" + std::to_string(main->playerLng()) + ".rys", true);
    imgLeft->imgLoad("content/1-left.rys");
    imgRight->imgLoad("content/1-right.rys");
}

// Runs from the timer 10 s into a quick search. `show`, `cancel`, `showCwaniak`, `showVs` and
// `hide` withdraw it when that search ends or is left.
void McSS::showWaitInfo() {
    if (main->gameConnect) main->gameConnect->sendNotify = true;
    searchTitle->setSubtitle(main->playerLng() == 1
                                 ? "Poczekaj jeszcze minutę, wysłaliśmy powiadomienia do graczy, aby się dołączyli."
                                 : "Wait a minute, we sent a notification\nto other players to be joined.");
    searchTitle->setY(-190);
}

// ------------------------------------------------------------------ leaving

void McSS::sendCancelSearch() {
    ServerFunctions* sf = main->sf.get();
    if (!sf) return;
    // the same cancel still on its way, and nothing searched since: the server knows already
    if (cancelSent_ && sf->isOnItsWay("cancelSearch") && sf->sentCount("createConnection") == cancelSentAt_) return;
    sf->cancelSearch();
    cancelSent_ = true;
    // The number of polls marks which search the cancel covers. If 7 were sent, a second cancel
    // still finds 7 and is dropped while the first is on its way; one more poll makes 8, and a new
    // cancel goes out.
    cancelSentAt_ = sf->sentCount("createConnection");
}

void McSS::stopSearch() {
    sendCancelSearch();
    if (main->gameConnect) main->gameConnect->cancelSearchGame();
}

// The visible view tells which search is being ended, so it is read before `show("choose")`
// changes it. `stopSearch` also comes first, because `show("choose")` zeroes `privNr`.
void McSS::cancel() {
    if (search_mc->visible()) {
        mcMans->hide();
        main->sched().unschedule(this, kWaitInfo);
        if (main->ga) main->ga->ss("Cancel search game");
    } else if (league_mc->visible()) {
        main->setFPS("hight");
        league_mc->animArrow(false);
        if (main->ga) main->ga->ss("Cancel search league game");
    } else if (main->ga) {
        main->ga->ss("Cancel host waiting");
    }
    stopSearch();
    show("choose");
}

void McSS::backPress() {
    if (guest_mc->visible() || bonus_mc->visible()) {
        show("choose");
        return;
    }
    // Must be set before `hide`, which reads and clears it; without it the screen closes and home
    // does not open.
    backToHome = true;
    if (main->sounds) main->sounds->audioMusic(false);
    hide();
}

bool McSS::isSearchShown() const {
    // the keypad counts only while its join attempt runs: an empty keypad or its join error is
    // no search, and a late reply of a cancelled one must not change it
    return visible() && (search_mc->visible() || league_mc->visible() || host_mc->visible() ||
                         (guest_mc->visible() && guest_mc->isJoinAttempt()));
}

bool McSS::isVsShown() const { return vsShown_; }

void McSS::showVs() {
    // A repeated call would put the pictures back to their start in mid-flight. `show` and `hide`
    // clear the flag for the next duel.
    if (vsShown_) return;
    vsShown_ = true;
    Main& m = *main;
    auto& s = m.sched();
    m.setFPS("hight");
    for (rt::DisplayObject* v : {static_cast<rt::DisplayObject*>(mcCwaniak.get()), static_cast<rt::DisplayObject*>(search_mc.get()),
                                 static_cast<rt::DisplayObject*>(league_mc.get()), static_cast<rt::DisplayObject*>(host_mc.get()),
                                 static_cast<rt::DisplayObject*>(guest_mc.get())})
        v->setVisible(false);
    // the carousel and the wait note end with the search, whatever kind the server paired
    mcMans->hide();
    s.unschedule(this, kWaitInfo);
    league_mc->animArrow(false);
    // The league and join views keep the tips hidden, but the pictures are placed by the panel's y
    // and need it to cover their lower edges.
    if (!mcTips->visible()) {
        mcTips->show(0);
        mcTips->setVisible(true);
    }
    const double ty = mcTips->y();
    // Starts just off the left edge, with its bottom 100 below the panel's top; the right picture
    // starts at 768 and reaches 40 below it.
    imgLeft->setPosition(-imgLeft->width(), ty - imgLeft->height() + 100);
    imgRight->setScale(0.9);
    imgRight->setPosition(768, ty - imgRight->height() + 40);
    imgAttack->setPosition(384, std::round(ty / 2));
    imgAttack->setScale(0);
    // a picture still on its way (or missing) stays out of this animation rather than jump in unplaced
    imgAttack->setVisible(imgAttack->isLoaded);
    imgLeft->setVisible(imgLeft->isLoaded);
    imgRight->setVisible(imgRight->isLoaded);
    // The panel must cover the players' lower edges, and the attack picture must lie above both.
    mcTips->bringToFront();
    imgAttack->bringToFront();

    // Entry and exit are queued together and kept apart by their delays: the players arrive by 0.1
    // + 1.8 = 1.9 s, the attack picture by 1.5 s, and the exits run from 3.0 to 3.6 s.
    rt::tweenOf(s, *imgLeft, 1.8).x(-20).delay(0.1).ease(rt::Ease::ExpoOut);
    rt::tweenOf(s, *imgRight, 1.8).x(768 - imgRight->width()).delay(0.1).ease(rt::Ease::ExpoOut);
    rt::tweenOf(s, *imgAttack, 1.0).scale(1).delay(0.5).ease(rt::Ease::QuartOut);
    // The target y is worked out now, from the place set above. This picture ends enlarged on the
    // stage and must be hidden, while the players end outside it.
    rt::tweenOf(s, *imgAttack, 0.6)
        .scale(4)
        .y(imgAttack->y() - 100)
        .delay(3.0)
        .ease(rt::Ease::BackIn)
        .onComplete([this] { imgAttack->setVisible(false); });
    rt::tweenOf(s, *imgLeft, 0.6).x(-imgLeft->width()).delay(3.0).ease(rt::Ease::ExpoIn);
    rt::tweenOf(s, *imgRight, 0.6).x(768).delay(3.0).ease(rt::Ease::ExpoIn);
}

void McSS::hide() {
    Main& m = *main;
    setVisible(false);
    vsShown_ = false;
    for (auto* p : {imgAttack.get(), imgLeft.get(), imgRight.get()}) {
        // Killed before unloading: a tween left from a cut-short animation would go on moving the
        // picture, and the attack picture's ending could hide it during the next duel.
        m.sched().killTweensOf(static_cast<rt::DisplayObject*>(p));
        p->imgUnload();
        p->setVisible(false);
    }
    mcMans->hide();
    m.sched().unschedule(this, kWaitInfo);
    m.setFPS("hight");
    if (m.bg_mc) m.bg_mc->hide();
    if (backToHome) {
        backToHome = false;
        if (m.home_mc) m.home_mc->show(true, false, true);
    }
}
