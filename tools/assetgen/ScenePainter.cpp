/*
 * Paints scenery, overlays, figures and banners with cairo, one function to a picture. The table
 * in pictures() ties output names to member functions; each painter creates its own Canvas, lays
 * paint from back to front and hands the canvas to the caller. Board pictures share the field grid
 * of the anonymous namespace, so the board and its overlays line up only while they use the same
 * numbers. Larger scenes reuse smaller ones, as resultScreen does with board and win. Random
 * details come from sources with fixed seeds, so the number and order of draws are part of how a
 * picture looks.
 */
#include "ScenePainter.hpp"

#include "Canvas.hpp"
#include "CardPainter.hpp"
#include "GlyphPainter.hpp"
#include "Rng.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
const Colour kInk = Colour::hex(0x1C1A26);
const Colour kGold = Colour::hex(0xF2C14E);
const Colour kOwn = Colour::hex(0x1E63C8);
const Colour kFoe = Colour::hex(0xD32F2F);

// Board fields in battle-screen units; the board picture lies 170 units higher.
constexpr double kBoardShift = 170;
// Row centres from top to bottom. The gaps are 134, 140 and 134, so the widest one is in the
// middle, where the halfway line runs.
constexpr std::array<double, 4> kRowY{300, 434, 574, 708};
// Two sets of column centres, picked by the parity of the row: even rows use the first, odd rows
// lie about 80 units further left, which staggers the hexes.
constexpr std::array<std::array<double, 4>, 2> kColX{{{193, 349, 503, 659}, {113, 269, 424, 578}}};
constexpr double kHexW = 146, kHexH = 166;

// Fields are numbered 0 to 15, left to right and then down, four to a row, with no range check.
// Field 6 is row 1, column 2, so its centre is at x 424, y 434.
double fieldX(int i) { return kColX[(i / 4) % 2][i % 4]; }
double fieldY(int i) { return kRowY[i / 4]; }

// A hex field frame with a glow: outline colour `c`, optional fill.
void glowHex(const Canvas& cv, double cx, double cy, double w, double h, const Colour& c, double fillAlpha) {
    cairo_t* cr = cv.cr();
    // Four faint strokes, 15, 12, 9 and 6 wide, lie over each other along the same path. Where all
    // four overlap the alpha builds up to about 0.31, and it falls off step by step outwards,
    // which gives the glow.
    for (int g = 4; g >= 1; --g) {
        cv.hexagon(cx, cy, w - 6, h - 6);
        cairo_set_line_width(cr, 3.0 + g * 3.0);
        cv.colour(c, 0.09);
        cairo_stroke(cr);
    }
    cv.hexagon(cx, cy, w - 6, h - 6);
    // With fillAlpha 0 the middle stays transparent. Otherwise the centre gets 0.6 of the alpha
    // and the rim all of it, so what lies under the field shows best in its middle.
    if (fillAlpha > 0) {
        cv.radial(cx, cy, 4, h / 2, {{0, c.lighter(0.4)}, {1, c}}, {fillAlpha * 0.6, fillAlpha});
        cairo_fill_preserve(cr);
    }
    cairo_set_line_width(cr, 5);
    cv.colour(c.lighter(0.25));
    // The path is kept so that the white line runs along the middle of this one: 2 wide on 5 wide
    // leaves 1.5 of colour on each side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2);
    cv.colour({1, 1, 1}, 0.85);
    cairo_stroke(cr);
}

// Outline and shadow grow with the letters: size 84 gives an outline of 6 and a shadow of 7.
// Callers that want a fixed outline or other spacing overwrite the fields afterwards.
TextStyle titleStyle(double size, const Colour& colour) {
    TextStyle t;
    t.size = size;
    t.colour = colour;
    t.outline = size / 14;
    t.outlineColour = kInk;
    t.shadow = size / 12;
    t.shadowAlpha = 0.5;
    return t;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<ScenePainter::Picture>& ScenePainter::pictures() {
    using S = ScenePainter;
    // The flag is true for just those painters that use their language argument; the others ignore
    // it and would give the same picture for each language. A painter that starts to use labels
    // needs its flag changed too. One painter may serve two names, as narrator does.
    static const std::vector<Picture> v{
        {"bg", false, &S::menuBackground, 8},       {"bg-game", false, &S::board, 8},
        {"half-my", false, &S::halfMine, 3},        {"half-enemy", false, &S::halfEnemy, 3},
        {"frames-blue", false, &S::framesBlue, 2},  {"frame-red", false, &S::frameRed, 1},
        {"frame-red-full", false, &S::frameRedFull, 1}, {"finger", false, &S::finger, 1},
        {"chmurka", false, &S::cloud, 2},           {"roziruva", false, &S::narrator, 3},
        {"rozuri", false, &S::narrator, 3},         {"karta-postac", true, &S::characterCard, 4},
        {"karta-bron", true, &S::weaponCard, 4},    {"karta-dodatek", true, &S::addonCard, 4},
        {"game-result", true, &S::resultScreen, 6}, {"sky", false, &S::sky, 6},
        {"city", false, &S::city, 4},               {"ground", false, &S::ground, 6},
        {"girls", true, &S::girls, 4},              {"1-left", false, &S::left1, 4},
        {"1-right", false, &S::right1, 4},          {"2-left", false, &S::left2, 4},
        {"2-right", false, &S::right2, 4},          {"3-left", false, &S::left3, 4},
        {"3-right", false, &S::right3, 4},          {"attack", true, &S::attack, 3},
        {"rwin", true, &S::win, 3},                 {"rloss", true, &S::loss, 3},
        {"rdraw", true, &S::draw, 3},               {"splash", true, &S::splash, 8}};
    return v;
}

// Covers the whole canvas, so it has to come before anything else is painted. The gradient is
// opaque and the lights and the mesh are thin layers over it. The seed steers the distant lights
// alone; the rest is the same for menuBackground and splash.
void ScenePainter::warmBackdrop(const Canvas& c, unsigned seed) const {
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    cairo_rectangle(cr, 0, 0, W, H);
    c.linear(0, 0, 0, H, {{0, Colour::hex(0x2B1E15)}, {0.5, Colour::hex(0x1E150E)}, {1, Colour::hex(0x0E0A07)}});
    cairo_fill(cr);
    // Stadium glow and floodlight beams from the top corners.
    cairo_rectangle(cr, 0, 0, W, H);
    // Both stops have the same colour and just the alpha falls, from 0.28 to 0, so the glow ends
    // without a visible rim.
    c.radial(W / 2, H * 0.3, 10, H * 0.55, {{0, Colour::hex(0xE8A24A)}, {1, Colour::hex(0xE8A24A)}}, {0.28, 0.0});
    cairo_fill(cr);
    // A fan of light from the top, and two floodlights in the corners.
    for (int i = -7; i <= 7; ++i) {
        // Fifteen beams, 0.11 radians apart and 0.07 wide, start above the top edge. Beam 0 points
        // straight down, since y grows downwards in cairo; the outermost lean about 44 degrees. A
        // length of 2 * H carries them past the bottom.
        double a = kPi / 2 + i * 0.11, spread = 0.035;
        cairo_move_to(cr, W / 2, -120);
        cairo_line_to(cr, W / 2 + 2 * H * std::cos(a - spread), -120 + 2 * H * std::sin(a - spread));
        cairo_line_to(cr, W / 2 + 2 * H * std::cos(a + spread), -120 + 2 * H * std::sin(a + spread));
        cairo_close_path(cr);
    }
    // The beams form one path and share this gradient, centred on the point they start from, so
    // they fade together with distance.
    c.radial(W / 2, -120, 0, H * 0.9, {{0, Colour::hex(0xFFE3A8)}, {1, Colour::hex(0xFFE3A8)}}, {0.09, 0.0});
    cairo_fill(cr);
    for (double x : {0.0, W}) {
        cairo_rectangle(cr, 0, 0, W, H);
        c.radial(x, 0, 0, 360, {{0, Colour::hex(0xFFF1C8)}, {1, Colour::hex(0xFFF1C8)}}, {0.22, 0.0});
        cairo_fill(cr);
    }
    // A faint hex mesh.
    cairo_set_line_width(cr, 1.5);
    c.colour(Colour::hex(0xF2C14E), 0.05);
    for (double y = -40, row = 0; y < H + 80; y += 78, ++row) {
        // Hexes are 90 apart in a row, and odd rows start 45 further right, half a step, which
        // interlocks the mesh. The cast is there because row is a double, which has no remainder
        // operator.
        for (double x = (static_cast<int>(row) % 2 ? 45 : 0) - 45; x < W + 90; x += 90) c.hexagon(x, y, 86, 100);
    }
    cairo_stroke(cr);
    // Bokeh of distant lights.
    Rng rng(seed);
    for (int i = 0; i < 40; ++i) {
        // Each declarator is finished before the next begins, so x, y and r are drawn in this
        // order. Folding the draws into the arguments of one call would leave their order to the
        // compiler.
        double x = rng.range(0, W), y = rng.range(0, H * 0.6), r = rng.range(6, 26);
        c.ellipse(x, y, r, r);
        c.radial(x, y, 0, r, {{0, Colour::hex(0xFFD68A)}, {1, Colour::hex(0xFFD68A)}}, {rng.range(0.04, 0.14), 0.0});
        cairo_fill(cr);
    }
}

std::unique_ptr<Canvas> ScenePainter::menuBackground(int) const {
    auto c = std::make_unique<Canvas>(768, 1364);
    warmBackdrop(*c, 7);
    cairo_t* cr = c->cr();
    // Crowd silhouettes at the bottom.
    Rng rng(9);
    for (int row = 0; row < 3; ++row) {
        double base = 1364 - 120 + row * 50;
        // The three rows stand at 1244, 1294 and 1344, back to front, and the mix amount falls
        // 0.5, 0.3, 0.1 with them, so each row differs in tone from the one it covers.
        Colour col = Colour::hex(0x0B0806).mix(Colour::hex(0x3A2616), 0.5 - row * 0.2);
        for (double x = -20 + row * 17; x < 800; x += rng.range(34, 48)) {
            double r = rng.range(15, 20);
            c->ellipse(x, base - r * 2.2, r, r * 1.1);
            // A body is 200 tall, so even those of the back row, based at 1244, run off the bottom
            // edge at 1364 and show no lower end.
            c->roundedRect(x - r * 1.5, base - r * 1.3, r * 3, 200, r);
        }
        c->colour(col);
        cairo_fill(cr);
    }
    c->grain(0.05, 17);
    c->vignette(0.55);
    return c;
}

// Paints the fields from `from` up to but not including `to`. The grid is in battle-screen units
// and dy moves it into the picture, so board passes kBoardShift. Each field is a shadow, a
// translucent plate, a rim and a fainter inner rim, in that order.
void ScenePainter::boardFields(const Canvas& c, double dy, int from, int to, const Colour& tint, double alpha) const {
    cairo_t* cr = c.cr();
    for (int i = from; i < to; ++i) {
        double cx = fieldX(i), cy = fieldY(i) + dy;
        // Plate with a soft shadow.
        c.hexagon(cx + 2, cy + 5, kHexW, kHexH);
        c.colour({0, 0, 0}, 0.25);
        cairo_fill(cr);
        c.hexagon(cx, cy, kHexW, kHexH);
        // The light is centred 20 units above the field's middle, so the plate looks lit from
        // above. Its alpha there is 1.3 times the outer one: 0.12 gives about 0.16.
        c.radial(cx, cy - 20, 6, kHexH * 0.7, {{0, tint.lighter(0.5)}, {1, tint}}, {alpha * 1.3, alpha});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        c.colour({1, 1, 1}, 0.55);
        cairo_stroke(cr);
        c.hexagon(cx, cy, kHexW - 14, kHexH - 14);
        cairo_set_line_width(cr, 1.5);
        c.colour({1, 1, 1}, 0.22);
        cairo_stroke(cr);
    }
}

std::unique_ptr<Canvas> ScenePainter::board(int) const {
    const double W = 768, H = 1364;
    auto c = std::make_unique<Canvas>(W, H);
    cairo_t* cr = c->cr();
    // Pitch with mowing stripes.
    cairo_rectangle(cr, 0, 0, W, H);
    c->linear(0, 0, 0, H, {{0, Colour::hex(0x1F5A2C)}, {0.5, Colour::hex(0x2E7D3A)}, {1, Colour::hex(0x1B4E27)}});
    cairo_fill(cr);
    // Ten stripes, 40 high with gaps of 40, start at 300; the last ends at 1060, which is also the
    // lower touch line.
    for (int i = 0; i < 20; i += 2) {
        cairo_rectangle(cr, 0, 300 + i * 40, W, 40);
    }
    c->colour({1, 1, 1}, 0.045);
    cairo_fill(cr);
    // Chalk lines: touch lines, halfway line and centre circle.
    const double mid = (fieldY(7) + fieldY(8)) / 2 + kBoardShift;
    cairo_set_line_width(cr, 5);
    c->colour({1, 1, 1}, 0.5);
    // The pitch runs from y 372 to 1060. The tinted halves below and the two overlay painters
    // repeat these numbers, so they have to change together.
    c->roundedRect(26, 372, W - 52, 688, 6);
    cairo_stroke(cr);
    // The halfway line lies midway between the two inner rows: (434 + 574) / 2 is 504, and the
    // board shift of 170 makes it 674.
    cairo_move_to(cr, 26, mid);
    cairo_line_to(cr, W - 26, mid);
    cairo_stroke(cr);
    // cairo_arc draws a line from the current point to the arc's start when there is one; a fresh
    // sub-path rules that out.
    cairo_new_sub_path(cr);
    cairo_arc(cr, W / 2, mid, 70, 0, 2 * kPi);
    cairo_stroke(cr);
    c->ellipse(W / 2, mid, 7, 7);
    c->colour({1, 1, 1}, 0.6);
    cairo_fill(cr);
    // Halves tinted by side.
    cairo_rectangle(cr, 26, 372, W - 52, mid - 372);
    // The opponent's half is the upper one, 302 units high, and the player's the lower one, 386
    // high.
    c->colour(kFoe, 0.07);
    cairo_fill(cr);
    cairo_rectangle(cr, 26, mid, W - 52, 1060 - mid);
    c->colour(kOwn, 0.07);
    cairo_fill(cr);
    boardFields(*c, kBoardShift, 0, 8, Colour::hex(0xF4E9E0), 0.10);
    boardFields(*c, kBoardShift, 8, 16, Colour::hex(0xE6F0FA), 0.12);
    // Benches above and below the pitch: where the hands and card backs lie.
    for (auto [y0, y1, flip] : {std::tuple{0.0, 360.0, false}, {1072.0, H, true}}) {
        // The benches end at 360 and start again at 1072, which leaves 12 units of grass outside
        // each touch line.
        cairo_rectangle(cr, 0, y0, W, y1 - y0);
        // The two gradients mirror each other, so the lighter end faces the pitch on both benches.
        c->linear(0, y0, 0, y1,
                  flip ? std::vector<std::pair<double, Colour>>{{0, Colour::hex(0x2A1E14)}, {1, Colour::hex(0x120D09)}}
                       : std::vector<std::pair<double, Colour>>{{0, Colour::hex(0x120D09)}, {1, Colour::hex(0x2A1E14)}});
        cairo_fill(cr);
        // The edge nearest the pitch: the bottom of the upper bench, the top of the lower one. The
        // gold strip straddles it by 4 units on each side.
        double edge = flip ? y0 : y1;
        cairo_rectangle(cr, 0, edge - 4, W, 8);
        c->linear(0, 0, W, 0, {{0, kGold.darker(0.4)}, {0.5, kGold}, {1, kGold.darker(0.4)}});
        cairo_fill(cr);
        // Seats pattern.
        c->colour({1, 1, 1}, 0.03);
        // Rows are 36 apart, so y / 36 grows by one per row and its parity shifts each second row
        // by 20, half the distance between two seats.
        for (double y = y0 + 18; y < y1 - 10; y += 36)
            for (double x = 12 + (static_cast<int>(y / 36) % 2) * 20; x < W; x += 40) c->roundedRect(x, y, 28, 18, 5);
        cairo_fill(cr);
    }
    c->grain(0.05, 23);
    c->vignette(0.45);
    return c;
}

// A transparent overlay for the upper half that uses the board's own coordinates, so it fits when
// laid at the board's top left corner. It is 703 high: 434 + 170 for the front row's centre, 83
// for half a hex and 16 to spare.
std::unique_ptr<Canvas> ScenePainter::halfEnemy(int) const {
    // Reaches below the halfway line so that the glow of the front row is whole.
    const double top = 0, split = (fieldY(7) + fieldY(8)) / 2 + kBoardShift;
    auto c = std::make_unique<Canvas>(768, static_cast<int>(fieldY(7) + kBoardShift + kHexH / 2 + 16));
    cairo_rectangle(c->cr(), 26, 372, 716, split - 372);
    c->linear(0, 372, 0, split, {{0, kFoe}, {1, kFoe.lighter(0.3)}}, 0.22);
    cairo_fill(c->cr());
    // glowHex draws its outline 6 smaller than the size it is given, so adding 4 puts the frame at
    // 144 by 164, just inside the plate's 146 by 166.
    for (int i = 0; i < 8; ++i) glowHex(*c, fieldX(i), fieldY(i) + kBoardShift - top, kHexW + 4, kHexH + 4, kFoe, 0.25);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::halfMine(int) const {
    // Starts above the halfway line so that the glow of the front row is whole.
    const double split = (fieldY(7) + fieldY(8)) / 2 + kBoardShift, bottom = 1364;
    // The picture's top edge in board units: 574 + 170 - 83 - 16 is 645. Board heights have `top`
    // subtracted before drawing, so the overlay fits when it is laid 645 below the board's top.
    const double top = fieldY(8) + kBoardShift - kHexH / 2 - 16;
    auto c = std::make_unique<Canvas>(768, static_cast<int>(bottom - top));
    // In the picture's own units the halfway line is at 674 - 645 = 29; what lies above it is left
    // for the front row's glow.
    cairo_rectangle(c->cr(), 26, split - top, 716, 1060 - split);
    c->linear(0, split - top, 0, 1060 - top, {{0, kOwn.lighter(0.3)}, {1, kOwn}}, 0.22);
    cairo_fill(c->cr());
    for (int i = 8; i < 16; ++i) glowHex(*c, fieldX(i), fieldY(i) + kBoardShift - top, kHexW + 4, kHexH + 4, kOwn, 0.25);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::framesBlue(int) const {
    // The fields a piece on field 10 may move to with the opponent's piece on field 6, drawn
    // from the board picture's point (121, 400).
    auto c = std::make_unique<Canvas>(616, 560);
    // Besides the occupied fields 6 and 10, fields 0, 4 and 12 are left out. Subtracting the
    // picture's origin puts field 1, at (349, 470) on the board, at (228, 70) here.
    for (int i : {1, 2, 3, 5, 7, 8, 9, 11, 13, 14, 15})
        glowHex(*c, fieldX(i) - 121, fieldY(i) + kBoardShift - 400, 132, 140, Colour::hex(0x2F8CFF), 0.18);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::frameRed(int) const {
    auto c = std::make_unique<Canvas>(140, 160);
    // A fill of 0 leaves just the frame. frameRedFull has the same size and centre, so either can
    // take the other's place without a shift.
    glowHex(*c, 70, 80, 136, 156, Colour::hex(0xFF3B30), 0.0);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::frameRedFull(int) const {
    auto c = std::make_unique<Canvas>(140, 160);
    glowHex(*c, 70, 80, 136, 156, Colour::hex(0xFF3B30), 0.5);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::finger(int) const {
    // A pointing hand whose fingertip is at (47, 22).
    auto c = std::make_unique<Canvas>(150, 200);
    cairo_t* cr = c->cr();
    const Colour skin = Colour::hex(0xF3C9A4);
    // The origin moves to the fingertip before the turn, so the turn leaves that point where it
    // is. A negative angle turns anticlockwise: a point 100 below the tip ends up about 41 to its
    // right and 91 below, and the finger points up and left.
    cairo_translate(cr, 47, 22);
    cairo_rotate(cr, -0.42);
    // Lays down the hand's outline, moved by (dx, dy), and paints nothing. Shadow and body share
    // it, so a change to the hand changes both.
    auto shape = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, -9 + dx, 4 + dy);
        cairo_curve_to(cr, -9 + dx, -6 + dy, 9 + dx, -6 + dy, 9 + dx, 4 + dy);  // fingertip
        cairo_line_to(cr, 9 + dx, 60 + dy);
        cairo_curve_to(cr, 14 + dx, 52 + dy, 30 + dx, 52 + dy, 30 + dx, 66 + dy);  // middle knuckle
        cairo_curve_to(cr, 36 + dx, 60 + dy, 48 + dx, 64 + dy, 46 + dx, 76 + dy);
        cairo_curve_to(cr, 54 + dx, 74 + dy, 60 + dx, 82 + dy, 56 + dx, 94 + dy);
        cairo_curve_to(cr, 58 + dx, 120 + dy, 44 + dx, 140 + dy, 18 + dx, 140 + dy);
        cairo_curve_to(cr, -6 + dx, 140 + dy, -22 + dx, 126 + dy, -26 + dx, 104 + dy);
        cairo_curve_to(cr, -30 + dx, 88 + dy, -34 + dx, 76 + dy, -22 + dx, 70 + dy);  // thumb
        cairo_curve_to(cr, -14 + dx, 68 + dy, -10 + dx, 76 + dy, -9 + dx, 82 + dy);
        cairo_close_path(cr);
    };
    // The shift is made in the turned space; on the picture the shadow falls about 6 to the right
    // and 4 down.
    shape(4, 6);
    c->colour({0, 0, 0}, 0.3);
    cairo_fill(cr);
    // The fill has used up the path, so the outline is laid down again, this time in place.
    shape(0, 0);
    c->linear(-30, 0, 56, 0, {{0, skin.lighter(0.15)}, {1, skin.darker(0.15)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    c->colour(kInk);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    // Two creases on the folded fingers and one across the fingertip, gathered in one path and
    // stroked once.
    for (auto [x0, y0, x1, y1] : {std::tuple{9.0, 66.0, 24.0, 72.0}, {30.0, 74.0, 44.0, 80.0}, {-4.0, 12.0, 4.0, 12.0}}) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    }
    c->colour(skin.darker(0.4));
    cairo_stroke(cr);
    c->roundedRect(-3, -1, 8, 9, 3);
    c->colour({1, 1, 1}, 0.55);
    cairo_fill(cr);
    // Sleeve cuff.
    c->roundedRect(-14, 132, 64, 26, 8);
    // The cuff comes last because it covers the hand's lower end: it starts at 132, while the hand
    // reaches down to 140.
    c->fillPreserveStroke(kOwn, kInk, 3);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::cloud(int) const {
    auto c = std::make_unique<Canvas>(570, 300);
    cairo_t* cr = c->cr();
    auto shape = [&](double dx, double dy) {
        cairo_new_path(cr);
        // The random source is created anew in each call, so shadow, outline and fill get the same
        // bumps. One source shared by the calls would give each of them a different edge.
        Rng rng(31);
        // Scalloped edge around an ellipse.
        const int bumps = 22;
        const double cx = 285 + dx, cy = 128 + dy, rx = 246, ry = 106;
        for (int i = 0; i <= bumps; ++i) {
            double a0 = 2 * kPi * i / bumps, a1 = 2 * kPi * (i + 1) / bumps;
            double x0 = cx + rx * std::cos(a0), y0 = cy + ry * std::sin(a0);
            double x1 = cx + rx * std::cos(a1), y1 = cy + ry * std::sin(a1);
            // The middle of each bump is pushed 10 to 15 percent beyond the ellipse, by a random
            // amount, so the bumps are not all alike.
            double am = (a0 + a1) / 2, bulge = 1.12 + rng.range(-0.02, 0.03);
            double mx = cx + rx * bulge * std::cos(am), my = cy + ry * bulge * std::sin(am);
            if (i == 0) cairo_move_to(cr, x0, y0);
            // The control points lie nine tenths of the way from each end to the pushed-out point.
            // The curve's middle then gets about two thirds of the way there, and neighbouring
            // bumps meet in a notch.
            cairo_curve_to(cr, x0 + (mx - x0) * 0.9, y0 + (my - y0) * 0.9, x1 + (mx - x1) * 0.9, y1 + (my - y1) * 0.9, x1, y1);
        }
        cairo_close_path(cr);
        // The tail towards the speaker below left.
        cairo_move_to(cr, 120 + dx, 200 + dy);
        cairo_curve_to(cr, 100 + dx, 250 + dy, 70 + dx, 276 + dy, 34 + dx, 292 + dy);
        cairo_curve_to(cr, 90 + dx, 282 + dy, 140 + dx, 252 + dy, 176 + dx, 214 + dy);
        cairo_close_path(cr);
    };
    // Shadow, then one outline around body and tail together, then the fill over its inner half.
    shape(5, 7);
    c->colour({0, 0, 0}, 0.28);
    cairo_fill(cr);
    shape(0, 0);
    cairo_set_line_width(cr, 9);
    c->colour(kInk);
    cairo_stroke(cr);
    shape(0, 0);
    c->linear(0, 0, 0, 300, {{0, Colour::hex(0xFFFFFF)}, {1, Colour::hex(0xE8EEF6)}});
    cairo_fill(cr);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::narrator(int) const {
    auto c = std::make_unique<Canvas>(300, 560);
    Rng rng("narrator");
    // The look starts from random values with a fixed seed, and the lines below overwrite the
    // features that matter. What they don't set still comes from the seed, so changing its text
    // may change the figure.
    FigureLook look = FigureLook::random(FigureLook::Kind::Woman, rng, Colour::hex(0xD84A2E), kOwn);
    look.hairStyle = 1;
    look.headwear = 1;
    look.hair = Colour::hex(0x6B3A1E);
    look.skin = Colour::hex(0xF1C7A5);
    look.shirt = Colour::hex(0xD84A2E);
    look.trousers = Colour::hex(0x2E3A59);
    look.shoes = Colour::hex(0xFFFFFF);
    look.scarfA = kOwn;
    look.scarfB = Colour::hex(0xFFFFFF);
    look.mouth = 0;
    look.glasses = look.shades = false;
    look.lookX = 0.6;
    // The feet stand at 552 and the figure is 530 tall, so it begins about 22 below the top of the
    // 560 high canvas.
    FigurePainter(*c).full(look, Pose::Wave, 150, 552, 530);
    // The whistle on its cord.
    cairo_t* cr = c->cr();
    cairo_move_to(cr, 132, 150);
    // Cord and whistle are placed in picture coordinates and do not follow the figure: whoever
    // changes its position, height or pose has to move them as well.
    cairo_curve_to(cr, 130, 190, 150, 205, 160, 208);
    cairo_set_line_width(cr, 2);
    c->colour(kInk);
    cairo_stroke(cr);
    GlyphPainter(*c).draw("whistle", 166, 214, 30, kGold, 0.3);
    return c;
}

// Finds the card for a tutorial role. A role listed in tutorialCards gives the id, otherwise
// `fallback` does. An id that matches no card leads to the first card, and no cards at all to a
// blank 300 by 436 canvas. A listed but unknown id goes straight to the first card; `fallback` is
// not tried then.
std::unique_ptr<Canvas> ScenePainter::cardPicture(const std::string& role, const std::string& fallback, int lang) const {
    auto it = m_.tutorialCards.find(role);
    const CardInfo* card = cards_.find(it == m_.tutorialCards.end() ? fallback : it->second);
    if (!card && !cards_.cards().empty()) card = &cards_.cards().front();
    if (!card) return std::make_unique<Canvas>(300, 436);
    return CardPainter(m_).sample(*card, lang, 300);
}

std::unique_ptr<Canvas> ScenePainter::characterCard(int lang) const { return cardPicture("character", "c3", lang); }
std::unique_ptr<Canvas> ScenePainter::weaponCard(int lang) const { return cardPicture("weapon", "w3", lang); }
std::unique_ptr<Canvas> ScenePainter::addonCard(int lang) const { return cardPicture("addon", "z5", lang); }

// Composes the screen from other painters' full-size pictures, board and win, scaled down into a
// clipped window. Changes to either of them show up here too.
std::unique_ptr<Canvas> ScenePainter::resultScreen(int lang) const {
    // A small picture of the result screen after a won duel.
    const double W = 380, H = 540;
    auto c = std::make_unique<Canvas>(W, H);
    cairo_t* cr = c->cr();
    c->roundedRect(6, 10, W - 12, H - 16, 30);
    c->colour({0, 0, 0}, 0.35);
    cairo_fill(cr);
    c->roundedRect(2, 2, W - 12, H - 14, 30);
    c->colour(Colour::hex(0x16161C));
    cairo_fill(cr);
    cairo_save(cr);
    c->roundedRect(16, 16, W - 40, H - 42, 18);
    // The clip holds until the outer restore near the end, so the board, veil, banner, scarf, bar
    // and button all stay inside the rounded window.
    cairo_clip(cr);
    auto pitch = board(lang);
    cairo_save(cr);
    cairo_translate(cr, 16, 16);
    // The 768 wide board is scaled by 340 / 768, about 0.44.
    cairo_scale(cr, (W - 40) / 768.0, (W - 40) / 768.0);
    // This shift comes after the scale, so it counts in board units: the window begins at board
    // height 200. Its 498 pixels show about 1125 units, down to 1325, so the board's 1364 are
    // enough to fill it.
    cairo_translate(cr, 0, -200);
    cairo_set_source_surface(cr, pitch->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // A dark veil over the pitch lets the banner and the controls stand out.
    cairo_rectangle(cr, 0, 0, W, H);
    c->colour(Colour::hex(0x0A0806), 0.55);
    cairo_fill(cr);
    auto banner = win(lang);
    cairo_save(cr);
    // The factor comes from the banner's real width, so it follows a change of size there. Now 310
    // / 646 is about 0.48, and the banner's 300 pixels of height take up about 144.
    double bs = (W - 70) / banner->width();
    cairo_translate(cr, 35, 40);
    cairo_scale(cr, bs, bs);
    cairo_set_source_surface(cr, banner->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // The deck's scarf, turned a little.
    cairo_save(cr);
    cairo_translate(cr, W / 2 + 10, 290);
    // The scarf is drawn around its own centre, so the turn leaves it in place and stripes and
    // fringe tilt with it.
    cairo_rotate(cr, 0.13);
    c->roundedRect(-130, -26, 260, 52, 6);
    c->colour(kOwn);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    c->colour(kInk);
    cairo_stroke(cr);
    for (double x = -110; x < 120; x += 40) {
        cairo_rectangle(cr, x, -26, 16, 52);
        c->colour({1, 1, 1});
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 2);
    c->colour(kOwn.darker(0.2));
    // Eight threads at each end, 12 long and slightly slanted; the sign of `side` mirrors them.
    for (int side : {-1, 1})
        for (double y = -22; y <= 22; y += 6) {
            cairo_move_to(cr, side * 130, y);
            cairo_line_to(cr, side * 142, y + 2);
        }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Level bar and the Back button.
    c->roundedRect(50, 370, W - 100 - 24, 24, 12);
    c->colour(Colour::hex(0x2A2A34));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    c->colour(kGold);
    cairo_stroke(cr);
    // The filled part lies 3 units inside the bar. A full one would be W - 130 = 250 wide, so the
    // sample shows 70 percent, 175.
    c->roundedRect(53, 373, (W - 130) * 0.7, 18, 9);
    c->linear(0, 373, 0, 391, {{0, Colour::hex(0xFFE082)}, {1, Colour::hex(0xF9A825)}});
    cairo_fill(cr);
    TextStyle lv = titleStyle(16, {1, 1, 1});
    c->text(m_.label("level", lang) + " 4", lv, 50, 344, W - 124, 22);
    c->roundedRect(W / 2 - 100, 430, 200, 54, 16);
    c->linear(0, 430, 0, 484, {{0, Colour::hex(0x86D65A)}, {1, Colour::hex(0x3C8A18)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    c->colour(Colour::hex(0x1D4D09));
    cairo_stroke(cr);
    c->text(m_.label("back", lang), titleStyle(22, {1, 1, 1}), W / 2 - 96, 432, 192, 50);
    cairo_restore(cr);
    // The window's rim waits until the clip is gone; under the clip the outer half of its stroke
    // would be cut off.
    c->roundedRect(16, 16, W - 40, H - 42, 18);
    cairo_set_line_width(cr, 3);
    c->colour(Colour::hex(0x3A3A44));
    cairo_stroke(cr);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::sky(int) const {
    const double W = 768, H = 1000;
    auto c = std::make_unique<Canvas>(W, H);
    cairo_t* cr = c->cr();
    cairo_rectangle(cr, 0, 0, W, H);
    // From night blue at the top to a bright horizon. The stops crowd towards the bottom, so the
    // sunset colours take up the lower part and the stars get the dark one.
    c->linear(0, 0, 0, H, {{0, Colour::hex(0x0F1433)}, {0.35, Colour::hex(0x3A2763)}, {0.62, Colour::hex(0xB2507A)},
                           {0.82, Colour::hex(0xF08A4B)}, {1, Colour::hex(0xFFD27A)}});
    cairo_fill(cr);
    Rng rng(41);
    for (int i = 0; i < 140; ++i) {
        double x = rng.range(0, W), y = rng.range(0, H * 0.45), r = rng.range(0.6, 2.0);
        c->ellipse(x, y, r, r);
        // Stars fade towards the glow: the factor is 1 at the top and 0.1 at y 450, the lowest a
        // star can lie.
        c->colour({1, 1, 1}, rng.range(0.3, 0.9) * (1 - y / (H * 0.5)));
        cairo_fill(cr);
    }
    // Low sun glow.
    cairo_rectangle(cr, 0, 0, W, H);
    // The glow is centred at about (476, 880) and fades over 420 units. The disc is painted after
    // it, at the same centre, and stays sharp.
    c->radial(W * 0.62, H * 0.88, 10, 420, {{0, Colour::hex(0xFFF1B8)}, {1, Colour::hex(0xFFB05A)}}, {0.9, 0.0});
    cairo_fill(cr);
    c->ellipse(W * 0.62, H * 0.88, 70, 70);
    c->colour(Colour::hex(0xFFF3C4), 0.95);
    cairo_fill(cr);
    // Clouds lit from below.
    for (int k = 0; k < 6; ++k) {
        double cx = rng.range(40, W - 40), cy = rng.range(H * 0.3, H * 0.72), s = rng.range(0.6, 1.3);
        cairo_new_path(cr);
        // Six puffs, 34 * s apart, each reaching 42 * s to either side, so neighbours overlap; odd
        // ones sit 14 * s higher. They are filled together as one path, so the overlaps don't come
        // out denser at this alpha.
        for (int b = 0; b < 6; ++b) c->ellipse(cx + (b - 2.5) * 34 * s, cy - (b % 2) * 14 * s, 42 * s, 22 * s);
        c->linear(0, cy - 30 * s, 0, cy + 20 * s, {{0, Colour::hex(0x6B4A8A)}, {1, Colour::hex(0xF4A07A)}}, 0.55);
        cairo_fill(cr);
    }
    c->grain(0.02, 43);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::city(int) const {
    const double W = 768, H = 300;
    auto c = std::make_unique<Canvas>(W, H);
    cairo_t* cr = c->cr();
    Rng rng(51);
    for (int layer = 0; layer < 2; ++layer) {
        // The far layer is painted first, in a lighter tone, and the near one covers its lower
        // part.
        Colour body = layer == 0 ? Colour::hex(0x4A3566) : Colour::hex(0x241A36);
        double x = layer == 0 ? -20 : -50;
        while (x < W + 40) {
            // Far buildings start 10 to 70 below the top edge and near ones 40 to 110, so the far
            // skyline can show above the near one.
            double w = rng.range(40, 90), top = rng.range(layer == 0 ? 10 : 40, layer == 0 ? 70 : 110);
            cairo_rectangle(cr, x, top, w, H - top);
            if (rng.chance(0.25)) {
                cairo_move_to(cr, x + w / 2, top - rng.range(14, 30));
                cairo_line_to(cr, x + w / 2 + 1, top);
            }
            c->colour(body);
            cairo_fill(cr);
            // Lit windows.
            for (double wy = top + 10; wy < H - 6; wy += 14)
                for (double wx = x + 6; wx < x + w - 8; wx += 12)
                    if (rng.chance(layer == 0 ? 0.18 : 0.32)) {
                        // Windows sit on a grid of 12 by 14. The near layer has more of them lit,
                        // about 32 in 100 against 18, and they are brighter, which adds to the
                        // depth.
                        cairo_rectangle(cr, wx, wy, 6, 7);
                        c->colour(Colour::hex(0xFFD27A), layer == 0 ? 0.45 : 0.85);
                        cairo_fill(cr);
                    }
            // The step is the building's width plus -6 to 8, so neighbours overlap a little or
            // leave a narrow gap. It is always positive, as a building is at least 40 wide, so the
            // loop ends.
            x += w + rng.range(-6, 8);
        }
    }
    // The stadium bowl in the middle with floodlight towers.
    const double sx = W / 2, sy = 120;
    // The bowl is drawn after both layers of houses and hides those in the middle. Its sides run
    // down to the bottom edge.
    cairo_move_to(cr, sx - 200, H);
    cairo_line_to(cr, sx - 180, sy + 20);
    cairo_curve_to(cr, sx - 100, sy - 10, sx + 100, sy - 10, sx + 180, sy + 20);
    cairo_line_to(cr, sx + 200, H);
    cairo_close_path(cr);
    c->linear(0, sy, 0, H, {{0, Colour::hex(0x3A2A4E)}, {1, Colour::hex(0x1A1226)}});
    cairo_fill(cr);
    cairo_move_to(cr, sx - 178, sy + 28);
    cairo_curve_to(cr, sx - 100, sy, sx + 100, sy, sx + 178, sy + 28);
    cairo_set_line_width(cr, 4);
    c->colour(Colour::hex(0xFFE3A8), 0.8);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        // Tower, lamp and beam are worked out from `side`, so the two towers mirror each other
        // about the middle.
        double tx = sx + side * 160;
        cairo_move_to(cr, tx, sy + 30);
        cairo_line_to(cr, tx + side * 12, 18);
        cairo_set_line_width(cr, 4);
        c->colour(Colour::hex(0x1A1226));
        cairo_stroke(cr);
        c->roundedRect(tx + side * 12 - 16, 6, 32, 16, 3);
        c->colour(Colour::hex(0xFFF4D0));
        cairo_fill(cr);
        cairo_move_to(cr, tx + side * 12 - 16, 22);
        // The beam leans inwards across the middle: the right lamp, at x 556, lights the stretch
        // from 344 to 504 at y 260.
        cairo_line_to(cr, sx - side * 40, 260);
        cairo_line_to(cr, sx + side * 120, 260);
        cairo_line_to(cr, tx + side * 12 + 16, 22);
        cairo_close_path(cr);
        c->linear(0, 22, 0, 260, {{0, Colour::hex(0xFFF4D0)}, {1, Colour::hex(0xFFF4D0)}}, 0.0);
        // The light fades out at 220, before the beam's shape ends at 260, and past its last stop
        // the gradient stays transparent. The lower edge of the shape therefore never shows.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 22, 0, 220);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.96, 0.82, 0.28);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.96, 0.82, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // cairo_set_source took its own reference to the pattern, so this gives up ours; without
        // it each tower would leak one.
        cairo_pattern_destroy(p);
    }
    return c;
}

std::unique_ptr<Canvas> ScenePainter::ground(int) const {
    const double W = 768, H = 760;
    auto c = std::make_unique<Canvas>(W, H);
    cairo_t* cr = c->cr();
    // Grass verge with a gentle curve, then the square in front of the stadium.
    cairo_move_to(cr, 0, 18);
    cairo_curve_to(cr, W * 0.3, 0, W * 0.7, 0, W, 18);
    cairo_line_to(cr, W, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    c->linear(0, 0, 0, 60, {{0, Colour::hex(0x3C7A3A)}, {1, Colour::hex(0x24502A)}});
    cairo_fill(cr);
    // The square covers all but a strip of the grass. The clip below repeats this curve, so both
    // have to change together.
    cairo_move_to(cr, 0, 54);
    cairo_curve_to(cr, W * 0.3, 40, W * 0.7, 40, W, 54);
    cairo_line_to(cr, W, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    c->linear(0, 40, 0, H, {{0, Colour::hex(0x8A6A5A)}, {0.3, Colour::hex(0x5E4A44)}, {1, Colour::hex(0x2A2024)}});
    cairo_fill(cr);
    // Cobbles in perspective: rows grow towards the viewer.
    cairo_save(cr);
    cairo_move_to(cr, 0, 54);
    cairo_curve_to(cr, W * 0.3, 40, W * 0.7, 40, W, 54);
    cairo_line_to(cr, W, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    // Keeps the cobbles and the warm light off the grass above the square's curved edge.
    cairo_clip(cr);
    double y = 56, h = 8;
    int row = 0;
    // Each row is 1.09 times as high as the one before: rows start at 56, 64, 72.72 and so on.
    // After 26 rows, the last about 69 high, the bottom edge is passed.
    while (y < H) {
        double w = h * 2.2;
        // Odd rows shift by half a cobble. The width follows the row's height, so near cobbles are
        // wider as well as higher, and starting one cobble to the left leaves no gap at the edge.
        for (double x = (row % 2) * w / 2 - w; x < W + w; x += w) c->roundedRect(x + 1.5, y + 1, w - 3, h - 2, h * 0.3);
        c->colour({1, 1, 1}, 0.06);
        cairo_fill(cr);
        y += h;
        h *= 1.09;
        ++row;
    }
    // Warm light spilling from the stadium.
    cairo_rectangle(cr, 0, 0, W, H);
    c->radial(W / 2, 40, 10, 520, {{0, Colour::hex(0xFFC27A)}, {1, Colour::hex(0xFFC27A)}}, {0.35, 0.0});
    cairo_fill(cr);
    cairo_restore(cr);
    c->grain(0.04, 61);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::girls(int lang) const {
    // Two fans holding up the game's banner on two poles.
    const double W = 768, H = 560;
    auto c = std::make_unique<Canvas>(W, H);
    cairo_t* cr = c->cr();
    FigurePainter fp(*c);
    const double xs[2] = {196, 572}, foot = 522, height = 380;
    // Scales lengths of the figure's pose to the drawn height: 380 / 286 is about 1.33. The hand
    // positions below use it, so they follow a change of `foot` or `height`.
    const double s = height / 286.0;
    // The looks are kept after the figures are drawn because the hands painted over the poles need
    // the same skin colour.
    std::array<FigureLook, 2> looks;
    for (int i = 0; i < 2; ++i) {
        // The same text with a different salt gives the two fans different random features, the
        // same in each run.
        Rng rng("girl", static_cast<std::uint64_t>(i));
        FigureLook& l = looks[i];
        l = FigureLook::random(FigureLook::Kind::Woman, rng, i ? Colour::hex(0xF2F2F2) : kOwn, kOwn);
        l.shirt = i ? Colour::hex(0xF2F2F2) : kOwn;
        l.scarfA = kOwn;
        l.scarfB = Colour::hex(0xFFFFFF);
        l.mouth = 0;
        l.hairStyle = i ? 0 : 1;
        l.headwear = 0;
        l.glasses = l.shades = false;
        l.lookX = i ? -0.6 : 0.6;
        fp.full(l, Pose::Banner, xs[i], foot, height, i == 1);
    }
    // Hands of the Banner pose, in picture coordinates.
    auto handY = foot - 254 * s + 40 * s;
    // The hands are 40 pose units inwards from each fan: the poles stand at about x 249 and 519,
    // and the hands are at about y 238. These offsets belong to the Banner pose and have to change
    // with it.
    const double poleX[2] = {xs[0] + 40 * s, xs[1] - 40 * s};
    const double bx0 = 96, bx1 = 672, by = 10, bh = 118;
    for (double x : poleX) {
        cairo_move_to(cr, x, by + 6);
        cairo_line_to(cr, x, handY + 70);
        cairo_set_line_width(cr, 10);
        c->colour(kInk);
        // The path is kept for a second, narrower stroke, which leaves 2 units of ink on each side
        // of the wood.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 6);
        c->colour(Colour::hex(0xB9783F));
        cairo_stroke(cr);
    }
    // Hands are painted again over the poles, so the fans seem to grip them; before the poles they
    // would be hidden behind the wood.
    for (int i = 0; i < 2; ++i) {
        c->ellipse(poleX[i], handY, 8 * s, 8 * s);
        c->fillPreserveStroke(looks[i].skin, kInk, 2.4);
    }
    // The cloth comes after the poles and covers their upper ends. Its lower edge runs back from
    // right to left with the same bends as the upper one, so the cloth is 118 high all along.
    cairo_move_to(cr, bx0, by);
    cairo_curve_to(cr, W / 2 - 120, by + 18, W / 2 + 120, by - 18, bx1, by);
    cairo_line_to(cr, bx1, by + bh);
    cairo_curve_to(cr, W / 2 + 120, by + bh - 18, W / 2 - 120, by + bh + 18, bx0, by + bh);
    cairo_close_path(cr);
    c->linear(0, by, 0, by + bh, {{0, kOwn.lighter(0.15)}, {1, kOwn.darker(0.3)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    c->colour(kInk);
    cairo_stroke(cr);
    // The two trim lines bend just as the edges do, so they keep their distance from them.
    for (double y : {by + 12.0, by + bh - 22}) {
        cairo_move_to(cr, bx0 + 10, y);
        cairo_curve_to(cr, W / 2 - 120, y + 18, W / 2 + 120, y - 18, bx1 - 10, y);
    }
    cairo_set_line_width(cr, 9);
    c->colour({1, 1, 1}, 0.9);
    cairo_stroke(cr);
    TextStyle t = titleStyle(80, kGold.lighter(0.2));
    t.letterSpacing = 6;
    t.outline = 5;
    c->text(m_.label("titleCaps", lang), t, bx0 + 20, by + 22, bx1 - bx0 - 40, bh - 44);
    return c;
}

namespace {

struct Ink {
    int left, top, right;  // the painted columns and the first painted row; right < left: nothing
};

// Where a canvas holds paint: its outermost painted columns and its topmost painted row.
Ink inkOf(const Canvas& c) {
    // The pixels are read straight from memory, so cairo first has to finish any drawing it still
    // holds back.
    cairo_surface_flush(c.surface());
    const unsigned char* d = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    // The start values lie outside the picture on the far side, so the first painted pixel
    // replaces all three. With no paint at all right stays -1, below left, which is how callers
    // recognise an empty canvas.
    Ink ink{c.width(), c.height(), -1};
    for (int y = 0; y < c.height(); ++y) {
        // The stride is in bytes and may include padding, so the row is found by bytes before it
        // is read as 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(d + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < c.width(); ++x) {
            // In cairo's ARGB32 format the alpha is the top byte of the native 32-bit word, so the
            // shift works in either byte order. Even the faintest edge pixel counts as paint.
            if ((row[x] >> 24) == 0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
        }
    }
    return ink;
}

}  // namespace

std::unique_ptr<Canvas> ScenePainter::crowd(int width, int height, int depth, bool ownSide) const {
    // Two or three fans, the nearest drawn last; they face the middle of the screen. The painter's
    // space is the picture's, mapped by `scale` about a point at the fans' shoulders (so that their
    // heads keep their height on the screen) and then moved by `shiftX`.
    const double anchorX = width / 2.0, anchorY = height * 0.35;
    // Draws the whole group into any canvas, once for measuring and once for the result. A point p
    // lands at off + anchor + shift + scale * (p - anchor), with the shift acting on x alone, so
    // the anchor's height does not depend on the scale.
    auto paint = [&](Canvas& into, double offX, double offY, double scale, double shiftX) {
        cairo_t* cr = into.cr();
        cairo_save(cr);
        cairo_translate(cr, offX + anchorX + shiftX, offY + anchorY);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -anchorX, -anchorY);
        FigurePainter fp(into);
        // The source starts afresh in each call, so the measured fans and the final ones are the
        // same. With a shared source the second drawing would show other poses, and the measured
        // reach would not fit them.
        Rng rng(ownSide ? "own crowd" : "rival crowd", static_cast<std::uint64_t>(depth));
        const Colour crew = ownSide ? kOwn : kFoe;
        const Colour second = ownSide ? Colour::hex(0xFFFFFF) : Colour::hex(0x1B1B1F);
        const int count = depth == 1 ? 2 : 3;
        const double figH = height * (depth == 1 ? 1.05 : depth == 2 ? 0.92 : 0.8);
        for (int i = 0; i < count; ++i) {
            double t = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
            // The fans spread from 28 to 72 percent of the width, with up to 10 units of random
            // shift. This draw and the ones below share one source, so an added or moved draw
            // changes all that follow.
            double x = width * (0.28 + 0.44 * t) + rng.range(-10, 10);
            // Feet lie below the picture's bottom. Each fan further back stands 18 units higher:
            // in a 620 high picture of depth 1 the nearest has its feet at about 698 and the other
            // at 680.
            double foot = height + figH * 0.12 - (count - 1 - i) * 18.0;
            FigureLook::Kind kind = rng.chance(0.3) ? FigureLook::Kind::Woman : FigureLook::Kind::Man;
            Colour shirt = rng.chance(0.5) ? crew : crew.mix(second, 0.15).darker(0.1);
            FigureLook l = FigureLook::random(kind, rng, shirt, crew);
            l.shirt = shirt;
            l.scarfA = crew;
            l.scarfB = second;
            l.angry = !ownSide;
            l.lookX = ownSide ? 0.7 : -0.7;
            const Pose poses[] = {Pose::Cheer, Pose::Fist, Pose::Point, Pose::Wave};
            // The upper bound is the last index of the array above and has to grow with it.
            Pose pose = poses[rng.between(0, 3)];
            // Height rises from 90 to 100 percent towards the last fan drawn, who therefore looks
            // nearest.
            fp.full(l, pose, x, foot, figH * (0.9 + 0.1 * t), !ownSide);
        }
        cairo_restore(cr);
    };
    // The picture's top and sides show on the screen (only its bottom lies below it): raised arms
    // and scarves that reach past them would end in straight cuts. A first drawing on a wider
    // canvas finds how far the fans reach; they are then drawn small enough to fit, with a margin.
    constexpr int kMargin = 4;
    // One picture width of room on the left, on the right and above, none below: a 324 by 620
    // picture is measured on 972 by 944. Paint beyond that would not be measured.
    const int pad = width;
    Canvas probe(width + 2 * pad, height + pad);
    paint(probe, pad, pad, 1.0, 0.0);
    const Ink ink = inkOf(probe);
    // These values stay when nothing was painted, which also avoids dividing by an empty reach.
    double scale = 1.0, shiftX = 0.0;
    if (ink.right >= ink.left) {
        // the ink's reach from the anchor
        const double left = ink.left - pad - anchorX, right = ink.right + 1 - pad - anchorX;
        const double top = ink.top - pad - anchorY;
        // The reach has to fit the width less both margins, and fans are never enlarged. With a
        // width of 324 and a reach from -200 to 195, the factor is 316 / 395 = 0.8.
        scale = std::min(1.0, (width - 2.0 * kMargin) / (right - left));
        // Paint above the anchor has to end at the margin: with the anchor at 217 and a reach of
        // -250, the factor may be at most 213 / 250, about 0.85. The smaller of the two limits
        // holds.
        if (top < 0) scale = std::min(scale, (anchorY - kMargin) / -top);
        // Centres the scaled reach: -200 to 195 at 0.8 gives a shift of 2, so the paint runs from
        // 4 to 320 in a picture 324 wide.
        shiftX = -(left + right) / 2 * scale;
    }
    auto c = std::make_unique<Canvas>(width, height);
    paint(*c, 0, 0, scale, shiftX);
    if (depth > 1) {
        // Farther rows sit in the evening haze.
        cairo_t* cr = c->cr();
        cairo_save(cr);
        // With ATOP the haze colours just what is already painted; the default operator would also
        // tint the transparent space around the fans.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        c->colour(Colour::hex(0x2A1F3D), depth == 2 ? 0.28 : 0.5);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return c;
}

// Left pictures show the player's side and right ones the rival's. Side and depth together seed
// the fans, so the six groups differ, while another width or height keeps the same random choices.
std::unique_ptr<Canvas> ScenePainter::left1(int) const { return crowd(324, 620, 1, true); }
std::unique_ptr<Canvas> ScenePainter::right1(int) const { return crowd(322, 620, 1, false); }
std::unique_ptr<Canvas> ScenePainter::left2(int) const { return crowd(304, 660, 2, true); }
std::unique_ptr<Canvas> ScenePainter::right2(int) const { return crowd(301, 660, 2, false); }
std::unique_ptr<Canvas> ScenePainter::left3(int) const { return crowd(276, 720, 3, true); }
std::unique_ptr<Canvas> ScenePainter::right3(int) const { return crowd(358, 700, 3, false); }

std::unique_ptr<Canvas> ScenePainter::attack(int lang) const {
    const double W = 640, H = 320;
    auto c = std::make_unique<Canvas>(W, H);
    cairo_t* cr = c->cr();
    Rng rng(71);
    // Lays down a star of 26 spikes: even points lie on the ellipse, odd ones at `jag` of its
    // radius, give or take 0.04. The source is outside, so each burst gets its own slightly
    // different notches.
    auto burstPath = [&](double rx, double ry, double jag) {
        cairo_new_path(cr);
        const int n = 26;
        for (int i = 0; i < 2 * n; ++i) {
            double a = i * kPi / n;
            double r = (i % 2 == 0) ? 1.0 : jag + rng.range(-0.04, 0.04);
            double x = W / 2 + rx * r * std::cos(a), y = H / 2 + ry * r * std::sin(a);
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    };
    burstPath(312, 156, 0.78);
    c->colour(kInk);
    cairo_fill(cr);
    // This burst is 14 narrower and 10 lower in radius than the ink one, and the difference shows
    // as a dark, uneven rim.
    burstPath(298, 146, 0.8);
    c->radial(W / 2, H / 2, 10, 300, {{0, Colour::hex(0xFFF176)}, {0.6, Colour::hex(0xFFA726)}, {1, Colour::hex(0xE64A19)}});
    cairo_fill(cr);
    burstPath(220, 100, 0.84);
    c->colour({1, 1, 1}, 0.25);
    cairo_fill(cr);
    TextStyle t = titleStyle(96, Colour::hex(0xFFFFFF));
    t.outline = 6;
    t.outlineColour = Colour::hex(0xB71C1C);
    t.letterSpacing = 2;
    cairo_save(cr);
    // With the origin in the middle and the text box centred on it, the word tilts in place, about
    // 4.6 degrees anticlockwise.
    cairo_translate(cr, W / 2, H / 2);
    cairo_rotate(cr, -0.08);
    c->text(m_.label("attack", lang), t, -270, -80, 540, 160);
    cairo_restore(cr);
    return c;
}

std::unique_ptr<Canvas> ScenePainter::banner(int width, int height, const std::string& text, int mood) const {
    // mood: 0 victory (gold), 1 defeat (dark red), 2 draw (silver).
    auto c = std::make_unique<Canvas>(width, height);
    cairo_t* cr = c->cr();
    const double W = width, H = height;
    const Colour main = mood == 0 ? Colour::hex(0xF2B632) : mood == 1 ? Colour::hex(0x9E2A2B) : Colour::hex(0x8A94A6);
    if (mood == 0) {
        // Rays and laurels behind the word.
        cairo_save(cr);
        // Every second one of 24 sectors is drawn, which makes 12 rays of 15 degrees. They reach
        // beyond the corners, but the gradient fades out at half the width.
        for (int i = 0; i < 24; i += 2) {
            double a0 = i * kPi / 12, a1 = (i + 1) * kPi / 12;
            cairo_move_to(cr, W / 2, H / 2);
            cairo_line_to(cr, W / 2 + W * std::cos(a0), H / 2 + W * std::sin(a0));
            cairo_line_to(cr, W / 2 + W * std::cos(a1), H / 2 + W * std::sin(a1));
            cairo_close_path(cr);
        }
        c->radial(W / 2, H / 2, 0, W / 2, {{0, Colour::hex(0xFFF3B0)}, {1, Colour::hex(0xFFF3B0)}}, {0.55, 0.0});
        cairo_fill(cr);
        cairo_restore(cr);
        // Laurel branches curving up around the ribbon's ends.
        const double lx = W / 2, ly = H * 0.5, R = W * 0.4;
        for (int side : {-1, 1}) {
            for (int k = 0; k < 9; ++k) {
                // Nine leaves a side, starting 0.55 radians from straight down and climbing to
                // 2.15. The 0.62 below flattens the circle they follow into an ellipse.
                double a = kPi / 2 + side * (0.55 + k * 0.2);
                double x = lx + R * std::cos(a), y = ly + R * 0.62 * std::sin(a) + 10;
                // Each leaf has its own save and restore; without them the moves and turns would
                // add up from leaf to leaf.
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_rotate(cr, a + kPi / 2 + side * 0.5);
                c->ellipse(0, 0, 9, 21);
                c->linear(0, -21, 0, 21, {{0, Colour::hex(0x7CCB62)}, {1, Colour::hex(0x2E7D32)}});
                cairo_fill_preserve(cr);
                cairo_set_line_width(cr, 2.2);
                c->colour(kInk);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
        }
        c->star(W / 2, 30, 24, 10, 5);
        c->fillPreserveStroke(kGold, kInk, 2.5);
    }
    // The ribbon.
    const double ry = H * (mood == 0 ? 0.38 : 0.2), rh = H * (mood == 0 ? 0.42 : 0.6);
    // The tails come before the ribbon, which starts at 40 and covers their inner ends at 74.
    // `side` mirrors the shape, and the point 26 inwards cuts the notch.
    for (int side : {-1, 1}) {
        double x0 = side < 0 ? 4 : W - 4;
        cairo_move_to(cr, x0, ry + rh * 0.18);
        cairo_line_to(cr, x0 - side * 70, ry + rh * 0.18);
        cairo_line_to(cr, x0 - side * 70, ry + rh * 1.12);
        cairo_line_to(cr, x0, ry + rh * 1.12);
        cairo_line_to(cr, x0 - side * 26, ry + rh * 0.65);
        cairo_close_path(cr);
        c->fillPreserveStroke(main.darker(0.4), kInk, 3);
    }
    // The ribbon scales with the picture: for win, 300 high, it starts at 114 and is 126 high; for
    // loss, 200 high, it starts at 40 and is 120 high.
    c->roundedRect(40, ry, W - 80, rh, 10);
    c->linear(0, ry, 0, ry + rh, {{0, main.lighter(0.3)}, {0.5, main}, {1, main.darker(0.3)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    c->colour(kInk);
    cairo_stroke(cr);
    c->roundedRect(48, ry + 7, W - 96, rh - 14, 7);
    cairo_set_line_width(cr, 2);
    c->colour({1, 1, 1}, 0.5);
    cairo_stroke(cr);
    // The word is sized from the ribbon, about 91 for win, while its outline is set to a fixed 4
    // just below.
    TextStyle t = titleStyle(rh * 0.72, mood == 0 ? Colour::hex(0xFFFFFF) : Colour::hex(0xF4F4F4));
    t.outline = 4;
    t.outlineColour = mood == 0 ? Colour::hex(0x8A4B08) : kInk;
    t.letterSpacing = 3;
    c->text(text, t, 60, ry + 4, W - 120, rh - 8);
    if (mood == 1) {
        // A crack across the word.
        cairo_move_to(cr, W * 0.55, ry - 4);
        // The crack is drawn after the word and runs from 4 above the ribbon to 4 below it, so it
        // cuts through both.
        cairo_line_to(cr, W * 0.5, ry + rh * 0.4);
        cairo_line_to(cr, W * 0.58, ry + rh * 0.6);
        cairo_line_to(cr, W * 0.52, ry + rh + 4);
        cairo_set_line_width(cr, 5);
        c->colour(kInk);
        cairo_stroke(cr);
    }
    return c;
}

std::unique_ptr<Canvas> ScenePainter::win(int lang) const { return banner(646, 300, m_.label("win", lang), 0); }
std::unique_ptr<Canvas> ScenePainter::loss(int lang) const { return banner(556, 200, m_.label("lose", lang), 1); }
std::unique_ptr<Canvas> ScenePainter::draw(int lang) const { return banner(554, 170, m_.label("draw", lang), 2); }

std::unique_ptr<Canvas> ScenePainter::splash(int lang) const {
    auto c = std::make_unique<Canvas>(768, 1364);
    cairo_t* cr = c->cr();
    warmBackdrop(*c, 81);
    const double cx = 384, cy = 682;
    // Emblem: a shield with two crossed scarves.
    cairo_save(cr);
    // Moves the origin to the emblem's centre, 170 above the middle of the picture, so scarves,
    // shield and fist are all placed around (0, 0).
    cairo_translate(cr, cx, cy - 170);
    for (int side : {-1, 1}) {
        cairo_save(cr);
        // One scarf turns 0.7 radians each way, and the inner save and restore keep the second
        // turn from adding to the first.
        cairo_rotate(cr, side * 0.7);
        c->roundedRect(-16, -120, 32, 240, 6);
        c->colour(side < 0 ? kOwn : kFoe);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        c->colour(kInk);
        cairo_stroke(cr);
        for (double y = -100; y < 110; y += 30) {
            cairo_rectangle(cr, -14, y, 28, 12);
            c->colour({1, 1, 1});
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // The shield covers the point where the scarves cross, and the fist goes on top of it, so this
    // order matters.
    GlyphPainter(*c).draw("shield", 0, 0, 170, Colour::hex(0xB8432E));
    GlyphPainter(*c).draw("fist", 0, 4, 70, kGold);
    cairo_restore(cr);
    TextStyle t = titleStyle(112, kGold.lighter(0.25));
    t.letterSpacing = 8;
    t.outline = 5;
    t.outlineColour = Colour::hex(0x3A220E);
    c->text(m_.label("titleCaps", lang), t, 40, cy - 40, 688, 150);
    cairo_rectangle(cr, cx - 230, cy + 118, 460, 4);
    c->linear(cx - 230, 0, cx + 230, 0, {{0, kGold}, {0.5, kGold}, {1, kGold}});
    // The line needs an alpha of its own at each stop: it is clear at x 154, full at 384 and clear
    // again at 614.
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - 230, 0, cx + 230, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, kGold.r, kGold.g, kGold.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, kGold.r, kGold.g, kGold.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, kGold.r, kGold.g, kGold.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Grain and vignette come last, so they lie over emblem and title as well and tie them to the
    // backdrop.
    c->grain(0.04, 83);
    c->vignette(0.6);
    return c;
}
