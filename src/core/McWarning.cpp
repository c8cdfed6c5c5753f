/*
 * Builds the language and consent screen and turns its buttons into stored settings. The
 * constructor draws the fixed parts, picks the opening language from the store or, without one,
 * from lngOS, and calls showLanguage, the path both language buttons take as well. That call
 * stores the language, swaps the text and redraws the panel around its measured height. Accepting
 * records the consent, removes the screen and moves the start-up on, while quitting hands over to
 * Main.
 */
#include "core/McWarning.hpp"

#include "core/PictureBands.hpp"

#include "core/Main.hpp"
#include "core/SO.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "runtime/Shape.hpp"

namespace {

const char* kTextPl =
    "Do prawidłowego działania gry potrzebne\njest stałe połączenie z Internetem.\nW tym celu zalecane jest "
    "połączenie Wi-Fi\nlub wykupiony pakiet danych u operatora komórkowego. W przeciwnym wypadku może być "
    "naliczana opłata za zużyty transfer.\n\nPonadto - gra zawiera specyficzny humor\noraz określenia, które u "
    "pewnych osób mogą powodować dyskomfort psychiczny.\nJeżeli Ci to nie odpowiada - nie podejmuj rozgrywki.";
const char* kTextEn =
    "Stable internet connection is required\nfor this game.\nWe recommend connecting to your local\nWi-Fi network "
    "or checking that you have\na data plan from your cellular service provider.\n\nNotice: This game features "
    "alot of what\nwe call a „specific” sense of humor.\nIf you think „offensive” is a better description for "
    "what we find funny,\nthis is probably not the game for you.";

// Both flags fill a 44 by 28 box centred on the origin, so languageButton can place either one
// with the same offset.
void flagPl(rt::Graphics& g) {
    g.beginFill(0xffffff);
    g.drawRect(-22, -14, 44, 14);
    g.endFill();
    g.beginFill(0xd4213d);
    g.drawRect(-22, 0, 44, 14);
    g.endFill();
}

void flagEn(rt::Graphics& g) {
    g.beginFill(0x012169);
    g.drawRect(-22, -14, 44, 28);
    g.endFill();
    // Later shapes cover earlier ones: the thin red diagonals lie on the wide white ones, and the
    // upright cross has to come after both.
    g.lineStyle(6, 0xffffff);
    g.moveTo(-22, -14); g.lineTo(22, 14);
    g.moveTo(22, -14); g.lineTo(-22, 14);
    g.lineStyle(2.5, 0xc8102e);
    g.moveTo(-22, -14); g.lineTo(22, 14);
    g.moveTo(22, -14); g.lineTo(-22, 14);
    g.lineStyle(0);
    g.beginFill(0xffffff);
    g.drawRect(-22, -5, 44, 10);
    g.drawRect(-5, -14, 10, 28);
    g.endFill();
    g.beginFill(0xc8102e);
    g.drawRect(-22, -3, 44, 6);
    g.drawRect(-3, -14, 6, 28);
    g.endFill();
}

}  // namespace

// Any number other than 1 gets the English text.
const char* McWarning::textFor(unsigned lng) { return lng == 1 ? kTextPl : kTextEn; }

McWarning::McWarning(Main& m) : HasMain(&m) {
    setName("warning_mc");
    const double hm = m.heightMod;

    // backdrop and panel
    auto back = std::make_shared<rt::Shape>();
    rt::Graphics& g = back->graphics();
    g.beginLinearGradient(0, -hm, 0, 1024 + hm, {{0.0, 0x140e0a, 1.0}, {0.5, 0x34251a, 1.0}, {1.0, 0x0f0b08, 1.0}});
    // With heightMod 100 this covers y from -700 to 1724 and x from -400 to 1168, well past the
    // 768 by 1024 design.
    g.drawRect(-400, -hm - PictureBands::kReach, 768 + 800, 1024 + 2 * (hm + PictureBands::kReach));
    g.endFill();
    addChild(back);
    // Added before the text so that it lies underneath; it stays empty until drawPanel knows the
    // height of the text.
    panel_ = std::make_shared<rt::Shape>();
    addChild(panel_);

    text_txt = rt::TextField::make("text_txt",
                                   rt::TextFormat{}.withSize(22).withColor(0xf4ead6).withAlign(rt::TextAlign::Center)
                                       .withLetterSpacing(1).withLeading(3),
                                   620, 500);
    text_txt->setMultiline(true);
    text_txt->setWordWrap(true);
    text_txt->setPosition(74, 300);
    addChild(text_txt);

    mcBtnLng1 = languageButton("mcBtnLng1", "Polska wersja", true);
    mcBtnLng1->setPosition(214, 120);
    mcBtnLng2 = languageButton("mcBtnLng2", "English version", false);
    mcBtnLng2->setPosition(554, 120);
    mcBtnLng1->on(rt::EventType::Click, [this](rt::Event&) {
        if (main->ga) main->ga->click("warning", "polish");
        showLanguage(1);
    });
    mcBtnLng2->on(rt::EventType::Click, [this](rt::Event&) {
        if (main->ga) main->ga->click("warning", "english");
        showLanguage(2);
    });

    rt::Scheduler& s = m.sched();
    mcBtnAccept = std::make_shared<McBtn>(s, "mcBtnAccept", "", 1);
    mcBtnAccept->setPosition(384, 880);
    mcBtnAccept->onPress([this] { accept(); });
    addChild(mcBtnAccept);
    mcBtnWarningQuit = std::make_shared<McBtn>(s, "mcBtnWarningQuit", "", 1);
    mcBtnWarningQuit->setPosition(384, 970);
    mcBtnWarningQuit->changeColor("orange");
    mcBtnWarningQuit->onPress([this] { quitPressed(); });
    addChild(mcBtnWarningQuit);

    // Read before showLanguage writes to the store, because accept needs the earlier language to
    // recognise deck names that are still defaults.
    openedLng_ = m.so ? m.so->lng() : m.lngOS;
    showLanguage(openedLng_ == 1 ? 1 : 2);
}

// Adds the button to this screen as well as returning it; the caller only places it and attaches
// the click. The children go in from back to front: plate, flag, label.
std::shared_ptr<rt::Clip> McWarning::languageButton(const char* name, const std::string& label, bool polish) {
    auto b = std::make_shared<rt::Clip>();
    b->setName(name);
    auto art = std::make_shared<rt::Shape>();
    rt::Graphics& g = art->graphics();
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(-148, -28, 300, 64, 32);
    g.endFill();
    g.lineStyle(2, 0xd9a441);
    g.beginLinearGradient(0, -32, 0, 32, {{0.0, 0x4a3726, 1.0}, {1.0, 0x241a12, 1.0}});
    g.drawRoundRect(-150, -32, 300, 64, 32);
    g.endFill();
    addChild(b);
    b->addChild(art);
    auto flag = std::make_shared<rt::Shape>();
    if (polish) flagPl(flag->graphics()); else flagEn(flag->graphics());
    flag->setX(-108);
    b->addChild(flag);
    auto t = rt::TextField::make("label_txt",
                                 rt::TextFormat{}.withSize(21).withBold().withColor(0xffffff).withLetterSpacing(1));
    t->setText(label);
    // The box is measured from the text, so the text has to be set first.
    t->setBoxSize(t->textWidth() + 6, t->textHeight());
    t->setPosition(-78, -t->textHeight() / 2);
    b->addChild(t);
    return b;
}

// A text 400 high gives a panel 530 high with its top at 520 - 265 = 255; the text then starts at
// 330 and leaves 55 free below it.
void McWarning::drawPanel(double textHeight) {
    // the panel fits the text, centred between the language buttons and the answers
    const double h = textHeight + 130, top = 520 - h / 2;
    rt::Graphics& g = panel_->graphics();
    // Each change of language draws the panel anew, so the previous drawing has to go first.
    g.clear();
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(48, top + 6, 680, h, 30);
    g.endFill();
    g.lineStyle(3, 0xd9a441, 0.9);
    g.beginLinearGradient(0, top, 0, top + h, {{0.0, 0x2c2117, 0.97}, {1.0, 0x17110c, 0.97}});
    g.drawRoundRect(44, top, 680, h, 30);
    g.endFill();
    // warning sign on the panel's top edge
    const double y = top;
    g.lineStyle(4, 0x2a1d12);
    g.beginFill(0xf3b63f);
    g.drawPolygon({{384, y - 38}, {428, y + 38}, {340, y + 38}});
    g.endFill();
    g.lineStyle(0);
    g.beginFill(0x2a1d12);
    g.drawRect(380, y - 18, 8, 32);
    g.drawCircle(384, y + 24, 5);
    g.endFill();
    text_txt->setY(top + 75);
}

void McWarning::showLanguage(unsigned lng) {
    mcBtnLng1->setAlpha(lng == 1 ? 1.0 : 0.5);
    mcBtnLng2->setAlpha(lng == 2 ? 1.0 : 0.5);
    // Without a store the choice lasts only as long as this screen, and the start-up can still go
    // on.
    if (main->so) main->so->setLng(lng);
    main->showPlayerLanguage();
    text_txt->setLetterSpacing(1);
    text_txt->setText(textFor(lng));
    // The height is read after the spacing and the text are set, since both affect it.
    drawPanel(text_txt->textHeight());
    mcBtnAccept->setLabels(false);
    mcBtnWarningQuit->setLabels(false);
}

void McWarning::accept() {
    if (main->so) {
        SO& so = *main->so;
        so.setAcceptedWarning(true);
        // default deck names follow the language chosen here, unless the player renamed them
        const unsigned now = so.lng();
        if (now != openedLng_) {
            const auto before = SO::defaultDeckNames(openedLng_), after = SO::defaultDeckNames(now);
            // Opened in English and accepted in Polish, a first deck still called "Ready to
            // fight!" becomes "Gotowi do boju!", while one the player named keeps its name.
            for (unsigned n = 0; n < SO::kDecks && n < before.size() && n < after.size(); ++n)
                if (so.getName(n) == before[n]) so.setName(n, after[n]);
        }
    }
    removeFromParent();
    main->nextInit();
}

// The consent flag stays as it was, but a language picked before quitting is already in the store.
void McWarning::quitPressed() {
    if (main->ga) main->ga->click("warning", "disagreement");
    main->quit();
}
