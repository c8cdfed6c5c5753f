/*
 * Builds the tutorial's drawn parts from shapes and text fields and hands each one back as a clip,
 * without placing it on the screen. The helpers at the top make text boxes, gold-edged plates and
 * two-frame language clips, and the builders put these together in coordinates local to the clip.
 * Parts are added from back to front, so a plate goes in before the text that lies on it. Both
 * language versions are built at once, and showing one is a matter of choosing the frame. Names
 * given here matter where the scenes look a child up by name, as they do with "mcTxt".
 */
#include "tutorial/TutorialArt.hpp"

#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"
#include "tutorial/TutorialScript.hpp"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using rt::TextAlign;
using rt::TextFormat;

constexpr uint32_t kInk = 0x2a211b, kGold = 0xe0b64c, kNight = 0x14100c, kCream = 0xfff6dc;

// The text wraps at width w. The height h is a starting value that pageClip() later replaces with
// the measured one.
std::shared_ptr<rt::TextField> label(const std::string& name, const std::string& text, double size, uint32_t colour,
                                     bool bold, double w, double h, TextAlign align = TextAlign::Center) {
    auto t = rt::TextField::make(name, TextFormat{}.withSize(size).withColor(colour).withBold(bold).withAlign(align), w, h);
    t->setMultiline(true);
    t->setWordWrap(true);
    t->setText(text);
    return t;
}

// A rounded plate with a thin gold edge, its top-left corner at (x, y).
std::shared_ptr<rt::Shape> plate(double x, double y, double w, double h, uint32_t fill = kNight, double alpha = 0.86) {
    auto s = std::make_shared<rt::Shape>();
    rt::Graphics& g = s->graphics();
    g.lineStyle(3, kGold, 1);
    g.beginFill(fill, alpha);
    g.drawRoundRect(x, y, w, h, 18);
    g.endFill();
    s->setMouseEnabled(false);
    return s;
}

// The same content per language: frame 1 Polish, frame 2 English.
std::shared_ptr<rt::Clip> perLanguage(const std::string& name,
                                      const std::function<std::shared_ptr<rt::DisplayObject>(int lang)>& make) {
    // make runs once for each language during this call and is not kept, so a caller's lambda may
    // capture its own parameters by reference, as marker() does.
    auto c = std::make_shared<rt::Clip>(2);
    c->setName(name);
    c->setMouseEnabled(false);
    c->setMouseChildren(false);
    for (int lang = 1; lang <= 2; ++lang) c->addToFrame(lang, make(lang));
    return c;
}

// Any value other than 1 gives English; perLanguage() passes 1 and 2.
std::string pick(int lang, const std::string& pl, const std::string& en) { return lang == 1 ? pl : en; }

}  // namespace

namespace TutorialArt {

std::shared_ptr<rt::Clip> pageClip(const std::string& name, const TutorialStepScript& script) {
    constexpr double kW = 460, kH = 170;
    // One frame more than there are pages, for the blank first frame: six pages give seven frames.
    auto c = std::make_shared<rt::Clip>(static_cast<int>(script.pages.size()) + 1);
    c->setName(name);
    c->setMouseEnabled(false);
    c->setMouseChildren(false);
    for (size_t i = 0; i < script.pages.size(); ++i) {
        const std::string& words = script.pages[i];
        // Longer text gets smaller type so that it fits the cloud. The length is in bytes, so a
        // Polish letter with a diacritic counts as two in UTF-8. A text of 59 bytes is set at 28,
        // one of 82 at 25.
        const double size = words.size() > 70 ? 25 : words.size() > 40 ? 28 : 32;
        auto t = label("page" + std::to_string(i + 1), words, size, kInk, true, kW, kH);
        // centred in the cloud: the box is as high as the text
        t->setBoxSize(kW, t->textHeight() + 4);
        t->setPosition(-kW / 2, -t->boxHeight() / 2);
        // Index 0 goes to frame 2, which is where the first nextText() arrives from the blank
        // frame.
        c->addToFrame(static_cast<int>(i) + 2, t);
    }
    return c;
}

std::shared_ptr<rt::Clip> morale() {
    auto c = std::make_shared<rt::Clip>();
    c->setName("mcMorale");
    c->setMouseEnabled(false);
    c->setMouseChildren(false);
    auto badge = std::make_shared<rt::Shape>();
    rt::Graphics& g = badge->graphics();
    g.lineStyle(4, kGold, 1);
    // the clip's origin is the top of the badge
    g.beginRadialGradient(0, 56, 56, {{0, 0xd84a3a, 1}, {1, 0x7a1a12, 1}});
    g.drawCircle(0, 56, 52);
    g.endFill();
    c->addChild(badge);
    auto number = label("enemy_txt", "99", 44, 0xffffff, true, 120, 56);
    // The box of 120 x 56 is centred on (0, 56), the centre of the circle, so the number sits in
    // the middle of the badge.
    number->setPosition(-60, 28);
    c->addChild(number);
    // The caption is a clip of its own so that timetable3() can fade it while the badge and number
    // stay.
    auto caption = perLanguage("mcTxt", [](int lang) {
        auto holder = std::make_shared<rt::Clip>();
        holder->addChild(plate(-150, 118, 300, 44));
        auto t = label("caption", pick(lang, "MORALE PRZECIWNIKA", "OPPONENT'S MORALE"), 20, kGold, true, 300, 30);
        t->setPosition(-150, 127);
        holder->addChild(t);
        return holder;
    });
    c->addChild(caption);
    return c;
}

std::shared_ptr<rt::Clip> marker(const std::string& name, const std::string& pl, const std::string& en) {
    return perLanguage(name, [&](int lang) {
        auto holder = std::make_shared<rt::Clip>();
        // The plate ends at x = -50 and the arrow starts at -52, so the two overlap slightly and
        // read as one sign.
        holder->addChild(plate(-250, -26, 200, 52, 0xf2c14e, 0.95));
        auto arrow = std::make_shared<rt::Shape>();
        rt::Graphics& g = arrow->graphics();
        g.beginFill(0xf2c14e, 0.95);
        g.drawPolygon({{-52, -22}, {0, 0}, {-52, 22}});
        g.endFill();
        holder->addChild(arrow);
        auto t = label("label", pick(lang, pl, en), 21, kNight, true, 190, 30);
        t->setPosition(-245, -14);
        holder->addChild(t);
        return holder;
    });
}

std::shared_ptr<rt::Clip> pointsPanel() {
    return perLanguage("McTutorialPoints", [](int lang) {
        auto holder = std::make_shared<rt::Clip>();
        holder->addChild(plate(0, 0, 624, 200));
        auto title = label("title", pick(lang, "PUNKTY RUCHU", "MOVEMENT POINTS"), 28, kGold, true, 624, 40);
        title->setPosition(0, 16);
        holder->addChild(title);
        // one coin per point: 1, 2 and 3 in the first three rounds
        for (int round = 1; round <= 3; ++round) {
            // The three columns are centred on x = 110, 310 and 510.
            const double cx = 110 + (round - 1) * 200;
            auto coins = std::make_shared<rt::Shape>();
            rt::Graphics& g = coins->graphics();
            g.lineStyle(2, 0x8a6a1c, 1);
            for (int k = 0; k < round; ++k) {
                g.beginFill(0xf2c14e, 1);
                // Shifts the row left by half its length to keep it centred on cx. In round 3 the
                // coins stand at 482, 510 and 538; with a radius of 16 and a step of 28,
                // neighbours overlap by 4.
                g.drawCircle(cx - (round - 1) * 14 + k * 28, 96, 16);
                g.endFill();
            }
            holder->addChild(coins);
            // Reads "round 2: 2/2" for the second column.
            auto t = label("round" + std::to_string(round),
                           pick(lang, "runda ", "round ") + std::to_string(round) + ": " + std::to_string(round) + "/" +
                               std::to_string(round),
                           20, kCream, false, 180, 30);
            t->setPosition(cx - 90, 130);
            holder->addChild(t);
        }
        return holder;
    });
}

std::shared_ptr<rt::Clip> categoriesPanel() {
    struct Cat { uint32_t colour; const char* pl; const char* en; };
    // Static, so the lambda below can read it without capturing it.
    static const std::array<Cat, 7> kCats{{{0x43A047, "Poziom 1", "Level 1"},
                                           {0x00897B, "Poziom 2", "Level 2"},
                                           {0x1E88E5, "Poziom 3", "Level 3"},
                                           {0x8E24AA, "Poziom 4", "Level 4"},
                                           {0xE53935, "Poziom 5", "Level 5"},
                                           {0x6D4C41, "Bronie", "Weapons"},
                                           {0xF9A825, "Dodatki", "Add-ons"}}};
    return perLanguage("McTutorialCategories", [](int lang) {
        auto holder = std::make_shared<rt::Clip>();
        holder->addChild(plate(0, 0, 624, 420));
        auto title = label("title", pick(lang, "KATEGORIE KART", "CARD CATEGORIES"), 28, kGold, true, 624, 40);
        title->setPosition(0, 16);
        holder->addChild(title);
        for (size_t i = 0; i < kCats.size(); ++i) {
            // Two columns, filled row by row; i / 2 is a whole-number division. The seventh chip
            // (i = 6) lands at x = 40, y = 326 and ends at 390, inside the plate's height of 420.
            // A ninth would need a taller plate.
            const double x = 40 + (i % 2) * 282, y = 74 + (i / 2) * 84;
            auto chip = std::make_shared<rt::Shape>();
            rt::Graphics& g = chip->graphics();
            g.lineStyle(2, 0xffffff, 0.8);
            g.beginFill(kCats[i].colour, 1);
            g.drawRoundRect(x, y, 262, 64, 14);
            g.endFill();
            holder->addChild(chip);
            auto t = label("cat" + std::to_string(i + 1), lang == 1 ? kCats[i].pl : kCats[i].en, 24, 0xffffff, true,
                           262, 34);
            t->setPosition(x, y + 14);
            holder->addChild(t);
        }
        return holder;
    });
}

// Draws just the shadow, set off by 10 and 14. The tilt is not built in: processStep5() starts at
// rotation 0 and timetable5() turns the clip.
std::shared_ptr<rt::Clip> resultHolder() {
    auto c = std::make_shared<rt::Clip>();
    c->setName("McTutorialGR");
    c->setMouseEnabled(false);
    c->setMouseChildren(false);
    auto shadow = std::make_shared<rt::Shape>();
    rt::Graphics& g = shadow->graphics();
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(10, 14, 380, 540, 26);
    g.endFill();
    c->addChild(shadow);
    return c;
}

std::shared_ptr<rt::Clip> cardDescription() {
    // The overlay lies below the card it explains, so its labels stand beside the 300 x 436 card and
    // point at the part they name: cost, attack and description on the left, level and health on
    // the right.
    struct Tag { double y; bool left; const char* pl; const char* en; };
    static const std::array<Tag, 5> kTags{{{42, true, "koszt", "cost"},
                                           {228, true, "atak", "attack"},
                                           {370, true, "opis", "description"},
                                           {34, false, "poziom", "level"},
                                           {228, false, "życie", "health"}}};
    constexpr double kCardW = 300, kGap = 14, kH = 36;
    return perLanguage("mcCardDesc", [](int lang) {
        auto holder = std::make_shared<rt::Clip>();
        for (const Tag& t : kTags) {
            const std::string words = pick(lang, t.pl, t.en);
            // The width is estimated from the byte count, not measured: "cost" gives 30 + 50 = 80.
            // A Polish letter of two bytes makes its tag a little wider than it needs to be.
            const double w = 30 + 12.5 * static_cast<double>(words.size());
            // Left tags grow away from the card, so their right edges line up at -14 whatever the
            // width. Right tags begin at 314.
            const double x = t.left ? -kGap - w : kCardW + kGap;
            const double tip = t.left ? -2 : kCardW + 2;
            auto tag = std::make_shared<rt::Shape>();
            rt::Graphics& g = tag->graphics();
            g.beginFill(0xf2c14e, 0.97);
            g.drawRoundRect(x, t.y - kH / 2, w, kH, 10);
            // The side of the tag that faces the card. The pointer runs from there to 2 units
            // short of the card's edge, and t.y is the middle of both the tag and the pointer.
            const double base = t.left ? x + w : x;
            g.drawPolygon({{base, t.y - 9}, {tip, t.y}, {base, t.y + 9}});
            g.endFill();
            holder->addChild(tag);
            auto txt = label(std::string("tag-") + t.en, words, 20, kNight, true, w, 28);
            txt->setPosition(x, t.y - 13);
            holder->addChild(txt);
        }
        return holder;
    });
}

std::shared_ptr<rt::Clip> touchRing() {
    auto c = std::make_shared<rt::Clip>();
    c->setName("mcTouchO");
    c->setMouseEnabled(false);
    auto ring = std::make_shared<rt::Shape>();
    rt::Graphics& g = ring->graphics();
    g.lineStyle(6, 0xffffff, 1);
    g.beginFill(0xffffff, 0.25);
    g.drawCircle(0, 0, 40);
    g.endFill();
    c->addChild(ring);
    return c;
}

}  // namespace TutorialArt
