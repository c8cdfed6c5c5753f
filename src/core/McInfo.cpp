/*
 * Shows a modal band whose text and buttons come either from a table of built-in keys or from the
 * fields of a server notice. show() picks the content, measures the text, places everything around
 * the band's centre line and starts a tween that redraws the band through setBand(). When the
 * tween completes, reveal() makes the content visible and sets open_, and from then on press()
 * carries out the action stored for the button. content_ and handlers_ belong to the latest show()
 * and are replaced by the next one.
 */
#include "core/McInfo.hpp"

#include "core/Main.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "runtime/Stage.hpp"

#include <cmath>

namespace {

constexpr double kTextWidth = 700;

// Halves go up, towards positive infinity, also for negative values: -115.5 gives -115, where
// std::round would give -116.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// One built-in dialog. The rows below are filled by position, so a field added or moved here has
// to be added or moved in each row as well.
struct KeyRow {
    const char* key;
    const char* pl;
    const char* en;
    const char* b1pl;
    const char* b1en;
    const char* b1color;
    int b1look;
    McInfo::Action b1;
    const char* b2pl;  // null: one button
    const char* b2en;
    const char* b2color;
    int b2look;
    McInfo::Action b2;
    double backdrop;
    bool flag, back;
    const char* analytics;  // null: none
};

using A = McInfo::Action;
// When b2pl is null the rest of the second button's columns are not read. The backdrop number
// becomes the alpha of mcBg, so 0 leaves the screen behind undimmed.
const KeyRow kKeys[] = {
    {"quit", "Czy na pewno chcesz wyjść z gry?", "Are you sure you want to quit?",
     "Tak", "Yes", "orange", 2, A::Quit, "Nie", "No", "green", 2, A::QuitMessage, 0, false, false, nullptr},
    {"connectionLost",
     "Wygląda na to, że utraciłeś połączenie\nz serwerem. Zadbaj o to, abyś miał nieprzerwany dostęp do Internetu.\nTa walka jest przegrana.",
     "Your connection to the server has been dropped. Please check that you have access to a stable internet connection.\nYou’ve lost this game.",
     "Rozumiem :(", "OK :(", "blue", 1, A::GameOverLose, nullptr, nullptr, nullptr, 1, A::None, 1, false, false,
     "Info connection lost, game over"},
    {"noPeople", "Nie masz już żadnych szans na wygraną.\nTa walka jest przegrana.",
     "There’s no possible way for you to win.\nYou’ve lost this game.",
     "Rozumiem :(", "OK :(", "blue", 1, A::GameOverLose, nullptr, nullptr, nullptr, 1, A::None, 1, false, false,
     "Info no people, game over"},
    {"enemyNoPeople", "Twój przeciwnik nie ma żadnych szans.\nTwoja wygrana!",
     "There’s no possible way\nfor your opponent to win.\nYou’ve won the game!",
     "OK", "OK", "green", 1, A::GameOverWin, nullptr, nullptr, nullptr, 1, A::None, 1, false, false,
     "Info enemy no people, game over"},
    {"enemyConnectionLost", "Wygląda na to, że Twój przeciwnik\nprzylamerzył i zerwał połączenie.\nTwoja wygrana!",
     "Looks like your opponent has\ndisconnected from the server.\nYou’ve won the game!",
     "OK", "OK", "green", 1, A::GameOverWin, nullptr, nullptr, nullptr, 1, A::None, 1, false, false,
     "Info enemy connection lost, game over"},
    {"enemyConnectionLostStart",
     "Wygląda na to, że Twój przeciwnik\nzerwał połączenie nim rozpoczął grę.\nTa gra nie będzie liczona.",
     "Looks like your opponent has\ndisconnected from the server\nbefore game started.\nThis game will not be counted.",
     "OK", "OK", "green", 1, A::GameOverError, nullptr, nullptr, nullptr, 1, A::None, 1, false, false,
     "Info enemy connection lost on START, game over"},
    {"serverError", "Wystąpił nieoczekiwany błąd na serwerze.\nTa walka nie będzie liczona.",
     "An unexpected error occurred\non the server.\nThis fight will not be counted.",
     "OK", "OK", "green", 1, A::GameOverError, nullptr, nullptr, nullptr, 1, A::None, 1, false, false,
     "Info server error, game over"},
    {"enemyGiveUp", "Twój przeciwnik poddał się.\nTwoja wygrana!", "Your opponent has given up.\nYou’ve won the game!",
     "OK", "OK", "green", 1, A::GameOverWin, nullptr, nullptr, nullptr, 1, A::None, 1, true, false,
     "Info enemy give up, game over"},
    {"emptyMini", "Z kolejnymi aktualizacjami Kolveny\nbędą dodawane nowe karty.",
     "As we continue to update\nthis game, new cards will\ncontinuously be added.",
     "OK", "OK", "blue", 1, A::EmptyMiniBack, nullptr, nullptr, nullptr, 1, A::None, 1, false, true,
     "Info empty card"},
};

// The white flag, its pole's foot at the origin: it stands on whatever line it is put on.
constexpr double kFlagHeight = 96;
// Everything is drawn upwards from y = 0. The cloth's lower curve is its upper one shifted down by
// 42 (4 to 46, -6 to 36, 16 to 58, 6 to 48) and traced backwards, which keeps the cloth equally
// deep along its length.
void drawFlag(rt::Graphics& g) {
    g.beginFill(0x8a5a2b);
    g.drawRect(-3, -kFlagHeight, 6, kFlagHeight);
    g.endFill();
    g.lineStyle(2, 0xb9b9b9);
    g.beginFill(0xffffff);
    g.moveTo(3, 4 - kFlagHeight);
    g.cubicTo(30, -6 - kFlagHeight, 48, 16 - kFlagHeight, 76, 6 - kFlagHeight);
    g.lineTo(76, 48 - kFlagHeight);
    g.cubicTo(48, 58 - kFlagHeight, 30, 36 - kFlagHeight, 3, 46 - kFlagHeight);
    g.closePath();
    g.endFill();
}

constexpr double kBorderLine = 3;  // the band's gold edges
constexpr double kFlagGap = 66;    // from the button's side to the pole

}  // namespace

McInfo::McInfo(Main& m) : HasMain(&m), sched_(m.sched()) {
    setName("info_mc");
    setVisible(false);

    mcBg = std::make_shared<rt::Shape>();
    mcBg->setName("mcBg");
    rt::Graphics& bg = mcBg->graphics();
    // The fill is already translucent, and the shape's alpha multiplies it: a backdrop of 1
    // darkens the screen by 0.78, not completely.
    bg.beginFill(0x000000, 0.78);
    bg.drawRect(-600, -2200, 768 + 1200, 4400);
    bg.endFill();
    mcBg->setAlpha(0);
    addChild(mcBg);

    mcBlack = std::make_shared<rt::Shape>();
    mcBlack->setName("mcBlack");
    addChild(mcBlack);

    info_txt = rt::TextField::make("info_txt",
                                   rt::TextFormat{}.withSize(24).withColor(0xffffff).withAlign(rt::TextAlign::Center)
                                       .withLetterSpacing(3).withLeading(2),
                                   kTextWidth, 30);
    info_txt->setMultiline(true);
    info_txt->setWordWrap(true);
    // 384 is the middle of the 768-wide layout, so the 700-wide box starts at x = 34.
    info_txt->setX(384 - kTextWidth / 2);
    addChild(info_txt);

    mcFlag = std::make_shared<rt::Shape>();
    mcFlag->setName("mcFlag");
    drawFlag(mcFlag->graphics());
    addChild(mcFlag);

    rt::Scheduler& s = m.sched();
    mcBtn1 = std::make_shared<McBtn>(s, "mcBtn1", "1", 2);
    mcBtn2 = std::make_shared<McBtn>(s, "mcBtn2", "2", 2);
    mcBack = std::make_shared<McBtn>(s, "mcBack", "", 3);
    addChild(mcBtn1);
    addChild(mcBtn2);
    addChild(mcBack);
    mcBtn1->onPress([this] { press(0); });
    mcBtn2->onPress([this] { press(1); });
    mcBack->onPress([this] {
        if (auto f = handlers_.back) f();
    });
    for (auto* d : std::initializer_list<rt::DisplayObject*>{info_txt.get(), mcFlag.get(), mcBtn1.get(),
                                                             mcBtn2.get(), mcBack.get()})
        d->setVisible(false);
}

// The tween's callbacks and the delayed quit both capture this, so they have to be cancelled
// before the members go. The stored scheduler reference is used here rather than main, which may
// already be gone.
McInfo::~McInfo() {
    growth_.kill();
    sched_.unscheduleTarget(this);
}

bool McInfo::isWebAddress(const std::string& s) {
    return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0;
}

// Language 1 takes the Polish columns and every other value the English ones. For an unknown key
// it returns false and leaves out untouched, which show() uses to fall back to the notice reading.
bool McInfo::contentForKey(const std::string& key, unsigned lng, Content& out) {
    for (const KeyRow& r : kKeys) {
        if (key != r.key) continue;
        bool pl = lng == 1;
        out = Content{};
        out.text = pl ? r.pl : r.en;
        out.btn[0] = {true, r.b1color, pl ? r.b1pl : r.b1en, r.b1look, r.b1, {}};
        if (r.b2pl) out.btn[1] = {true, r.b2color, pl ? r.b2pl : r.b2en, r.b2look, r.b2, {}};
        out.backdrop = r.backdrop;
        out.flag = r.flag;
        out.back = r.back;
        out.analytics = r.analytics ? r.analytics : "";
        return true;
    }
    return false;
}

// Field 2 is the text; each button then takes three fields: colour, label and action. That is 3 to
// 5 for the first button and 6 to 8 for the second (base = 3 + 3 * 1 = 6). Fields beyond the end
// of the list read as empty, so a short notice needs no special handling.
McInfo::Content McInfo::contentForNotice(const std::vector<std::string>& f) {
    auto field = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
    Content c;
    c.text = field(2);
    for (int b = 0; b < 2; ++b) {
        size_t base = 3 + 3 * b;
        Button& btn = c.btn[b];
        std::string color = field(base);
        // The colour field doubles as the switch for the button: exactly one character shows it,
        // while an empty or longer value hides it whatever its label and action say.
        btn.shown = color.size() == 1;
        btn.color = color;
        btn.label = field(base + 1);
        btn.look = 1;
        std::string act = field(base + 2);
        if (act == "fQuit") {
            btn.action = Action::Quit;
        } else if (act.empty()) {
            btn.action = Action::CloseNotice;
        } else if (isWebAddress(act)) {
            btn.action = Action::OpenUrl;
            btn.url = act;
        } else {
            btn.action = Action::CloseNotice;  // not an address we open: the button just closes
        }
    }
    if (!c.btn[0].shown && !c.btn[1].shown) {
        // a notice without buttons still gets a way to close it
        c.btn[0] = {true, "g", "OK", 1, Action::CloseNotice, {}};
    }
    return c;
}

// All positions are relative to the band's centre, and fractions of the two heights are cut off
// first. With a text height of 60 and a button height of 50, band = 80 + 60 + 50 + 40 = 230,
// textTop = -115 + 35 = -80, and buttonY = -80 + 60 + 40 + 25 = 45. buttonY is the button's
// centre, because its artwork is centred on its origin.
McInfo::Layout McInfo::layoutFor(double textHeight, double buttonHeight) {
    Layout l;
    int th = static_cast<int>(textHeight);
    int bh = static_cast<int>(buttonHeight);
    l.band = 80 + th + bh + 40;
    l.textTop = roundHalfUp(-l.band / 2.0) + 35;
    l.buttonY = l.textTop + th + 40 + roundHalfUp(bh / 2.0);
    l.flagY = roundHalfUp(l.band / 2.0);
    return l;
}

// A lone button sits at the centre, whichever index it has. A pair stands symmetrically around
// 384: 173 to each side for look 1 (211 and 557), 163 for other looks (221 and 547).
double McInfo::buttonX(int index, int shownCount, int look) {
    if (shownCount < 2) return 384;
    if (index == 0) return look == 1 ? 211 : 221;
    return look == 1 ? 557 : 547;
}

void McInfo::show(const std::vector<std::string>& arr) { show(arr, Handlers{}); }

void McInfo::show(const std::vector<std::string>& arr, Handlers handlers) {
    rt::Stage& st = main->stageRef();
    // shared_from_this() requires that a shared_ptr already owns the dialog, so it cannot be shown
    // from its constructor or as a stack object.
    st.addChild(shared_from_this());
    setVisible(true);
    setY(512);
    // Presses are ignored from here until reveal(), also when the dialog is shown again while it
    // was open.
    open_ = false;
    for (auto* d : std::initializer_list<rt::DisplayObject*>{info_txt.get(), mcFlag.get(), mcBtn1.get(),
                                                             mcBtn2.get(), mcBack.get()})
        d->setVisible(false);
    mcBg->setAlpha(0);
    // Both buttons return to frame 1 before the new content is applied, so a look left from an
    // earlier showing does not reach the measuring below. That reads button 1 even when the button
    // is hidden.
    mcBtn1->mcBg->gotoAndStop(1);
    mcBtn2->mcBg->gotoAndStop(1);
    info = arr.empty() ? std::string() : arr[0];
    handlers_ = std::move(handlers);

    Content c;
    // An empty list also ends up here as a notice: it has no text and gets the fallback OK button.
    if (!contentForKey(info, main->playerLng(), c)) c = contentForNotice(arr);
    content_ = c;
    if (!c.analytics.empty() && main->ga) main->ga->other(c.analytics);

    McBtn* btns[2] = {mcBtn1.get(), mcBtn2.get()};
    for (int i = 0; i < 2; ++i) {
        if (!c.btn[i].shown) continue;
        btns[i]->setLabel(c.btn[i].label, c.btn[i].look);
        btns[i]->changeColor(c.btn[i].color);
    }
    mcBg->setAlpha(c.backdrop);

    info_txt->setLetterSpacing(3);
    info_txt->setText(c.text);
    // The height can be read only once the new text is set. The box then takes that height at an
    // unchanged width, so the line breaks stay as measured.
    double th = info_txt->textHeight();
    info_txt->setBoxSize(kTextWidth, th);
    double bh = McBtnBg::lookRect(mcBtn1->look()).h;
    Layout l = layoutFor(th, bh);
    info_txt->setY(l.textTop);
    int shown = (c.btn[0].shown ? 1 : 0) + (c.btn[1].shown ? 1 : 0);
    if (c.btn[0].shown) mcBtn1->setPosition(buttonX(0, shown, mcBtn1->look()), l.buttonY);
    if (c.btn[1].shown) mcBtn2->setPosition(buttonX(1, shown, mcBtn2->look()), l.buttonY);
    // the flag stands on the band's lower border, beside the button
    mcFlag->setPosition(buttonX(0, shown, mcBtn1->look()) + McBtnBg::lookRect(mcBtn1->look()).w / 2 + kFlagGap,
                        std::floor(l.band / 2.0) - kBorderLine);
    // With the dialog at y = 512 this is 53 - heightMod in the parent's coordinates, so the arrow
    // moves up as heightMod grows.
    mcBack->setPosition(58, -459 - main->heightMod);

    // grow the band; the content shows when it has grown
    targetH_ = l.band;
    // A growth still running from an earlier show() would go on changing the band and could reveal
    // the content too early, so it is stopped before the height returns to 0.
    growth_.kill();
    setBand(0);
    rt::TweenProperty p{"bandHeight", [this] { return bandH_; }, [this](double v) { setBand(v); },
                        static_cast<double>(l.band)};
    growth_ = main->sched().tween(mcBlack.get(), 0.3).prop(p).ease(rt::Ease::SineOut).onComplete([this] { reveal(); });
}

// Redraws the whole band at height h, centred on y = 0, so it opens up and down equally. A height
// of 0 or less just leaves it cleared.
void McInfo::setBand(double h) {
    bandH_ = h;
    rt::Graphics& g = mcBlack->graphics();
    g.clear();
    if (h <= 0) return;
    double top = -h / 2;
    g.beginLinearGradient(0, top, 0, top + h,
                          {{0.0, 0x2b2116, 0.96}, {0.5, 0x17120d, 0.97}, {1.0, 0x2b2116, 0.96}});
    g.drawRect(-400, top, 768 + 800, h);
    g.endFill();
    // Keeps the two gold edges from overlapping while the band is thin: at h = 4 each is 2 high
    // and they meet in the middle; from h = 6 on they have their full 3.
    double line = std::min(kBorderLine, h / 2);
    g.beginFill(0xd9a441, 1.0);
    g.drawRect(-400, top, 768 + 800, line);
    g.drawRect(-400, top + h - line, 768 + 800, line);
    g.endFill();
}

// Runs when the growth completes. show() has hidden all five parts, so only what content_ asks for
// appears.
void McInfo::reveal() {
    open_ = true;
    info_txt->setVisible(true);
    mcFlag->setVisible(content_.flag);
    mcBack->setVisible(content_.back);
    mcBtn1->setVisible(content_.btn[0].shown);
    mcBtn2->setVisible(content_.btn[1].shown);
}

void McInfo::hide() {
    setVisible(false);
    // Without this the tween could still finish and call reveal(), setting open_ on a hidden
    // dialog. The clip itself stays on the stage, and a quit already scheduled by a link button
    // stays scheduled.
    growth_.kill();
    open_ = false;
    info.clear();
}

// Carries out the stored action. The game-over actions leave the dialog up, so closing it is left
// to their handlers. The two closing actions call hide() only when no handler is set; a handler
// that is set takes over the closing too.
void McInfo::press(int index) {
    if (!isOpen()) return;
    const Button b = content_.btn[index];
    // A handler runs from a copy: it may show the dialog again with handlers of its own.
    auto run = [](std::function<void()> f) {
        if (!f) return false;
        f();
        return true;
    };
    switch (b.action) {
    case Action::Quit: main->quit(); break;
    case Action::QuitMessage: main->quitMessage(); break;
    case Action::GameOverLose: run(handlers_.gameOverLose); break;
    case Action::GameOverWin: run(handlers_.gameOverWin); break;
    case Action::GameOverError: run(handlers_.gameOverError); break;
    case Action::EmptyMiniBack:
        if (!run(handlers_.emptyMiniBack)) hide();
        break;
    case Action::OpenUrl: {
        if (main->env.openUrl) main->env.openUrl(b.url);
        // The labels of both buttons are checked, not just the pressed one: in a notice with a
        // button labelled exactly "Update" or "Aktualizuj", pressing either link button quits the
        // app half a second later.
        auto isUpdate = [](const std::string& s) { return s == "Aktualizuj" || s == "Update"; };
        if (isUpdate(content_.btn[0].label) || isUpdate(content_.btn[1].label))
            main->sched().schedule(this, kQuitAfterUpdate, 0.5, [this] { main->quit(); });
        break;
    }
    case Action::CloseNotice:
        if (!run(handlers_.closeNotice)) hide();
        break;
    case Action::None: break;
    }
}
