/*
 * Paints card artwork with cairo: a small portrait, a large full picture, a strip with the name
 * and category text in one language, and a finished sample. Portrait and full picture share one
 * backdrop and one way of drawing their subject, at different sizes. The sample takes the full
 * picture, lays the text strip over its ribbon, writes the numbers and description, then scales
 * the result. Styles and per-card hints come from a manifest held by reference, so it must outlive
 * the painter. Random choices are seeded from the card's id, so repeated runs agree.
 */
#include "CardPainter.hpp"

#include "Canvas.hpp"
#include "CardLayout.hpp"
#include "GlyphPainter.hpp"
#include "Rng.hpp"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
const Colour kInk = Colour::hex(0x1C1A26);
const Colour kGold = Colour::hex(0xF2C14E);
const Colour kOwnScarfA = Colour::hex(0x1E63C8), kOwnScarfB = Colour::hex(0xFFFFFF);
const Colour kEnemyScarfA = Colour::hex(0xD32F2F), kEnemyScarfB = Colour::hex(0x1B1B1F);
// Enemy portraits take light and dark from here unchanged, while artBackground blends main with a
// fifth of the card's own category colour, so that categories can still be told apart.
const CategoryStyle kEnemy{Colour::hex(0xC0392B), Colour::hex(0xF08A7E), Colour::hex(0x4A0E0E), Colour::hex(0xF57C00), {}};

// Text before the first colon of a description ("Kij: +1 do ataku." gives "Kij").
std::string namePrefix(const std::string& desc) {
    auto colon = desc.find(':');
    auto nl = desc.find('\n');
    // Positions count bytes. A missing colon, one past index 32 or one after the first line break
    // counts as no name, and displayName passes the empty result on.
    if (colon == std::string::npos || colon > 32 || (nl != std::string::npos && nl < colon)) return {};
    return desc.substr(0, colon);
}

std::string upper(const std::string& s) {
    // Upper-cases ASCII and the Polish letters; other bytes pass through.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') { out.push_back(static_cast<char>(c - 32)); continue; }
        if (i + 1 < s.size()) {
            // The Polish letters in the table take two bytes each in UTF-8, so they are matched as
            // a pair, and the extra ++i below steps over the second byte.
            std::string two = s.substr(i, 2);
            static const std::pair<const char*, const char*> pl[] = {
                {"ą", "Ą"}, {"ć", "Ć"}, {"ę", "Ę"}, {"ł", "Ł"}, {"ń", "Ń"}, {"ó", "Ó"}, {"ś", "Ś"}, {"ź", "Ź"}, {"ż", "Ż"}};
            bool done = false;
            for (auto [lo, up] : pl) {
                if (two == lo) { out += up; ++i; done = true; break; }
            }
            if (done) continue;
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

// Tries the sources in order: the card's own name, unless it is empty or just repeats the id, then
// the manifest, then the description. A character with no name in the first two gets an empty
// string, which textLayer handles by enlarging the category text. lang is used directly as an
// index, so it must be 0 or 1.
std::string CardPainter::displayName(const CardInfo& card, int lang) const {
    const std::string& n = card.name[lang];
    if (!n.empty() && n != card.id) return n;
    if (std::string fromManifest = m_.nameFor(card.id, lang); !fromManifest.empty()) return fromManifest;
    // Weapon and special card descriptions open with the object's name ("Kij: +1 do ataku.").
    return card.isCharacter() ? std::string() : namePrefix(card.desc[lang]);
}

FigureLook CardPainter::lookOf(const CardInfo& card, bool enemy, bool man) const {
    // Man is the starting value, so a sex other than f, a or o also ends as a man, and the man
    // flag skips the choice altogether.
    FigureLook::Kind kind = FigureLook::Kind::Man;
    if (!man) {
        if (card.sex == "f") kind = FigureLook::Kind::Woman;
        else if (card.sex == "a") kind = FigureLook::Kind::Dog;
        else if (card.sex == "o") kind = FigureLook::Kind::Mascot;
    }
    Rng rng(card.id, 0x51u);
    const CategoryStyle& s = m_.category(card.category());
    FigureLook l = FigureLook::random(kind, rng, s.main, s.light);
    if (man && card.sex == "o") l.shirt = l.fur;  // still in the costume, head off
    l.scarfA = enemy ? kEnemyScarfA : kOwnScarfA;
    l.scarfB = enemy ? kEnemyScarfB : kOwnScarfB;
    // Hints come after the random look so that they win over it; a hint that is not set leaves the
    // random value in place.
    LookHint h = m_.lookFor(card.id);
    if (h.shades) l.shades = *h.shades;
    if (h.glasses) l.glasses = *h.glasses;
    if (h.beard) l.beard = *h.beard;
    if (h.moustache) l.moustache = *h.moustache;
    if (h.angry) l.angry = *h.angry;
    if (h.headwear) l.headwear = *h.headwear;
    if (h.hairStyle) l.hairStyle = *h.hairStyle;
    if (h.mouth) l.mouth = *h.mouth;
    if (h.hairColour) l.hair = *h.hairColour;
    // Done last, so a hint of angry = false cannot calm an opponent's portrait.
    if (enemy) l.angry = true;
    return l;
}

void CardPainter::artBackground(const Canvas& c, const CardInfo& card, double x, double y, double w, double h,
                                bool enemy) const {
    cairo_t* cr = c.cr();
    const CategoryStyle& own = m_.category(card.category());
    CategoryStyle s = own;
    if (enemy) {
        s.main = kEnemy.main.mix(own.main, 0.2);
        s.light = kEnemy.light;
        s.dark = kEnemy.dark;
    }
    // The centre sits above the middle, and the radius, 0.62 of the diagonal, passes the farthest
    // corner. For the 130 x 150 portrait the centre is (65, 63), the radius about 123 and the
    // bottom corners about 109 away.
    double cx = x + w / 2, cy = y + h * 0.42;
    double r = std::hypot(w, h) * 0.62;
    cairo_rectangle(cr, x, y, w, h);
    c.radial(cx, cy, 4, r, {{0, s.light.lighter(0.25)}, {0.45, s.main}, {1, s.dark}});
    cairo_fill(cr);
    // Sunburst.
    cairo_save(cr);
    // Rays and dots run past the rectangle's edges, so the clip keeps them inside; the restore at
    // the end lifts it again.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int i = 0; i < 18; i += 2) {
        double a0 = i * kPi / 9, a1 = (i + 1) * kPi / 9;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
        cairo_close_path(cr);
    }
    c.radial(cx, cy, 0, r, {{0, {1, 1, 1}}, {1, {1, 1, 1}}}, {0.22, 0.0});
    cairo_fill(cr);
    // Halftone dots towards the bottom.
    double step = std::max(6.0, w / 34);
    // t climbs from 0 at 55% of the height towards 1 at the bottom edge, so the dots swell
    // downwards to almost a third of the spacing in radius.
    for (double yy = y + h * 0.55; yy < y + h; yy += step) {
        double t = (yy - (y + h * 0.55)) / (h * 0.45);
        for (double xx = x + ((static_cast<int>(yy / step) % 2) ? step / 2 : 0); xx < x + w; xx += step) {
            c.ellipse(xx, yy, step * 0.32 * t, step * 0.32 * t);
        }
    }
    c.colour(s.dark, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CardPainter::subject(const Canvas& c, const CardInfo& card, double cx, double cy, double size, bool enemy,
                          bool man) const {
    cairo_t* cr = c.cr();
    const CategoryStyle& s = m_.category(card.category());
    if (card.isCharacter()) {
        FigurePainter fp(c);
        FigureLook look = lookOf(card, enemy, man);
        fp.bust(look, cx, cy, size, enemy);
        LookHint h = m_.lookFor(card.id);
        if (!h.prop.empty()) {
            GlyphPainter gp(c);
            // The opponent's prop moves to the left side and tilts the other way. In a portrait of
            // size 70 centred at x = 65 its centre lies at 21.6 instead of 108.4.
            double side = enemy ? -1 : 1;
            gp.draw(h.prop, cx + side * size * 0.62, cy + size * 1.02, size * 0.85, s.accent, side * 0.15);
        }
        return;
    }
    // Weapons and special cards: the object with a soft glow and a floor shadow.
    c.ellipse(cx, cy + size * 0.46, size * 0.42, size * 0.09);
    c.colour({0, 0, 0}, 0.28);
    cairo_fill(cr);
    c.ellipse(cx, cy, size * 0.62, size * 0.62);
    c.radial(cx, cy, 0, size * 0.62, {{0, {1, 1, 1}}, {1, {1, 1, 1}}}, {0.55, 0.0});
    cairo_fill(cr);
    GlyphPainter gp(c);
    gp.draw(m_.glyphFor(card.id), cx, cy, size * 0.86, s.accent);
}

void CardPainter::badge(const Canvas& c, double cx, double cy, double r, const Colour& fill,
                        const std::string& glyph) const {
    cairo_t* cr = c.cr();
    c.ellipse(cx + 1.5, cy + 3, r, r);
    c.colour({0, 0, 0}, 0.35);
    cairo_fill(cr);
    c.ellipse(cx, cy, r, r);
    c.linear(cx, cy - r, cx, cy + r, {{0, kGold.lighter(0.35)}, {1, kGold.darker(0.3)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    c.colour(kInk);
    cairo_stroke(cr);
    // Five pixels less radius leaves a gold ring showing, so r has to be larger than 5.
    c.ellipse(cx, cy, r - 5, r - 5);
    c.linear(cx, cy - r, cx, cy + r, {{0, fill.lighter(0.2)}, {1, fill.darker(0.35)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    c.colour(kInk, 0.8);
    cairo_stroke(cr);
    // A faint emblem under the number.
    cairo_push_group(cr);
    // The emblem is painted into a group first, so its overlapping shapes fade as one picture;
    // fading each shape by itself would let the lower ones show through.
    GlyphPainter(c).draw(glyph, cx, cy, r * 1.35, fill);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.22);
    c.ellipse(cx - r * 0.3, cy - r * 0.45, r * 0.45, r * 0.22);
    c.colour({1, 1, 1}, 0.25);
    cairo_fill(cr);
}

void CardPainter::ribbon(const Canvas& c, double y, double h, const CategoryStyle& s) const {
    cairo_t* cr = c.cr();
    const double W = CardLayout::kWidth;
    // Folded ends behind the band.
    for (int side : {-1, 1}) {
        // side points outwards, so subtracting side * 26 goes inwards at both edges: from 2 to 28
        // on the left, from 328 to 302 on the right. The band drawn next hides the inner part.
        double x0 = side < 0 ? 2 : W - 2;
        cairo_move_to(cr, x0, y + 10);
        cairo_line_to(cr, x0 - side * 26, y + 10);
        cairo_line_to(cr, x0 - side * 26, y + h + 6);
        cairo_line_to(cr, x0, y + h + 6);
        cairo_line_to(cr, x0 - side * 10, y + h / 2 + 8);
        cairo_close_path(cr);
        c.fillPreserveStroke(s.dark, kInk, 2);
    }
    c.roundedRect(14, y, W - 28, h, 6);
    c.linear(0, y, 0, y + h, {{0, s.main.lighter(0.2)}, {0.5, s.main}, {1, s.main.darker(0.35)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    c.colour(kInk);
    cairo_stroke(cr);
    c.roundedRect(19, y + 4, W - 38, h - 8, 4);
    cairo_set_line_width(cr, 1.5);
    c.colour(kGold, 0.8);
    cairo_stroke(cr);
}

std::unique_ptr<Canvas> CardPainter::mini(const CardInfo& card, bool enemy, bool man) const {
    auto c = std::make_unique<Canvas>(kMiniW, kMiniH);
    // Weapons and special cards have no enemy colouring, so the flag is dropped before the
    // backdrop is chosen.
    enemy = enemy && card.isCharacter();
    artBackground(*c, card, 0, 0, kMiniW, kMiniH, enemy);
    if (card.isCharacter()) subject(*c, card, kMiniW / 2.0, 64, 70, enemy, man);
    else subject(*c, card, kMiniW / 2.0, 72, 104, false, false);
    c->grain(0.035, static_cast<unsigned>(Rng::hash(card.id)));
    return c;
}

std::unique_ptr<Canvas> CardPainter::bigi(const CardInfo& card) const {
    using L = CardLayout;
    auto c = std::make_unique<Canvas>(L::kWidth, L::kHeight);
    cairo_t* cr = c->cr();
    const bool ch = card.isCharacter();
    const CategoryStyle& s = m_.category(card.category());

    // Card body and frame.
    c->roundedRect(3, 3, L::kWidth - 6, L::kHeight - 6, 22);
    c->linear(0, 0, 0, L::kHeight, {{0, s.dark.mix(Colour::hex(0x14121C), 0.35)}, {1, Colour::hex(0x14121C)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 6);
    c->linear(0, 0, L::kWidth, L::kHeight, {{0, s.light}, {0.5, s.main}, {1, s.dark}});
    cairo_stroke(cr);
    c->roundedRect(8, 8, L::kWidth - 16, L::kHeight - 16, 18);
    cairo_set_line_width(cr, 1.5);
    c->colour(kGold, 0.7);
    cairo_stroke(cr);

    // Art window.
    const double artH = L::artBottom(ch) - L::kArtY;
    cairo_save(cr);
    c->roundedRect(L::kArtX, L::kArtY, L::kArtW, artH, 14);
    cairo_clip(cr);
    artBackground(*c, card, L::kArtX, L::kArtY, L::kArtW, artH, false);
    if (ch) subject(*c, card, L::kWidth / 2.0, 126, 118, false, false);
    else subject(*c, card, L::kWidth / 2.0, 136, 236, false, false);
    cairo_restore(cr);
    // Outlined after the restore, because the clip would cut off the outer half of the stroke.
    c->roundedRect(L::kArtX, L::kArtY, L::kArtW, artH, 14);
    cairo_set_line_width(cr, 3);
    c->colour(kInk);
    cairo_stroke(cr);

    // Category marks at the top right: stars for the character levels, an emblem otherwise.
    if (ch) {
        int level = card.category();
        // Each star takes 21 pixels, laid from right to left. Level 3 gives a pill 75 wide from x
        // = 233 to 308, with stars centred at 292, 271 and 250.
        double pillW = level * 21.0 + 12;
        c->roundedRect(L::kWidth - 22 - pillW, 22, pillW, 28, 14);
        c->colour(Colour::hex(0x14121C), 0.8);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.5);
        c->colour(kGold, 0.8);
        cairo_stroke(cr);
        for (int i = 0; i < level; ++i) {
            double sx = L::kWidth - 38 - i * 21.0, sy = 36;
            c->star(sx + 1, sy + 2, 11, 5, 5);
            c->colour({0, 0, 0}, 0.35);
            cairo_fill(cr);
            c->star(sx, sy, 11, 5, 5);
            c->fillPreserveStroke(kGold, kInk, 1.8);
        }
    } else {
        badge(*c, L::kWidth - 40, 40, 22, s.main, card.category() == 6 ? "fist" : "star");
    }

    // Name ribbon under the text layer, and the description panel.
    const double top = L::textLayerTop(ch);
    // The ribbon is 62 high and its folded ends hang 6 lower. For a character it covers 290 to 352
    // and the folds reach 358, just above the panel at 362, so these numbers have to move
    // together.
    ribbon(*c, top - 2, L::kTextLayerHeight - 2, s);
    const double dTop = L::descTop(ch), dBot = L::descBottom(ch);
    c->roundedRect(L::kDescX, dTop, L::kDescW, dBot - dTop, 12);
    c->linear(0, dTop, 0, dBot, {{0, Colour::hex(0xFBF6EA)}, {1, Colour::hex(0xE9DFC8)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    c->colour(kInk);
    cairo_stroke(cr);
    c->roundedRect(L::kDescX + 5, dTop + 5, L::kDescW - 10, dBot - dTop - 10, 9);
    cairo_set_line_width(cr, 1.2);
    c->colour(s.main, 0.6);
    cairo_stroke(cr);

    // Badges (their numbers are written by the card view).
    badge(*c, L::kCostX, L::kCostY, L::kCostR, Colour::hex(0x2F6FD6), "bolt");
    if (ch) {
        badge(*c, L::kAttackX, L::kStatY, L::kStatR, Colour::hex(0xD84A2E), "fist");
        badge(*c, L::kHealthX, L::kStatY, L::kStatR, Colour::hex(0x2E9E4F), "heart");
    }
    c->grain(0.025, static_cast<unsigned>(Rng::hash(card.id) >> 3));
    return c;
}

std::unique_ptr<Canvas> CardPainter::textLayer(const CardInfo& card, int lang) const {
    using L = CardLayout;
    auto c = std::make_unique<Canvas>(L::kWidth, L::kTextLayerHeight);
    const CategoryStyle& s = m_.category(card.category());
    std::string kind = s.name[lang];
    if (card.isCharacter()) kind += " · " + m_.label("level", lang) + " " + std::to_string(card.category());
    std::string name = displayName(card, lang);
    TextStyle big;
    big.size = 27;
    big.condensed = true;
    big.outline = 2.2;
    big.outlineColour = kInk;
    big.shadow = 2;
    big.letterSpacing = 0.5;
    TextStyle small;
    small.size = 12.5;
    small.colour = kGold.lighter(0.4);
    small.letterSpacing = 1.5;
    small.outline = 1.2;
    small.outlineColour = kInk;
    // Without a name the category text fills the whole strip in the large style; otherwise the
    // name takes rows 3 to 41 and the category goes at 40 to 58. The margins of 34 keep both boxes
    // inside the ribbon band, which runs from 14 to 316.
    if (name.empty()) {
        c->text(upper(kind), big, 34, 4, L::kWidth - 68, L::kTextLayerHeight - 8);
    } else {
        c->text(name, big, 34, 3, L::kWidth - 68, 38);
        c->text(upper(kind), small, 34, 40, L::kWidth - 68, 18);
    }
    return c;
}

std::unique_ptr<Canvas> CardPainter::sample(const CardInfo& card, int lang, int width) const {
    using L = CardLayout;
    auto full = bigi(card);
    auto text = textLayer(card, lang);
    const Canvas& f = *full;
    cairo_t* cr = f.cr();
    const bool ch = card.isCharacter();
    cairo_set_source_surface(cr, text->surface(), 0, L::textLayerTop(ch));
    cairo_paint(cr);
    TextStyle num;
    num.size = 30;
    num.outline = 2.4;
    num.outlineColour = kInk;
    num.shadow = 1.5;
    auto number = [&](int v, double x, double y, double r) {
        f.text(std::to_string(v), num, x - r, y - r, 2 * r, 2 * r);
    };
    number(card.points, L::kCostX, L::kCostY, L::kCostR);
    if (ch) {
        number(card.attack, L::kAttackX, L::kStatY, L::kStatR);
        number(card.health, L::kHealthX, L::kStatY, L::kStatR);
    }
    TextStyle desc;
    desc.size = 16;
    desc.bold = false;
    desc.colour = Colour::hex(0x2A2430);
    desc.wrap = true;
    std::string d = card.desc[lang];
    const double dTop = L::descTop(ch), dBot = L::descBottom(ch);
    f.text(d, desc, L::kDescX + 12, dTop + 8, L::kDescW - 24, dBot - dTop - 16);

    double scale = static_cast<double>(width) / L::kWidth;
    // The height follows the width: 165 gives a scale of 0.5 and a height of 240, while 100 gives
    // 145.45, rounded to 145.
    auto out = std::make_unique<Canvas>(width, static_cast<int>(std::lround(L::kHeight * scale)));
    cairo_t* o = out->cr();
    cairo_scale(o, scale, scale);
    // The scale must already be set here, since cairo ties a source to the coordinates in force
    // when it is set. The filter on the next line belongs to this source, so it has to come after.
    cairo_set_source_surface(o, f.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(o), CAIRO_FILTER_BEST);
    cairo_paint(o);
    return out;
}
