/*
 * Builds the account panel and fills it from two sources: the device's store gives the experience
 * points and the code, the server's reply gives the name and the win, loss and draw counts. show()
 * calls getInfo() unless isRefresh says the last reply is still fresh; getInfo() sends the request
 * and starts the kRetry timer. The reply comes back through onAccountInfo into setData(), which
 * stops that timer. If the timer runs out first, retryAMF() brings up the retry button, and while
 * that button is visible setData() drops replies. show() writes the code into hidden boxes, which
 * showSID() and hideSID() reveal and cover.
 */
#include "home/McAccount.hpp"

#include "battle/McMan.hpp"
#include "core/CONST.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "home/McSubPanel.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameResultRules.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"

#include <algorithm>
#include <cctype>

namespace {

// Works byte by byte. The lambda takes unsigned char because std::toupper is undefined for
// negative values, which a plain char may hold for bytes from 0x80 up.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}


}  // namespace

McAccount::McAccount(Main& m, rt::DisplayObject& black) : HasMain(&m), black_(black) {
    setName("account_mc");
    setVisible(false);
    const bool pl = m.playerLng() == 1;
    const auto line = rt::TextFormat{}.withSize(24).withBold().withColor(0xF3E7D3).withLetterSpacing(1);
    auto field = [&](const char* n, double x, double y, double w) {
        auto t = rt::TextField::make(n, line, w, 32);
        t->setPosition(x, y);
        addChild(t);
        return t;
    };
    name_txt = field("name_txt", 250, 70, 440);
    exp_txt = field("exp_txt", 250, 110, 440);
    win_txt = field("win_txt", 250, 150, 440);
    lose_txt = field("lose_txt", 250, 190, 440);
    draw_txt = field("draw_txt", 250, 230, 440);
    wait_txt = field("wait_txt", 84, 140, 600);
    wait_txt->setAlign(rt::TextAlign::Center);
    info_txt = rt::TextField::make("info_txt", line.withSize(18).withBold(false).withAlign(rt::TextAlign::Center), 640, 170);
    info_txt->setMultiline(true);
    info_txt->setPosition(64, 300);
    info_txt->setText(pl ? "Zarejestruj się na stronie gry." : "Register on the game's web site.");
    info_txt->setMouseEnabled(true);
    // The address is read at the moment of the press, not when the panel is built, so constants
    // may still be absent here. Without constants or an openUrl hook the press does nothing.
    info_txt->on(rt::EventType::MouseDown, [this](rt::Event&) {
        if (main->constants && main->env.openUrl) main->env.openUrl(main->constants->webSite);
    });
    addChild(info_txt);

    for (size_t i = 0; i < s.size(); ++i) {
        auto box = std::make_shared<rt::Clip>();
        box->setName("s" + std::to_string(i));
        auto bg = std::make_shared<rt::Shape>();
        bg->graphics().lineStyle(2, 0xD9A441, 1);
        bg->graphics().beginFill(0x120d09, 1);
        bg->graphics().drawRoundRect(-30, -36, 60, 72, 10);
        bg->graphics().endFill();
        box->addChild(bg);
        auto t = rt::TextField::make("nr_txt", line.withSize(34).withAlign(rt::TextAlign::Center), 60, 44);
        t->setPosition(-30, -22);
        box->addChild(t);
        // Centres the six boxes on x 384 with 74 between neighbours: s0 lands at 384 - 185 = 199
        // and s5 at 199 + 370 = 569, and the middle of those two is 384.
        box->setPosition(384 - 5 * 37 + static_cast<double>(i) * 74, 510);
        box->setVisible(false);
        s[i] = box;
        addChild(box);
    }
    mcBtnHold = std::make_shared<McBtn>(m.sched(), "mcBtnHold", "Przytrzymaj");
    mcBtnHold->setPosition(384, 620);
    mcBtnHold->onPress([this] { showSID(); });
    // Both releasing and leaving the button cover the code, so sliding off while still pressing
    // does not leave it on screen.
    mcBtnHold->on(rt::EventType::MouseUp, [this](rt::Event&) { hideSID(); });
    mcBtnHold->on(rt::EventType::MouseOut, [this](rt::Event&) { hideSID(); });
    addChild(mcBtnHold);
    mcLock = std::make_shared<rt::Clip>();
    mcLock->setName("mcLock");
    auto lock = std::make_shared<rt::Shape>();
    lock->graphics().lineStyle(5, 0xD9A441, 1);
    lock->graphics().drawRoundRect(-14, -34, 28, 34, 12);
    lock->graphics().lineStyle(0);
    lock->graphics().beginFill(0xD9A441, 1);
    lock->graphics().drawRoundRect(-24, -10, 48, 36, 6);
    lock->graphics().endFill();
    mcLock->addChild(lock);
    mcLock->setPosition(384, 510);
    mcLock->setMouseEnabled(false);
    addChild(mcLock);
    retry_mc = std::make_shared<McBtn>(m.sched(), "mcBtnRetry", "Ponów próbę");
    retry_mc->setPosition(384, 220);
    retry_mc->setVisible(false);
    retry_mc->on(rt::EventType::Click, [this](rt::Event&) { getInfo(); });
    addChild(retry_mc);
    // This takes the server object's one onAccountInfo slot and captures this, so the destructor
    // has to empty it again.
    if (m.sf)
        m.sf->onAccountInfo = [this](const ServerFunctions::AccountInfo& a) {
            setData(a.playerName, a.playerAvatar, a.playerWin, a.playerLose, a.playerDraw);
        };
}

// The server callback and the two timers hold a raw this; both must be gone before the panel is,
// or a late reply or timer would run on a destroyed object.
McAccount::~McAccount() {
    if (main && main->sf) main->sf->onAccountInfo = nullptr;
    if (main) main->sched().unscheduleTarget(this);
}

// Without a store the level is 1, which is below kCodeLevel, so the code stays locked.
unsigned McAccount::level() const {
    return main->so ? static_cast<unsigned>(CONST::expLevel(main->so->exp())[0]) : 1;
}

// The badge is created late, by show() or setData(), hence the null check.
void McAccount::dataVisible(bool v) {
    if (man_mc) man_mc->setVisible(v);
    for (auto* t : {name_txt.get(), exp_txt.get(), win_txt.get(), lose_txt.get(), draw_txt.get()}) t->setVisible(v);
}

void McAccount::show() {
    setVisible(true);
    if (!man_mc) {
        man_mc = McMan::create(*main, level());
        man_mc->setPosition(140, 114);
        addChild(man_mc);
    }
    retry_mc->setVisible(false);
    dataVisible(true);
    setY(centredOnPanel(black_, kHeight));
    // 4.-5.
    if (!isRefresh) {
        // Old values are hidden while the request runs; setData() shows them again when the reply
        // is accepted.
        dataVisible(false);
        getInfo();
    }
    wait_txt->setVisible(!isRefresh);
    // Spreads the code over the boxes one character each. An empty code or the word "clear" leaves
    // all six blank, a four-character code leaves s4 and s5 blank, and anything past the sixth
    // character is not shown.
    const std::string code = main->so ? main->so->sId() : std::string();
    for (size_t i = 0; i < s.size(); ++i) {
        s[i]->child<rt::TextField>("nr_txt")->setText(i < code.size() && code != "clear" ? code.substr(i, 1) : "");
        s[i]->setVisible(false);
    }
    // The lock is decided here and showSID() later reads the lock's visibility, not the level.
    // Experience gained while the panel is open therefore counts from the next show().
    const bool locked = level() < kCodeLevel;
    mcLock->setVisible(locked);
    mcBtnHold->changeColor(locked ? "gray" : "orange");
}

void McAccount::hide() { setVisible(false); }

void McAccount::getInfo() {
    const bool pl = main->playerLng() == 1;
    retry_mc->setVisible(false);
    wait_txt->setVisible(true);
    wait_txt->setText(pl ? "Pobieranie danych z serwera..." : "Getting info from server...");
    if (main->sf) main->sf->getAccountInfo();
    // Dropping the old timer first gives a repeated request its full kRetryAfter seconds.
    main->sched().unschedule(this, kRetry);
    main->sched().schedule(this, kRetry, kRetryAfter, [this] { retryAMF(); });
}

// The request itself is not cancelled. The visible retry button doubles as the flag that makes
// setData() ignore an answer arriving after this point.
void McAccount::retryAMF() {
    wait_txt->setText(main->playerLng() == 1 ? "Błąd połączenia z serwerem!" : "Failed to connect to server!");
    wait_txt->setVisible(true);
    retry_mc->setVisible(true);
}

void McAccount::setData(const std::string& pName, const std::string& pAvatar, unsigned pWin, unsigned pLose,
                        unsigned pDraw) {
    // 1.-2.
    main->sched().unschedule(this, kRetry);
    // The wait has already been declared failed, so this reply is dropped and the error text
    // stays. getInfo() hides the button, which opens the way for replies again.
    if (retry_mc->visible()) return;
    const bool pl = main->playerLng() == 1;
    isRefresh = true;
    wait_txt->setVisible(false);
    dataVisible(true);
    // 4. (the name comes from the server: bounded, one line)
    std::string name;
    // Takes at most the first 64 bytes and removes control bytes, so "Ann\nB" becomes "AnnB". The
    // cast keeps UTF-8 bytes from 0x80 up, which would compare as negative where char is signed.
    for (char c : pName.substr(0, 64))
        if (static_cast<unsigned char>(c) >= 0x20) name += c;
    name_txt->setText(name.empty() ? (pl ? "Niezarejestrowany" : "Unregistered") : name);
    name_txt->setAlpha(name.empty() ? 0.6 : 1.0);
    // Experience comes from the device, not from the reply, so it is right even when the server's
    // counts lag behind.
    const unsigned exp = main->so ? main->so->exp() : 0;
    exp_txt->setText((pl ? "Punkty doświadczenia: " : "Experience points: ") + std::to_string(exp));
    win_txt->setText((pl ? "Wygranych: " : "Wins: ") + std::to_string(pWin));
    lose_txt->setText((pl ? "Przegranych: " : "Losses: ") + std::to_string(pLose));
    draw_txt->setText((pl ? "Remisów: " : "Draws: ") + std::to_string(pDraw));
    const std::string site = upper(GameResultRules::siteName(main->constants ? main->constants->webSite : std::string()));
    info_txt->setText(pl ? "Więcej statystyk, rankingi oraz możliwość\nzarejestrowania lub przywrócenia konta,\nznajdziesz na stronie " +
                               site + "\n\nDo rejestracji potrzebujesz poniższy kod:"
                         : "More stats, rankings, and the opportunity\nto register (or restore) your account,\nplease visit " +
                               site + "\n\nTo register, you need the following code:");
    if (!man_mc) {
        man_mc = McMan::create(*main, level());
        man_mc->setPosition(140, 114);
        addChild(man_mc);
    }
    // The badge receives the cleaned name, which is empty for an unregistered player, and not the
    // placeholder text shown in name_txt.
    man_mc->refresh(level(), name, pAvatar);
    // Restarts the freshness period: for kFresh seconds after this reply a new show() reuses the
    // fields without asking the server.
    main->sched().unschedule(this, kStale);
    main->sched().schedule(this, kStale, kFresh, [this] { isRefresh = false; });
}

// The press is reported before the lock is checked, so presses on a locked code are counted too.
void McAccount::showSID() {
    if (main->ga) main->ga->other("Account - show CODE");
    if (mcLock->visible()) {
        if (main->toast_mc)
            main->toast_mc->show(main->playerLng() == 1 ? "Musisz posiadać 3 poziomu doświadczenia."
                                                        : "You must have 3 levels of experience.");
        return;
    }
    for (auto& b : s) b->setVisible(true);
}

void McAccount::hideSID() {
    for (auto& b : s) b->setVisible(false);
}
