/*
 * Draws the game's buttons and gives them their text, look, tint and press sound. The instance
 * name is the key: defaultsFor turns it into two texts, a look number and flags, which setLabels
 * applies. The look number is also the frame of McBtnBg, whose redraw paints the panel and icon
 * for it. A button is built with its editor label and gets its real one from a scheduled
 * setLabels, since the application object is found through the parents, which a button under
 * construction does not have yet.
 */
#include "core/McBtn.hpp"

#include "core/Main.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>

namespace {

// Green artwork of the looks; presets tint it by hue rotation.
constexpr uint32_t kTop = 0x86d65a, kMid = 0x5cb82e, kBottom = 0x3c8a18, kEdge = 0x1d4d09;

// The three layers are painted from back to front, so the shadow shows just where the body, drawn
// over it, leaves it uncovered at the right and bottom.
void panel(rt::Graphics& g, const rt::Rect& r, double radius) {
    // drop shadow
    g.lineStyle(0);
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(r.x + 2, r.y + 5, r.w, r.h, radius);
    g.endFill();
    // body with a dark rim
    g.lineStyle(3, kEdge, 1.0);
    g.beginLinearGradient(0, r.y, 0, r.bottom(),
                          {{0.0, kTop, 1.0}, {0.5, kMid, 1.0}, {1.0, kBottom, 1.0}});
    g.drawRoundRect(r.x, r.y, r.w, r.h, radius);
    g.endFill();
    // glossy upper half
    g.lineStyle(0);
    g.beginLinearGradient(0, r.y + 3, 0, r.y + r.h * 0.5,
                          {{0.0, 0xffffff, 0.45}, {1.0, 0xffffff, 0.05}});
    g.drawRoundRect(r.x + 5, r.y + 4, r.w - 10, r.h * 0.46, radius * 0.8);
    g.endFill();
}

void star(rt::Graphics& g, double cx, double cy, double ro, double ri) {
    std::vector<rt::Point> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, alternating between the outer and inner radius. The first
        // is at -90 degrees, which points up because y grows downwards.
        double a = -M_PI / 2 + i * M_PI / 5;
        double r = (i % 2 == 0) ? ro : ri;
        pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    g.drawPolygon(pts);
}

// Icons are centred on the origin, like the panels from lookRect. Looks without a case here, such
// as 2 and 6, stay plain panels.
void drawIcon(rt::Graphics& g, int look) {
    g.lineStyle(0);
    switch (look) {
    case 3: {  // back arrow
        g.beginFill(0xffffff);
        g.drawPolygon({{-20, 0}, {2, -20}, {2, -8}, {20, -8}, {20, 8}, {2, 8}, {2, 20}});
        g.endFill();
        break;
    }
    case 4: {  // achievements: a trophy
        g.beginFill(0xffe27a);
        g.drawPolygon({{-16, -18}, {16, -18}, {12, 0}, {4, 6}, {4, 12}, {-4, 12}, {-4, 6}, {-12, 0}});
        g.drawRect(-11, 12, 22, 6);
        g.endFill();
        g.lineStyle(3, 0xffe27a);
        g.moveTo(-16, -14); g.curveTo(-26, -12, -14, 0);
        g.moveTo(16, -14); g.curveTo(26, -12, 14, 0);
        break;
    }
    case 5: {  // scoreboard: three bars
        g.beginFill(0xffffff);
        g.drawRect(-19, 0, 10, 18);
        g.drawRect(-5, -16, 10, 34);
        g.drawRect(9, -7, 10, 25);
        g.endFill();
        break;
    }
    case 16: {  // special cards: a star
        g.beginFill(0xfff3b0);
        star(g, 0, 0, 20, 9);
        g.endFill();
        break;
    }
    case 17: {  // weapons: a blade
        g.beginFill(0xf2f2f2);
        g.drawPolygon({{-3, -22}, {0, -26}, {3, -22}, {3, 8}, {-3, 8}});
        g.endFill();
        g.beginFill(0x6b3d16);
        g.drawRect(-11, 8, 22, 4);
        g.drawRect(-2.5, 12, 5, 12);
        g.endFill();
        break;
    }
    default:
        if (look >= 11 && look <= 15) {  // character levels: 1 to 5 pips
            int n = look - 10;
            double step = 10;
            // Centres the row of pips: look 13 gives n = 3 and x0 = -10, so they sit at -10, 0 and
            // 10.
            double x0 = -(n - 1) * step / 2;
            g.beginFill(0xffffff);
            for (int i = 0; i < n; ++i) g.drawCircle(x0 + i * step, 0, 4);
            g.endFill();
        }
        break;
    }
}

bool inRange(const std::string& name, const std::string& prefix, int lo, int hi, int* n) {
    // The name must be the prefix plus exactly one character. "mcBtn7" passes for the prefix
    // "mcBtn", while "mcBtn10" and "mcBtnOk" fail on their length. The output n is written on
    // success alone.
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return false;
    char c = name.back();
    if (c < '0' || c > '9') return false;
    int v = c - '0';
    if (v < lo || v > hi) return false;
    if (n) *n = v;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- background

McBtnBg::McBtnBg() : rt::Clip(kLooks) {
    setName("mcBg");
    art_ = std::make_shared<rt::Shape>();
    addChild(art_);
    redraw();
}

// Every rectangle is centred on the origin, so a button's position is its middle and a change of
// look does not shift it.
rt::Rect McBtnBg::lookRect(int look) {
    switch (look) {
    case 2: return {-80, -36, 160, 72};
    case 3: case 4: case 5: return {-38, -38, 76, 76};
    case 6: return {-220, -44, 440, 88};
    default:
        if (look >= 11 && look <= 17) return {-42, -34, 84, 68};
        return {-150, -36, 300, 72};
    }
}

void McBtnBg::onFrame(int) { redraw(); }

void McBtnBg::redraw() {
    int look = currentFrame();
    // Setting the frame to the look already drawn costs nothing; the shape is rebuilt when the
    // number changes.
    if (look == drawn_) return;
    drawn_ = look;
    rt::Graphics& g = art_->graphics();
    g.clear();
    rt::Rect r = lookRect(look);
    bool round = look >= 3 && look <= 5;
    // Looks 3 to 5 get half their width, 38, and become circles. Looks from 11 up use 14, and the
    // rest 0.32 of their height, about 23 for a 72 high panel.
    panel(g, r, round ? r.w / 2 : (look >= 11 ? 14 : r.h * 0.32));
    drawIcon(g, look);
}

// ---------------------------------------------------------------- button

McBtn::McBtn(rt::Scheduler& sched, const std::string& instanceName, const std::string& editorLabel, int look)
    : HasMain(nullptr), sched_(sched) {
    // The name has to be set before setLabels runs, as it selects the defaults and the press
    // sound.
    setName(instanceName);
    mcBg = std::make_shared<McBtnBg>();
    mcBg->gotoAndStop(look);
    mcBg->setCursor(rt::Cursor::Hand);
    addChild(mcBg);
    label_txt = rt::TextField::make("label_txt", rt::TextFormat{}.withSize(24).withBold().withColor(0xffffff)
                                                     .withAlign(rt::TextAlign::Center).withLetterSpacing(4));
    label_txt->setText(editorLabel);
    addChild(label_txt);
    sizeLabel();
    // The delay gives the owner time to add the button to its parent, where findMain starts
    // looking.
    sched_.schedule(this, kSetLabels, 1.0, [this] { setLabels(true); });
}

// The pending setLabels captures this button and must not run after it is gone.
McBtn::~McBtn() { sched_.unscheduleTarget(this); }

Main* McBtn::findMain() const {
    // the parent, else the grandparent
    rt::DisplayObject* p = parent();
    // Looks at two levels at most, the nearer one first. A parent counts if it is the application
    // object itself or a HasMain whose pointer is set; one with a null pointer is passed over.
    for (int i = 0; i < 2 && p; ++i, p = p->parent()) {
        if (auto* m = dynamic_cast<Main*>(p)) return m;
        if (auto* h = dynamic_cast<HasMain*>(p); h && h->main) return h->main;
    }
    return nullptr;
}

McBtn::Defaults McBtn::defaultsFor(const std::string& n) {
    struct Row { const char* name; const char* pl; const char* en; int look; bool hidden; };
    // Columns are the instance name, the Polish and English texts, the look and whether the label
    // is hidden. A look of 0 makes setLabels keep the look the button was built with.
    static const Row rows[] = {
        {"mcBtnStart", "Nowa gra", "New game", 6, false},
        {"mcBtnDecks", "Twoje ekipy", "Your decks", 6, false},
        {"mcBtnTutorial", "Wprowadzenie", "Tutorial", 6, false},
        {"mcBtnAccount", "Konto", "Account", 2, false},
        {"mcBtnSettings", "Opcje", "Options", 2, false},
        {"mcBtnAbout", "Info", "About", 2, false},
        {"mcBtnAchievements", "Osiągnięcia", "Achievements", 4, true},
        {"mcBtnScoreboard", "Wyniki", "Results", 5, true},
        {"mcBack", "", "", 3, true},
        {"mcNameEdit", "Zmień nazwę", "Edit name", 0, false},
        {"mcBtnHold", "Przytrzymaj", "Hold", 0, false},
        {"mcBtnRetry", "Ponów próbę", "Retry", 0, false},
        {"mcGiveUp", "Poddaję się!", "I give up!", 0, false},
        {"mcYes", "Tak", "Yes", 2, false},
        {"mcNo", "Nie", "No", 2, false},
        {"mcAccept", "Akceptuję", "Accept", 0, false},
        {"m33", "33", "33", 2, false},
        {"m66", "66", "66", 2, false},
        {"m99", "99", "99", 2, false},
        {"mcGood", "Zrób mi dobrze", "Do it right", 6, false},
        {"mcCredits", "0/0", "0/0", 2, false},
        {"mcBtnQuickGame", "Szukaj dymu!", "Search!", 0, false},
        {"mcBtnLeague33", "33", "33", 2, false},
        {"mcBtnLeague66", "66", "66", 2, false},
        {"mcBtnLeague99", "99", "99", 2, false},
        {"mcBtnCreate", "Stwórz grę", "Create", 0, false},
        {"mcBtnJoin", "Dołącz do gry", "Join", 0, false},
        {"mcBonusBtn", "Wsparcie", "Support", 0, false},
        {"mcBtnCancel", "Zrezygnuj :(", "Cancel :(", 0, false},
        {"mcBtnSend", "Wyślij kod", "Send code", 0, false},
        {"mcBtnClear", "Czyść", "Clear", 2, false},
        {"mcBtnPlay", "Graj", "Go!", 2, false},
        {"mcBtnBack", "Powrót", "Back", 0, false},
        {"mcBackHome", "Powrót", "Back to home", 0, false},
        {"mcRematch", "Rewanż", "Rematch", 0, false},
        {"mcRate", "Oceń", "Rate", 0, false},
        {"mcLike", "Lajkuj", "Like Us", 0, false},
        {"mcWatchAd", "Obejrzyj", "Watch Ad", 0, false},
        {"mcBtnAccept", "Akceptuję!", "Accept!", 0, false},
        {"mcBtnWarningQuit", "Rezygnuję :(", "Quit :(", 0, false},
        {"mcBtnPrev", "Cofnij", "Back", 2, false},
        {"mcBtnNext", "Dalej", "Next", 2, false},
        {"mcBtnRepeat", "Powtórz", "Repeat", 0, false},
        {"mcBtnFinish", "Zakończ", "Finish", 0, false},
        {"mcBtnNextTip", "Następny", "Next", 0, false},
        {"mcBtnOk", "OK", "OK", 2, false},
        {"mcLevel6", "", "", 17, true},
        {"mcLevel7", "", "", 16, true},
    };
    Defaults d;
    // The two language buttons keep the text they already have, whatever the player's language.
    if (n == "mcBtnLngYes" || n == "mcBtnLngNo") {
        d.found = true;
        d.keepText = true;
        return d;
    }
    for (const Row& r : rows) {
        if (n == r.name) {
            d = {true, r.pl, r.en, r.look, r.hidden, false};
            return d;
        }
    }
    int v = 0;
    // Levels 1 to 5 map to looks 11 to 15, the ones with pips; 6 and 7 have rows of their own in
    // the table.
    if (inRange(n, "mcLevel", 1, 5, &v)) return {true, "", "", 10 + v, true, false};
    if (inRange(n, "mcEdit", 0, 2, nullptr)) return {true, "Dobierz karty", "Change cards", 0, false, false};
    if (inRange(n, "mcSzalik", 0, 2, nullptr)) return {true, "Zmień szalik", "Change scarf", 0, false, false};
    if (inRange(n, "mcPrevColor", 1, 4, nullptr)) return {true, "Poprzedni", "Previous", 0, false, false};
    if (inRange(n, "mcNextColor", 1, 4, nullptr)) return {true, "Następny", "Next", 0, false, false};
    // Digit keys: "mcBtn7" is labelled "7" in both languages.
    if (inRange(n, "mcBtn", 0, 9, &v)) {
        std::string digit(1, char('0' + v));
        return {true, digit, digit, 2, false, false};
    }
    return d;  // not found: the instance name itself
}

// No value means that the tint is removed. An unknown name gives a tint of zeros, which adjustOf
// turns into neutral factors, so the button keeps its green as well.
std::optional<McBtn::Tint> McBtn::presetFor(const std::string& name) {
    if (name == "reset" || name == "green" || name == "g") return std::nullopt;
    if (name == "blue" || name == "b") return Tint{0, 0, 0, 125};
    if (name == "orange" || name == "o") return Tint{0, 0, 20, -60};
    if (name == "gray" || name == "grey") return Tint{10, 0, -100, 0};
    if (name == "yellow") return Tint{35, 0, 0, -45};
    return Tint{0, 0, 0, 0};
}

rt::ColorAdjust McBtn::adjustOf(const Tint& t) {
    // -100..100 map to factors 0..2 around the neutral 1; hue is a rotation in degrees.
    rt::ColorAdjust c;
    c.hue = t.hue;
    // A saturation of -100 gives the factor 0, which leaves grey, and 20 gives 1.2.
    c.saturation = 1.0 + t.saturation / 100.0;
    c.brightness = 1.0 + t.brightness / 100.0;
    return c;
}

void McBtn::setLabels(bool addEvent) {
    Main* m = findMain();
    // If the parents lead nowhere, the application object found or set earlier is used.
    if (!m) m = main;
    Defaults d = defaultsFor(name());
    // mcBtnOk is the exception that gets its label even without an application object, and then in
    // Polish, because the language falls back to 1 below.
    if (!m && name() != "mcBtnOk") return;  // no application object: the editor label stays
    main = m;
    if (!d.found) {
        label_txt->setText(name());
        label_txt->setVisible(true);
    } else if (!d.keepText) {
        unsigned lng = m ? m->playerLng() : 1;
        label_txt->setText(lng == 1 ? d.pl : d.en);
        label_txt->setVisible(!d.hidden);
    }
    if (d.look > 0) mcBg->gotoAndStop(d.look);
    // The text may have changed, so the box is measured and centred again.
    sizeLabel();
    // setLabels can be called again, for instance after a change of language; the flag keeps a
    // press from playing its sound twice.
    if (addEvent && !soundAttached_) {
        soundAttached_ = true;
        mcBg->on(rt::EventType::MouseDown, [this](rt::Event&) { pressSound(); });
    }
}

void McBtn::pressSound() {
    // The button may have been pressed before setLabels found the application object, so the
    // search is repeated here; if it still fails the press is silent.
    if (!main) main = findMain();
    if (!main) return;
    main->playSound(name() == "mcBack" ? "btn2" : "btn1");
}

void McBtn::setLabel(const std::string& s, int length) {
    // Despite its name, length is a look number: it picks the frame of the background and so the
    // width of the button.
    mcBg->gotoAndStop(length);
    label_txt->setVisible(true);
    label_txt->setText(s);
    sizeLabel();
}

void McBtn::sizeLabel() {
    // The spacing is set before measuring because it adds to the text width. A text 100 wide then
    // gets a box of 110, placed at x -55, which keeps the label centred on the button.
    label_txt->setLetterSpacing(4);
    label_txt->setAutoSize(rt::AutoSize::None);
    double w = label_txt->textWidth() + 10;
    double h = label_txt->textHeight();
    label_txt->setBoxSize(w, h);
    label_txt->setPosition(-w / 2, -h / 2);
}

void McBtn::changeColor(const std::string& sColor) {
    auto t = presetFor(sColor);
    if (!t)
        mcBg->clearColorAdjust();
    else
        mcBg->setColorAdjust(adjustOf(*t));
}

rt::ListenerId McBtn::onPress(std::function<void()> fn) {
    // Fires when the button goes down, not on release. It listens on the button itself, apart from
    // the sound handler on mcBg.
    return on(rt::EventType::MouseDown, [fn = std::move(fn)](rt::Event&) { fn(); });
}
