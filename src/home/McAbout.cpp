/*
 * Builds the about panel once, in the player's language, and afterwards only shows and hides it.
 * The constructor lays out the credits, the version line, two corner tabs and an unseen press
 * area, and ties presses to the rating, the video and a web page. show places the panel against
 * the backdrop it was given and slides the corners in from the sides. The language is read during
 * construction, so a later change does not reach the texts, though the video link is chosen at
 * each press.
 */
#include "home/McAbout.hpp"

#include "core/CONST.hpp"
#include "core/Main.hpp"
#include "core/Sounds.hpp"
#include "home/McSubPanel.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/RateBox.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Shape.hpp"

namespace {

constexpr double kCornerW = 150, kCornerH = 110;

// A corner of the panel: a folded tab with a two-line text, one frame per language.
std::shared_ptr<rt::Clip> corner(const std::string& name, bool toTheRight, const char* pl, const char* en,
                                 uint32_t colour) {
    // Frame 1 holds the Polish text and frame 2 the English one; the caller picks the frame. The
    // tab's right angle lies at the clip's origin, so the clip's x is the panel edge the tab hangs
    // from.
    auto c = std::make_shared<rt::Clip>(2);
    c->setName(name);
    // Left end of the tab. On the right side the text box starts at -150 + 6 = -144 and, being 138
    // wide, ends 6 short of the edge.
    const double x0 = toTheRight ? 0 : -kCornerW;
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.beginFill(colour, 1);
    if (toTheRight) {
        g.moveTo(0, 0); g.lineTo(kCornerW, 0); g.lineTo(0, kCornerH); g.lineTo(0, 0);
    } else {
        g.moveTo(0, 0); g.lineTo(-kCornerW, 0); g.lineTo(0, kCornerH); g.lineTo(0, 0);
    }
    g.endFill();
    c->addChild(s);
    const auto fmt = rt::TextFormat{}.withSize(17).withBold().withColor(0xFFFFFF).withAlign(toTheRight ? rt::TextAlign::Left : rt::TextAlign::Right);
    for (int f = 1; f <= 2; ++f) {
        auto t = rt::TextField::make("corner_txt", fmt, kCornerW - 12, 50);
        t->setMultiline(true);
        t->setText(f == 1 ? pl : en);
        t->setPosition(x0 + 6, 6);
        c->addToFrame(f, t);
    }
    // The press handlers sit on the clip itself, so its shape and text are left out of mouse
    // handling.
    c->setMouseChildren(false);
    return c;
}

}  // namespace

std::string McAbout::versionLine(unsigned lng, const std::string& appVer) {
    return std::string(lng == 1 ? "Kolvena, wersja" : "Tolvo, version") + " " + appVer;
}

McAbout::McAbout(Main& m, rt::DisplayObject& black) : HasMain(&m), black_(black) {
    setName("about_mc");
    setVisible(false);
    const bool pl = m.playerLng() == 1;
    // captions (the roles) and the credited names
    // index = the field's number: captions 1, 3, 5, 7; names 2, 4, 6, 10; 8 the thanks line
    const char* texts[11] = {"", "pomysł, programowanie, grafika", "Zespół Kolveny", "ilustracje",
                             "Pracownia Ilustracji", "lektor", "Głos Lektora", "głosy postaci",
                             "przyjaciele, rodzina - dzięki!", "", "Aktorzy Podwórka"};
    // A null entry means that the line has no English version and keeps the text from the first
    // list, as the names do.
    const char* textsEn[11] = {"", "idea, programming, graphics", nullptr, "illustrations", nullptr, "lector", nullptr,
                               "character voices", "friends, family - thx!", nullptr, nullptr};
    // Heights go by field number, not from top to bottom: field 10 at 374 stands between 7 at 340
    // and 8 at 450.
    const double ys[11] = {0, 70, 104, 160, 194, 250, 284, 340, 450, 0, 374};
    for (int i = 1; i <= 10; ++i) {
        if (i == 9) continue;  // the panel has no l9_txt
        const bool caption = i == 1 || i == 3 || i == 5 || i == 7;
        auto fmt = rt::TextFormat{}.withAlign(rt::TextAlign::Center).withLetterSpacing(caption ? 2 : 3);
        fmt = caption ? fmt.withSize(20).withColor(0xD9A441) : fmt.withSize(24).withBold().withColor(0xFFFFFF);
        l_txt[i] = rt::TextField::make("l" + std::to_string(i) + "_txt", fmt, 600, 34);
        l_txt[i]->setText(!pl && textsEn[i] ? textsEn[i] : texts[i]);
        l_txt[i]->setPosition(84, ys[i]);
        addChild(l_txt[i]);
    }
    v_txt = rt::TextField::make("v_txt", rt::TextFormat{}.withSize(18).withColor(0xF3E7D3).withAlign(rt::TextAlign::Center).withLetterSpacing(1), 600, 30);
    v_txt->setText(versionLine(m.playerLng(), m.appVer));
    v_txt->setPosition(84, 560);
    addChild(v_txt);

    mcCornerL = corner("mcCornerL", true, "Oceń\ngrę!", "Rate\nthe game!", 0x2E8B3A);
    mcCornerR = corner("mcCornerR", false, "Zobacz\nfilm!", "Watch\nthe video!", 0xD7263D);
    mcCornerL->gotoAndStop(pl ? 1 : 2);
    mcCornerR->gotoAndStop(pl ? 1 : 2);
    addChild(mcCornerL);
    addChild(mcCornerR);
    if (m.isWin) mcCornerL->setVisible(false);  // no rating on the desktop
    // The analytics object and the rating box are each tested at the press, so rating works
    // without analytics.
    mcCornerL->on(rt::EventType::MouseDown, [this](rt::Event&) {
        if (main->ga) main->ga->click("About", "click Rate");
        if (main->rb) main->rb->rate();
    });
    mcCornerR->on(rt::EventType::MouseDown, [this](rt::Event&) {
        if (main->ga) main->ga->click("About", "click YouTube");
        // The music is turned off before the video opens, and nothing in this handler turns it on
        // again.
        if (main->sounds) main->sounds->audioMusic(false);
        if (main->constants && main->env.openUrl)
            main->env.openUrl(main->playerLng() == 1 ? main->constants->linkYT1 : main->constants->linkYT2);
    });
    link_mc = std::make_shared<rt::Clip>();
    link_mc->setName("link_mc");
    // The rectangle serves only as a press area around the thanks line: it spans 420 to 510, the
    // line starts at 450. Alpha 0 on the clip keeps the black fill from being seen.
    auto area = std::make_shared<rt::Shape>();
    area->graphics().beginFill(0x000000, 1);
    area->graphics().drawRect(84, 420, 600, 90);
    area->graphics().endFill();
    link_mc->addChild(area);
    link_mc->setAlpha(0);
    link_mc->on(rt::EventType::MouseDown, [this](rt::Event&) {
        if (main->ga) main->ga->click("About", "click Facebook");
        if (main->constants && main->env.openUrl) main->env.openUrl(main->constants->linkFB);
    });
    addChild(link_mc);
}

void McAbout::show() {
    setVisible(true);
    // Both corners start one tab width outside, the left at -150 and the right at 768 + 150 = 918.
    // They are put back on each call, so the slide plays every time.
    mcCornerL->setX(-kCornerW);
    mcCornerR->setX(768 + kCornerW);
    setY(centredOnPanel(black_, kHeight));
    // Half the height difference, negative when the backdrop is taller than the panel, which lifts
    // the corners above the panel's own top.
    const double top = -(black_.height() - kHeight) / 2;
    mcCornerL->setY(top);
    mcCornerR->setY(top);
    rt::tweenOf(main->sched(), *mcCornerL, kSlide).x(0);
    rt::tweenOf(main->sched(), *mcCornerR, kSlide).x(768);
}

void McAbout::hide() { setVisible(false); }
