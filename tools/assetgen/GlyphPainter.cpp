/*
 * Draws small cartoon icons with cairo, picked by name. draw() moves, turns and scales the context
 * so that a box of about 100 units centred on 0,0 lands where the caller wants it, then calls the
 * matching glyph method through a table. The glyph methods know only that box and paint from back
 * to front, mostly by filling a shape, keeping its path and outlining it in a shared dark ink.
 * They all work on one cairo context, so the path, colour and line width left by one step are what
 * the next step starts from.
 */
#include "GlyphPainter.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <cstdint>
#include <numbers>
#include <tuple>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;
// These shades are shared by many glyphs, so changing one here recolours the whole set and keeps
// the icons looking like one family.
const Colour kInk = Colour::hex(0x1C1A26);
const Colour kSteel = Colour::hex(0xC9D1DC);
const Colour kWood = Colour::hex(0xB9783F);

}  // namespace

// Strokes the path that is current at the time of the call and then clears it, as cairo_stroke
// does. Callers therefore fill with cairo_fill_preserve first; a plain cairo_fill would leave
// nothing to outline. The stroke is centred on the edge, so half of the width covers the fill, and
// later parts must set their own colour because the ink stays selected.
void GlyphPainter::ink(double width) const {
    cairo_set_line_width(c_.cr(), width);
    c_.colour(kInk);
    cairo_stroke(c_.cr());
}

// Looks the name up and paints that glyph centred on (cx, cy). An unknown name is no error: it
// gives the star, so a misspelt name shows up only in the picture. The accent is handed to the
// glyph, which decides where to use it, if at all.
void GlyphPainter::draw(const std::string& name, double cx, double cy, double size, const Colour& accent,
                        double turn) const {
    using Fn = void (GlyphPainter::*)(const Colour&) const;
    // Built once, on the first call, and only read afterwards, so later calls pay just for the
    // lookup. A new glyph needs an entry here as well as its method, or its name falls through to
    // the star.
    static const std::map<std::string, Fn> table{
        {"stick", &GlyphPainter::stick},
        {"throwknife", &GlyphPainter::throwknife},
        {"knuckles", &GlyphPainter::knuckles},
        {"baton", &GlyphPainter::baton},
        {"chain", &GlyphPainter::chain},
        {"knife", &GlyphPainter::knife},
        {"penknife", &GlyphPainter::penknife},
        {"bat", &GlyphPainter::bat},
        {"bottle", &GlyphPainter::bottle},
        {"machete", &GlyphPainter::machete},
        {"axe", &GlyphPainter::axe},
        {"shield", &GlyphPainter::shield},
        {"muzzle", &GlyphPainter::muzzle},
        {"flare", &GlyphPainter::flare},
        {"net", &GlyphPainter::net},
        {"money", &GlyphPainter::money},
        {"kebab", &GlyphPainter::kebab},
        {"pill", &GlyphPainter::pill},
        {"bandage", &GlyphPainter::bandage},
        {"beer", &GlyphPainter::beer},
        {"trap", &GlyphPainter::trap},
        {"dung", &GlyphPainter::dung},
        {"cards", &GlyphPainter::cards},
        {"swap", &GlyphPainter::swap},
        {"megaphone", &GlyphPainter::megaphone},
        {"joint", &GlyphPainter::joint},
        {"flag", &GlyphPainter::flag},
        {"car", &GlyphPainter::car},
        {"clover", &GlyphPainter::clover},
        {"virus", &GlyphPainter::virus},
        {"sausage", &GlyphPainter::sausage},
        {"medkit", &GlyphPainter::medkit},
        {"can", &GlyphPainter::can},
        {"fist", &GlyphPainter::fist},
        {"heart", &GlyphPainter::heart},
        {"bolt", &GlyphPainter::bolt},
        {"whistle", &GlyphPainter::whistle},
        {"star", &GlyphPainter::starGlyph}};
    cairo_t* cr = c_.cr();
    // Brackets the transform and whatever colour, line width or clip the glyph leaves behind. The
    // current path is not part of cairo's saved state, so a path left open by the caller would
    // still reach the glyph, and one left by the glyph would reach the caller.
    cairo_save(cr);
    // cairo applies these to a point in reverse: scale first, then turn, then move. With size 200
    // the factor is 2, so the glyph point (0, -50) ends 100 units above (cx, cy) when turn is 0.
    // Line widths scale too, so an ink of 3 comes out 6 wide.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    // The size must not be 0: a zero scale cannot be inverted, and cairo then puts the context
    // into an error state in which later drawing does nothing.
    cairo_scale(cr, size / 100.0, size / 100.0);
    auto it = table.find(name);
    (this->*(it == table.end() ? &GlyphPainter::starGlyph : it->second))(accent);
    cairo_restore(cr);
}

// The bat is drawn upright, thick end at the top, and the turn of -45 degrees lays it from upper
// left to lower right. Gradients and highlights are given in the same upright coordinates, so they
// turn with it. The accent colours only the grip.
void GlyphPainter::bat(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -kPi / 4);
    // Drops any path left over from before, which would otherwise be filled and outlined together
    // with the bat.
    cairo_new_path(cr);
    cairo_move_to(cr, -5, 46);
    cairo_line_to(cr, -5, 14);
    cairo_curve_to(cr, -5, 0, -12, -20, -12, -36);
    cairo_curve_to(cr, -12, -52, 12, -52, 12, -36);
    cairo_curve_to(cr, 12, -20, 5, 0, 5, 14);
    cairo_line_to(cr, 5, 46);
    cairo_close_path(cr);
    // The gradient runs across the bat, from x = -12 to 12, light on the left and dark on the
    // right, which makes the flat outline look round. The pale streak at the end sits on the same
    // lit side.
    c_.linear(-12, 0, 12, 0, {{0, kWood.lighter(0.25)}, {1, kWood.darker(0.2)}});
    cairo_fill_preserve(cr);
    ink();
    c_.roundedRect(-6.5, 24, 13, 20, 2);
    c_.colour(a);
    cairo_fill_preserve(cr);
    ink(2.4);
    c_.ellipse(0, 47, 8, 3.5);
    c_.fillPreserveStroke(kWood.darker(0.3), kInk, 2.4);
    cairo_move_to(cr, -6, -40);
    cairo_curve_to(cr, -6, -30, -2, -14, -1, -2);
    c_.stroke(2.5, {1, 1, 1}, 0.45);
    cairo_restore(cr);
}

// The glass is always green; the accent goes to the label, lightened so that it stands out. Label
// and cap are painted after the body because they cover parts of its outline.
void GlyphPainter::bottle(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, 0.3);
    cairo_new_path(cr);
    cairo_move_to(cr, -5, -46);
    cairo_line_to(cr, 5, -46);
    cairo_line_to(cr, 5, -22);
    cairo_curve_to(cr, 5, -12, 15, -10, 15, 2);
    cairo_line_to(cr, 15, 40);
    cairo_curve_to(cr, 15, 46, -15, 46, -15, 40);
    cairo_line_to(cr, -15, 2);
    cairo_curve_to(cr, -15, -10, -5, -12, -5, -22);
    cairo_close_path(cr);
    Colour glass = Colour::hex(0x3E9A52);
    c_.linear(-15, 0, 15, 0, {{0, glass.lighter(0.3)}, {0.5, glass}, {1, glass.darker(0.35)}});
    cairo_fill_preserve(cr);
    ink();
    c_.roundedRect(-15, 8, 30, 18, 2);
    c_.colour(a.lighter(0.2));
    cairo_fill_preserve(cr);
    ink(2.2);
    c_.roundedRect(-6, -50, 12, 7, 2);
    c_.fillPreserveStroke(Colour::hex(0xE0B040), kInk, 2.2);
    cairo_move_to(cr, -9, -2);
    cairo_line_to(cr, -9, 36);
    c_.stroke(3, {1, 1, 1}, 0.5);
    cairo_restore(cr);
}


// Five links are drawn one after another down a line that is then seen at 45 degrees, ending in a
// small tag in the accent colour.
void GlyphPainter::chain(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -kPi / 4);
    for (int i = 0; i < 5; ++i) {
        // The centres lie at -40, -20, 0, 20 and 40, while a link reaches 13 units either way.
        // Neighbours thus overlap by 6 units: the first spans -53 to -27 and the second -33 to -7.
        // The overlap is what makes the links look joined.
        double y = -40 + i * 20;
        // Odd links are only 5 units in half-width instead of 11, as if seen edge on, so that flat
        // and upright links alternate as in a real chain.
        bool side = i % 2 == 1;
        c_.ellipse(0, y, side ? 5 : 11, 13);
        // An outlined line takes two strokes over the same path: ink 9 wide, then steel 5 wide on
        // top, which leaves a dark edge of (9 - 5) / 2 = 2 units on both sides. The first stroke
        // must preserve the path for the second. Other glyphs use the same trick for thin parts.
        cairo_set_line_width(cr, 9);
        c_.colour(kInk);
        cairo_stroke_preserve(cr);
        c_.stroke(5, kSteel);
    }
    c_.roundedRect(-9, 44, 18, 10, 3);
    c_.fillPreserveStroke(a, kInk, 2.4);
    cairo_restore(cr);
}

// Drawn point up and turned by 45 degrees, so the tip ends at the upper right. The guard comes
// after the blade and the handle after the guard, so that the joints are hidden under the later
// part.
void GlyphPainter::knife(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, kPi / 4);
    cairo_move_to(cr, -7, -4);
    cairo_line_to(cr, -7, -34);
    cairo_curve_to(cr, -7, -44, 2, -50, 9, -50);
    cairo_line_to(cr, 7, -4);
    cairo_close_path(cr);
    c_.linear(-7, 0, 9, 0, {{0, kSteel.lighter(0.4)}, {1, kSteel.darker(0.2)}});
    cairo_fill_preserve(cr);
    ink();
    c_.roundedRect(-13, -6, 26, 7, 2);
    c_.fillPreserveStroke(kSteel.darker(0.3), kInk, 2.4);
    c_.roundedRect(-7, 1, 14, 42, 5);
    c_.fillPreserveStroke(a.darker(0.2), kInk, 2.6);
    for (double y : {12.0, 22.0, 32.0}) {
        c_.ellipse(0, y, 2, 2);
        c_.colour(kSteel);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}


// Brass colours are fixed here and the accent has no effect. The finger holes are dark discs
// painted on the bar, not real openings, so the background does not show through them.
void GlyphPainter::knuckles(const Colour& a) const {
    cairo_t* cr = c_.cr();
    c_.roundedRect(-44, -20, 88, 30, 14);
    c_.linear(0, -20, 0, 10, {{0, Colour::hex(0xF4D35E)}, {1, Colour::hex(0xB8871C)}});
    cairo_fill_preserve(cr);
    ink();
    for (int i = 0; i < 4; ++i) {
        // The discs are centred at x = -30, -10, 10 and 30. With a radius of 7.5 this leaves 5
        // units of brass between neighbours.
        c_.ellipse(-30 + i * 20, -5, 7.5, 7.5);
        c_.colour(Colour::hex(0x2B2333));
        cairo_fill_preserve(cr);
        ink(2.2);
    }
    cairo_move_to(cr, -36, 10);
    cairo_curve_to(cr, -30, 40, 30, 40, 36, 10);
    cairo_set_line_width(cr, 14);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(9, Colour::hex(0xD9A93A));
    (void)a;
}

// The tube takes the accent, while the flame and sparks keep fixed fire colours. Everything is
// drawn inside the same turn of 0.5 radians, so flame and sparks stay in line with the tube.
void GlyphPainter::flare(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, 0.5);
    c_.roundedRect(-8, -18, 16, 62, 4);
    c_.linear(-8, 0, 8, 0, {{0, a.lighter(0.3)}, {1, a.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink();
    cairo_rectangle(cr, -8, 8, 16, 6);
    c_.colour({1, 1, 1}, 0.8);
    cairo_fill(cr);
    // Flame.
    cairo_move_to(cr, 0, -20);
    cairo_curve_to(cr, -18, -26, -10, -44, 0, -54);
    cairo_curve_to(cr, 2, -44, 16, -36, 12, -24);
    cairo_curve_to(cr, 10, -20, 6, -19, 0, -20);
    cairo_close_path(cr);
    c_.linear(0, -54, 0, -20, {{0, Colour::hex(0xFFE066)}, {1, Colour::hex(0xFF5A1F)}});
    cairo_fill_preserve(cr);
    ink(2.4);
    for (int i = 0; i < 6; ++i) {
        // Fans six sparks evenly around straight up, which is -90 degrees as y grows downwards.
        // The offsets run from -2.5 * 0.45 = -1.125 to +1.125 radians, about 64 degrees to either
        // side. No spark points exactly up, and all start 20 units from (0, -36), clear of the
        // flame's tip, which is 18 units from it.
        double ang = -kPi / 2 + (i - 2.5) * 0.45;
        cairo_move_to(cr, 20 * std::cos(ang), -36 + 20 * std::sin(ang));
        cairo_line_to(cr, 28 * std::cos(ang), -36 + 28 * std::sin(ang));
    }
    c_.stroke(2.6, Colour::hex(0xFFC23A));
    cairo_restore(cr);
}



// The outline is traced down the right side and back up the left with mirrored control points. A
// change to one half has to be repeated with the sign of x swapped, both here and in the white
// inner border, or the shield becomes lopsided.
void GlyphPainter::shield(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_move_to(cr, 0, -46);
    cairo_curve_to(cr, 16, -38, 30, -38, 40, -38);
    cairo_curve_to(cr, 42, 4, 30, 32, 0, 48);
    cairo_curve_to(cr, -30, 32, -42, 4, -40, -38);
    cairo_curve_to(cr, -30, -38, -16, -38, 0, -46);
    cairo_close_path(cr);
    c_.linear(-40, -40, 40, 40, {{0, a.lighter(0.3)}, {1, a.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink(3.4);
    cairo_move_to(cr, 0, -34);
    cairo_curve_to(cr, 12, -28, 22, -28, 30, -28);
    cairo_curve_to(cr, 30, 0, 22, 22, 0, 36);
    cairo_curve_to(cr, -22, 22, -30, 0, -30, -28);
    cairo_curve_to(cr, -22, -28, -12, -28, 0, -34);
    cairo_close_path(cr);
    c_.stroke(3, {1, 1, 1}, 0.75);
    c_.star(0, 0, 16, 7, 5);
    c_.fillPreserveStroke({1, 1, 1}, kInk, 2.2);
}





// The pole is drawn first so that the cloth overlaps it. Pole, cloth and band are separate paths,
// and the accent is used for the cloth alone.
void GlyphPainter::flag(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_move_to(cr, -30, 48);
    cairo_line_to(cr, -30, -46);
    cairo_set_line_width(cr, 8);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(4, kSteel);
    cairo_move_to(cr, -28, -42);
    // The lower edge is the same wave moved down by 38 units and traced backwards, which keeps the
    // cloth equally deep along its length. The white band repeats the upper edge 18 units down, so
    // it runs near the middle. If the wave changes, all three curves must change together.
    cairo_curve_to(cr, -6, -52, 10, -30, 42, -40);
    cairo_line_to(cr, 42, -2);
    cairo_curve_to(cr, 10, 8, -6, -14, -28, -4);
    cairo_close_path(cr);
    c_.fillPreserveStroke(a, kInk, 3);
    cairo_move_to(cr, -28, -24);
    cairo_curve_to(cr, -6, -34, 10, -12, 42, -22);
    c_.stroke(8, {1, 1, 1}, 0.85);
}

// Paints the handle, then the tinted mesh, then the rim, so that the rim hides the ends of the
// mesh lines.
void GlyphPainter::net(const Colour& a) const {
    cairo_t* cr = c_.cr();
    c_.roundedRect(-4, 8, 8, 42, 3);
    c_.fillPreserveStroke(kWood, kInk, 2.6);
    c_.ellipse(0, -18, 34, 28);
    cairo_save(cr);
    // Limits the mesh to the hoop, which lets the lines below run past it without working out
    // where they meet the ellipse. The path is preserved because the tint fills that same ellipse.
    cairo_clip_preserve(cr);
    c_.colour(a, 0.25);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    c_.colour(kInk, 0.7);
    // Thirteen steps, each adding two diagonals that cross at (t, -20). They reach from y = -60 to
    // 20 and so span the hoop, which lies between -46 and 10. All lines go into one path and one
    // stroke, so the half-transparent ink does not get darker where they cross.
    for (double t = -60; t <= 60; t += 10) {
        cairo_move_to(cr, t - 40, -60);
        cairo_line_to(cr, t + 40, 20);
        cairo_move_to(cr, t + 40, -60);
        cairo_line_to(cr, t - 40, 20);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // The ellipse is added again because the tint's cairo_fill consumed it. This happens after the
    // restore has lifted the clip; inside the clip the outer half of the rim would be cut off.
    c_.ellipse(0, -18, 34, 28);
    cairo_set_line_width(cr, 7);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(4, kSteel);
}

// The handle goes first and the box covers its lower half. White box and red cross are fixed; the
// accent does nothing here.
void GlyphPainter::medkit(const Colour& a) const {
    cairo_t* cr = c_.cr();
    c_.roundedRect(-14, -40, 28, 14, 5);
    cairo_set_line_width(cr, 8);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(4, Colour::hex(0xDDDDDD));
    c_.roundedRect(-44, -30, 88, 68, 10);
    c_.linear(0, -30, 0, 38, {{0, Colour::hex(0xFFFFFF)}, {1, Colour::hex(0xD8DEE8)}});
    cairo_fill_preserve(cr);
    ink(3.2);
    // The two bars form one path and are filled together. Both are centred on (0, 4), the middle
    // of the box, which runs from y = -30 to 38, so moving the box means moving both.
    cairo_rectangle(cr, -8, -20, 16, 48);
    cairo_rectangle(cr, -24, -4, 48, 16);
    c_.colour(Colour::hex(0xE0383E));
    cairo_fill(cr);
    (void)a;
}

// The accent shades the body in three steps, with its pure colour slightly left of centre, to
// suggest a cylinder lit from the left. The lid is painted over the body's top edge, and the label
// over the body's outline.
void GlyphPainter::can(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, 0.2);
    c_.roundedRect(-22, -40, 44, 82, 8);
    c_.linear(-22, 0, 22, 0, {{0, a.lighter(0.35)}, {0.45, a}, {1, a.darker(0.4)}});
    cairo_fill_preserve(cr);
    ink();
    c_.ellipse(0, -40, 22, 6);
    c_.fillPreserveStroke(kSteel, kInk, 2.6);
    c_.roundedRect(-22, -8, 44, 18, 2);
    c_.colour({1, 1, 1}, 0.9);
    cairo_fill(cr);
    // A lightning mark on the label.
    cairo_move_to(cr, 3, -7);
    cairo_line_to(cr, -6, 3);
    cairo_line_to(cr, 0, 3);
    cairo_line_to(cr, -3, 10);
    cairo_line_to(cr, 7, -1);
    cairo_line_to(cr, 1, -1);
    cairo_close_path(cr);
    c_.colour(a.darker(0.3));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The base plate comes first, then the two jaws, then the trigger plate in the accent colour,
// which lies in front of them.
void GlyphPainter::trap(const Colour& a) const {
    cairo_t* cr = c_.cr();
    c_.ellipse(0, 24, 44, 12);
    c_.fillPreserveStroke(Colour::hex(0x5A5A66), kInk, 3);
    // The factor -1 or 1 mirrors the x coordinates, so both jaws come from the same numbers and
    // meet at (0, -30).
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, side * 42, 22);
        cairo_curve_to(cr, side * 44, -20, side * 10, -36, 0, -30);
        cairo_set_line_width(cr, 9);
        c_.colour(kInk);
        cairo_stroke_preserve(cr);
        c_.stroke(5, kSteel);
        for (int i = 0; i < 5; ++i) {
            double t = 0.15 + i * 0.17;
            // Teeth sit on a parabola of their own, not on points read from the jaw's curve, so
            // reshaping the jaw does not move them. For the right jaw the first has t = 0.15 and
            // lands at about (36, 14.9); the last has t = 0.83 and lands at about (8.8, -0.5).
            // Their tips point down and towards the middle.
            double x = side * (42 - 40 * t), y = 22 - 52 * t + 30 * t * t;
            cairo_move_to(cr, x - 3, y);
            cairo_line_to(cr, x - side * 7, y + 7);
            cairo_line_to(cr, x + 3, y + 1);
            cairo_close_path(cr);
            c_.fillPreserveStroke(kSteel.lighter(0.3), kInk, 1.6);
        }
    }
    c_.ellipse(0, 20, 10, 5);
    c_.fillPreserveStroke(a, kInk, 2);
}

// A brown heap with a face. The brown is fixed and the accent tints only the stink lines.
void GlyphPainter::dung(const Colour& a) const {
    cairo_t* cr = c_.cr();
    const Colour brown = Colour::hex(0x7A4A26);
    struct Blob { double y, rx, ry; };
    // Listed from the bottom up, since each smaller blob has to overlap the one below. The first
    // spans y = 14 to 42 and the second -2 to 22, an overlap of 8 units. The gradient is set per
    // blob, so each has its own light top and dark underside.
    for (Blob b : {Blob{28, 40, 14}, Blob{10, 31, 12}, Blob{-6, 22, 10}}) {
        c_.ellipse(0, b.y, b.rx, b.ry);
        c_.linear(0, b.y - b.ry, 0, b.y + b.ry, {{0, brown.lighter(0.2)}, {1, brown.darker(0.25)}});
        cairo_fill_preserve(cr);
        ink(2.8);
    }
    cairo_move_to(cr, 0, -14);
    cairo_curve_to(cr, 2, -24, 12, -26, 8, -34);
    cairo_set_line_width(cr, 6);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(3, brown);
    // Stink lines.
    cairo_set_line_width(cr, 2.6);
    c_.colour(a.lighter(0.3), 0.9);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, side * 30, -6);
        cairo_curve_to(cr, side * 24, -16, side * 36, -24, side * 30, -36);
    }
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        c_.ellipse(side * 9, 8, 4, 4.5);
        c_.colour({1, 1, 1});
        cairo_fill(cr);
        // The pupil sits one unit lower than the white of the eye, so the heap looks slightly
        // downwards.
        c_.ellipse(side * 9, 9, 2, 2.4);
        c_.colour(kInk);
        cairo_fill(cr);
    }
}

// The stem is drawn first and starts at y = 4, under the leaves, which hide its upper end. All
// greens are fixed and the accent is ignored.
void GlyphPainter::clover(const Colour& a) const {
    cairo_t* cr = c_.cr();
    const Colour green = Colour::hex(0x37B24D);
    cairo_move_to(cr, 0, 4);
    cairo_curve_to(cr, 6, 20, 4, 36, 14, 48);
    cairo_set_line_width(cr, 9);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(5, green.darker(0.2));
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        // One leaf is described pointing up and turned to 45, 135, 225 and 315 degrees. The save
        // and restore around it keep the turns from adding up. The gradient is set after the turn,
        // so each leaf is lightest at its own outer edge rather than on one side of the picture.
        cairo_rotate(cr, i * kPi / 2 + kPi / 4);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -26, -8, -30, -38, -10, -40);
        cairo_curve_to(cr, -2, -40, 0, -34, 0, -30);
        cairo_curve_to(cr, 0, -34, 2, -40, 10, -40);
        cairo_curve_to(cr, 30, -38, 26, -8, 0, 0);
        cairo_close_path(cr);
        c_.linear(0, -40, 0, 0, {{0, green.lighter(0.3)}, {1, green.darker(0.1)}});
        cairo_fill_preserve(cr);
        ink(2.8);
        cairo_restore(cr);
    }
    (void)a;
}

// Spikes first, then their knobs, then the body, and the spots last. The accent appears only in
// the knobs.
void GlyphPainter::virus(const Colour& a) const {
    cairo_t* cr = c_.cr();
    const Colour g = Colour::hex(0x8BD448);
    for (int i = 0; i < 10; ++i) {
        // Ten spikes at steps of 36 degrees. They start at radius 24 while the body has radius 28,
        // so the body covers their inner 4 units and no gap can show. The loop for the knobs
        // repeats the same angle to put one on each end.
        double ang = i * kPi / 5;
        cairo_move_to(cr, 24 * std::cos(ang), 24 * std::sin(ang));
        cairo_line_to(cr, 40 * std::cos(ang), 40 * std::sin(ang));
    }
    cairo_set_line_width(cr, 8);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(4, g.darker(0.2));
    for (int i = 0; i < 10; ++i) {
        double ang = i * kPi / 5;
        c_.ellipse(42 * std::cos(ang), 42 * std::sin(ang), 6, 6);
        c_.fillPreserveStroke(a.lighter(0.2), kInk, 2.2);
    }
    c_.ellipse(0, 0, 28, 28);
    c_.radial(-8, -8, 2, 32, {{0, g.lighter(0.4)}, {1, g.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink();
    // Only the first entry names std::tuple: the element type of the list is taken from it, and
    // the plain braces after it are converted to that type. The first entry has to keep the
    // explicit type if the list is reordered.
    for (auto [x, y, r] : {std::tuple{-9.0, -6.0, 5.0}, {8.0, 8.0, 6.0}, {10.0, -10.0, 3.5}, {-8.0, 12.0, 3.0}}) {
        c_.ellipse(x, y, r, r);
        c_.colour(g.darker(0.4), 0.8);
        cairo_fill(cr);
    }
}

// The car faces right. The body takes the accent; windows, tyres and headlamp have fixed colours.
void GlyphPainter::car(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_move_to(cr, -48, 16);
    cairo_line_to(cr, -46, -2);
    cairo_curve_to(cr, -40, -6, -30, -8, -24, -8);
    cairo_line_to(cr, -12, -28);
    cairo_line_to(cr, 20, -28);
    cairo_line_to(cr, 34, -8);
    cairo_curve_to(cr, 42, -8, 48, -4, 48, 4);
    cairo_line_to(cr, 48, 16);
    cairo_close_path(cr);
    c_.linear(0, -28, 0, 16, {{0, a.lighter(0.3)}, {1, a.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink();
    // Both windows are closed outlines in one path, so a single fill and a single ink call do for
    // the pair.
    cairo_move_to(cr, -8, -23);
    cairo_line_to(cr, 2, -23);
    cairo_line_to(cr, 2, -9);
    cairo_line_to(cr, -17, -9);
    cairo_close_path(cr);
    cairo_move_to(cr, 7, -23);
    cairo_line_to(cr, 18, -23);
    cairo_line_to(cr, 27, -9);
    cairo_line_to(cr, 7, -9);
    cairo_close_path(cr);
    c_.colour(Colour::hex(0xBFE6FF));
    cairo_fill_preserve(cr);
    ink(2.2);
    for (int side : {-1, 1}) {
        // The wheels are centred on y = 16, the lower edge of the body, so half of each hangs
        // below it. They are painted after the body to cut into its outline.
        c_.ellipse(side * 28, 16, 11, 11);
        c_.fillPreserveStroke(Colour::hex(0x26262E), kInk, 2.6);
        c_.ellipse(side * 28, 16, 4.5, 4.5);
        c_.colour(kSteel);
        cairo_fill(cr);
    }
    c_.ellipse(45, 0, 4, 3);
    c_.colour(Colour::hex(0xFFE27A));
    cairo_fill(cr);
    // Wobbly motion lines behind the car.
    cairo_set_line_width(cr, 3);
    c_.colour(kInk, 0.6);
    // These lines run from x = -54 to -66, beyond the box the other parts keep to. At size 200
    // they end 132 units left of the centre, so the picture needs spare room on that side.
    for (double y : {-16.0, -2.0, 10.0}) {
        cairo_move_to(cr, -54, y);
        cairo_curve_to(cr, -58, y - 4, -62, y + 4, -66, y);
    }
    cairo_stroke(cr);
}

// The paper tapers from 12 units high at the glowing end to 5 at the other. The accent is not
// used.
void GlyphPainter::joint(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -0.45);
    cairo_move_to(cr, -40, 4);
    cairo_line_to(cr, 30, -4);
    cairo_line_to(cr, 30, 8);
    cairo_line_to(cr, -40, 9);
    cairo_close_path(cr);
    c_.fillPreserveStroke({0.97, 0.96, 0.92}, kInk, 2.8);
    c_.ellipse(31, 2, 4, 6.5);
    c_.fillPreserveStroke(Colour::hex(0xFF7A2F), kInk, 2);
    // The turn ends here so that the smoke rises straight up. The glowing end, (31, 2) in turned
    // coordinates, lies at about (28.8, -11.7) in upright ones, and the curls start just above it.
    // If the angle or the length changes, the curls must be moved by hand.
    cairo_restore(cr);
    // Smoke curls.
    cairo_set_line_width(cr, 4);
    c_.colour(Colour::hex(0xB8C0CC), 0.95);
    cairo_move_to(cr, 30, -18);
    cairo_curve_to(cr, 18, -30, 40, -36, 28, -48);
    cairo_move_to(cr, 38, -22);
    cairo_curve_to(cr, 48, -32, 34, -38, 44, -50);
    cairo_stroke(cr);
    (void)a;
}

// The horn is drawn level and tilted by -0.25 radians, mouth up to the right. The dark ellipse is
// painted over the horn's straight right edge and turns it into a round opening.
void GlyphPainter::megaphone(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -0.25);
    cairo_move_to(cr, -30, -10);
    cairo_line_to(cr, 26, -34);
    cairo_line_to(cr, 26, 34);
    cairo_line_to(cr, -30, 10);
    cairo_close_path(cr);
    c_.linear(0, -34, 0, 34, {{0, a.lighter(0.3)}, {1, a.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink();
    c_.ellipse(26, 0, 8, 34);
    c_.fillPreserveStroke(a.darker(0.45), kInk, 3);
    c_.roundedRect(-42, -12, 14, 24, 4);
    c_.fillPreserveStroke(Colour::hex(0x3A3A44), kInk, 2.6);
    c_.roundedRect(-24, 10, 10, 22, 3);
    c_.fillPreserveStroke(Colour::hex(0x3A3A44), kInk, 2.6);
    cairo_restore(cr);
    cairo_set_line_width(cr, 3.5);
    c_.colour(kInk);
    for (double r : {42.0, 52.0}) {
        // cairo_arc joins the current point to its start with a straight line. Starting a new
        // sub-path prevents that line between the inner and the outer sound wave. The outer one
        // reaches x = 10 + 52 = 62, so it leaves the 100-unit box on the right.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 10, -4, r, -0.5, 0.45);
    }
    cairo_stroke(cr);
}



// One zigzag outline with a fixed yellow to orange gradient; the accent has no effect.
void GlyphPainter::bolt(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_move_to(cr, 8, -48);
    cairo_line_to(cr, -28, 6);
    cairo_line_to(cr, -2, 6);
    cairo_line_to(cr, -12, 48);
    cairo_line_to(cr, 30, -10);
    cairo_line_to(cr, 4, -10);
    cairo_close_path(cr);
    c_.linear(0, -48, 0, 48, {{0, Colour::hex(0xFFF176)}, {1, Colour::hex(0xF4A21B)}});
    cairo_fill_preserve(cr);
    ink(3.2);
    (void)a;
}


// Two mirrored curves run from the lower tip at (0, 40) to the notch at (0, -22) and back. The
// curves do not touch their control points: halfway along, the left one is at (-37.5, -17.25),
// although its controls lie at x = -60 and -40. The reds are fixed.
void GlyphPainter::heart(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_move_to(cr, 0, 40);
    cairo_curve_to(cr, -60, 0, -40, -52, 0, -22);
    cairo_curve_to(cr, 40, -52, 60, 0, 0, 40);
    cairo_close_path(cr);
    c_.linear(0, -40, 0, 40, {{0, Colour::hex(0xFF6B7A)}, {1, Colour::hex(0xC81E3A)}});
    cairo_fill_preserve(cr);
    ink(3.2);
    c_.ellipse(-20, -16, 7, 5);
    c_.colour({1, 1, 1}, 0.5);
    cairo_fill(cr);
    (void)a;
}


// The mouthpiece is painted over the round body, which hides the body's outline where they meet.
// Their tops are both at y = -18, so they form one flush edge, and both use the same steel shades.
// The accent fills the opening.
void GlyphPainter::whistle(const Colour& a) const {
    cairo_t* cr = c_.cr();
    c_.ellipse(-6, 8, 28, 26);
    c_.linear(0, -18, 0, 34, {{0, kSteel.lighter(0.4)}, {1, kSteel.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink();
    c_.roundedRect(-6, -18, 52, 20, 4);
    c_.linear(0, -18, 0, 2, {{0, kSteel.lighter(0.4)}, {1, kSteel.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink();
    c_.ellipse(-6, 8, 9, 9);
    c_.colour(a);
    cairo_fill_preserve(cr);
    ink(2.2);
}

// Two curved arrows chase each other around a circle of radius 32, both in a lightened accent.
void GlyphPainter::swap(const Colour& a) const {
    cairo_t* cr = c_.cr();
    for (int side : {-1, 1}) {
        cairo_save(cr);
        // Scaling both axes by -1 is the same as half a turn, so the second arrow is the first one
        // seen from the opposite side and needs no numbers of its own.
        cairo_scale(cr, side, side);
        cairo_new_path(cr);
        // The arc runs from 189 to 333 degrees, over the top of the circle. The other arrow starts
        // at 369, which leaves 36 degrees between them for the arrowhead. The path is cleared
        // beforehand because an existing point would be joined to the arc by a line.
        cairo_arc(cr, 0, 0, 32, kPi * 1.05, kPi * 1.85);
        cairo_set_line_width(cr, 14);
        c_.colour(kInk);
        cairo_stroke_preserve(cr);
        c_.stroke(9, a.lighter(0.2));
        // Has to match the end angle of the arc, as the head is placed around that point. It comes
        // to about (28.5, -14.5), with the tip 14 units further right.
        double ang = kPi * 1.85;
        double x = 32 * std::cos(ang), y = 32 * std::sin(ang);
        cairo_move_to(cr, x + 14, y - 4);
        cairo_line_to(cr, x - 4, y - 12);
        cairo_line_to(cr, x + 2, y + 12);
        cairo_close_path(cr);
        c_.fillPreserveStroke(a.lighter(0.2), kInk, 2.6);
        cairo_restore(cr);
    }
}


// Serves both the name "star" and any name that draw() does not know, so it should go on working
// with every accent colour.
void GlyphPainter::starGlyph(const Colour& a) const {
    c_.star(0, 0, 46, 20, 5);
    c_.linear(0, -46, 0, 46, {{0, a.lighter(0.45)}, {1, a.darker(0.15)}});
    cairo_fill_preserve(c_.cr());
    ink(3.2);
}

// Fixed wood colours with a green leaf; the accent is not used. The slightly bent, unequal sides
// make it look like a branch rather than a turned rod. Knots, twig and leaf are painted over the
// finished body.
void GlyphPainter::stick(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -kPi / 4);
    cairo_move_to(cr, -5, 48);
    cairo_curve_to(cr, -7, 20, -3, -10, -6, -48);
    cairo_line_to(cr, 6, -48);
    cairo_curve_to(cr, 4, -10, 8, 20, 6, 48);
    cairo_close_path(cr);
    c_.linear(-7, 0, 7, 0, {{0, kWood.lighter(0.2)}, {1, kWood.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink();
    // Knots and a twig stub.
    for (double y : {-22.0, 8.0, 30.0}) {
        c_.ellipse(0, y, 3, 2);
        c_.colour(kWood.darker(0.45));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 4, -14);
    cairo_line_to(cr, 16, -24);
    cairo_set_line_width(cr, 8);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(4, kWood);
    c_.ellipse(17, -26, 5, 3);
    c_.fillPreserveStroke(Colour::hex(0x6DBE45), kInk, 1.8);
    (void)a;
    cairo_restore(cr);
}

void GlyphPainter::throwknife(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_set_line_width(cr, 3);
    c_.colour(kInk, 0.55);
    // The three speed lines are drawn before the turn, in upright coordinates. Each goes 20 right
    // and 20 up, which matches the 45 degrees given to the knife below, so they trail parallel to
    // it. Changing the knife's angle does not change them.
    for (double d : {-10.0, 0.0, 10.0}) {
        cairo_move_to(cr, -46 + d * 0.3, 10 + d);
        cairo_line_to(cr, -26 + d * 0.3, -10 + d);
    }
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_rotate(cr, kPi / 4);
    cairo_move_to(cr, 0, -50);
    cairo_line_to(cr, 8, -12);
    cairo_line_to(cr, -8, -12);
    cairo_close_path(cr);
    c_.linear(-8, 0, 8, 0, {{0, kSteel.lighter(0.45)}, {1, kSteel.darker(0.2)}});
    cairo_fill_preserve(cr);
    ink();
    c_.roundedRect(-12, -13, 24, 6, 2);
    c_.fillPreserveStroke(kSteel.darker(0.3), kInk, 2.2);
    c_.roundedRect(-4.5, -7, 9, 34, 3);
    c_.fillPreserveStroke(a.darker(0.25), kInk, 2.4);
    // The ring at the end of the handle is an outlined stroke and not a filled disc, so the
    // background shows through its middle.
    c_.ellipse(0, 33, 6, 6);
    cairo_set_line_width(cr, 5);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(2.5, kSteel);
    cairo_restore(cr);
}

// The blade is painted first because its root, from x = 10 on, lies under the handle, which
// reaches to x = 16. The pivot is then set on the handle close to that joint.
void GlyphPainter::penknife(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -0.5);
    // Opened blade.
    cairo_move_to(cr, 10, -8);
    cairo_line_to(cr, 48, -26);
    cairo_curve_to(cr, 50, -18, 40, -6, 14, 2);
    cairo_close_path(cr);
    c_.linear(10, -26, 48, 2, {{0, kSteel.lighter(0.4)}, {1, kSteel.darker(0.2)}});
    cairo_fill_preserve(cr);
    ink(2.6);
    c_.roundedRect(-44, -10, 60, 20, 10);
    c_.linear(0, -10, 0, 10, {{0, a.lighter(0.25)}, {1, a.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink();
    // Two rectangles around the same centre, (-16, 0), filled as one path, make the white emblem.
    cairo_rectangle(cr, -20, -4, 8, 8);
    cairo_rectangle(cr, -22, -2, 12, 4);
    c_.colour({1, 1, 1});
    cairo_fill(cr);
    c_.ellipse(8, 0, 3, 3);
    c_.colour(kSteel);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Body and side handle have fixed dark colours. The accent shows only in the three grip lines,
// which are lightened and partly transparent so that they stay a hint on the black.
void GlyphPainter::baton(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -kPi / 4);
    c_.roundedRect(-8, -50, 16, 96, 8);
    c_.linear(-8, 0, 8, 0, {{0, Colour::hex(0x4A4A56)}, {0.4, Colour::hex(0x2A2A32)}, {1, Colour::hex(0x121218)}});
    cairo_fill_preserve(cr);
    ink();
    c_.roundedRect(8, 12, 22, 9, 4);
    c_.fillPreserveStroke(Colour::hex(0x2A2A32), kInk, 2.4);
    for (double y : {24.0, 30.0, 36.0}) {
        cairo_move_to(cr, -7, y);
        cairo_line_to(cr, 7, y);
    }
    c_.stroke(1.6, a.lighter(0.3), 0.7);
    cairo_move_to(cr, -3, -44);
    cairo_line_to(cr, -3, 6);
    c_.stroke(2.5, {1, 1, 1}, 0.3);
    cairo_restore(cr);
}

// The blade widens from 14 units at the handle to 23 near the tip, which sets it apart from the
// knife. The handle starts at y = 2 and covers the blade's end at y = 4. Only the rivets use the
// accent.
void GlyphPainter::machete(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, kPi / 4);
    cairo_move_to(cr, -7, 4);
    cairo_line_to(cr, -9, -40);
    cairo_curve_to(cr, -9, -52, 14, -54, 14, -40);
    cairo_line_to(cr, 7, 4);
    cairo_close_path(cr);
    c_.linear(-9, 0, 14, 0, {{0, kSteel.lighter(0.45)}, {1, kSteel.darker(0.25)}});
    cairo_fill_preserve(cr);
    ink();
    cairo_move_to(cr, -5, -36);
    cairo_line_to(cr, -4, 0);
    c_.stroke(2, {1, 1, 1}, 0.6);
    c_.roundedRect(-7, 2, 14, 44, 5);
    c_.fillPreserveStroke(Colour::hex(0x3A2A1E), kInk, 2.6);
    for (double y : {12.0, 24.0, 36.0}) {
        c_.ellipse(0, y, 2.2, 2.2);
        c_.colour(a.lighter(0.4));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The head is painted over the handle and begins at x = 4, just inside the handle's right edge at
// 5, so no gap opens between them. The white curve follows the cutting edge on the inside. The
// accent band marks the lower end of the handle.
void GlyphPainter::axe(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -kPi / 6);
    c_.roundedRect(-5, -46, 10, 96, 4);
    c_.linear(-5, 0, 5, 0, {{0, kWood.lighter(0.2)}, {1, kWood.darker(0.25)}});
    cairo_fill_preserve(cr);
    ink();
    cairo_move_to(cr, 4, -42);
    cairo_line_to(cr, 22, -44);
    cairo_curve_to(cr, 40, -40, 46, -22, 42, -6);
    cairo_curve_to(cr, 34, -12, 24, -16, 4, -18);
    cairo_close_path(cr);
    c_.linear(4, -44, 44, -6, {{0, kSteel.lighter(0.4)}, {1, kSteel.darker(0.3)}});
    cairo_fill_preserve(cr);
    ink();
    cairo_move_to(cr, 38, -34);
    cairo_curve_to(cr, 42, -26, 42, -16, 40, -10);
    c_.stroke(2.4, {1, 1, 1}, 0.8);
    c_.roundedRect(-6, 30, 12, 12, 3);
    c_.colour(a);
    cairo_fill(cr);
    cairo_restore(cr);
}

void GlyphPainter::muzzle(const Colour& a) const {
    cairo_t* cr = c_.cr();
    // A basket muzzle seen from the front, with its strap.
    cairo_move_to(cr, -44, -26);
    cairo_curve_to(cr, -20, -40, 20, -40, 44, -26);
    cairo_set_line_width(cr, 11);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(7, Colour::hex(0x7A4A26));
    // The basket gets only a faint tint of the accent, so whatever lies behind it stays visible
    // between the bars.
    c_.roundedRect(-30, -26, 60, 64, 24);
    c_.colour(a, 0.18);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 8);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(4.5, Colour::hex(0x5A5A66));
    cairo_save(cr);
    // The outline is added once more because the strokes above used it up. As a clip it trims the
    // bars, which run from y = -30 to 42, to the basket's rounded shape between -26 and 38.
    c_.roundedRect(-30, -26, 60, 64, 24);
    cairo_clip(cr);
    for (double x : {-15.0, 0.0, 15.0}) {
        cairo_move_to(cr, x, -30);
        cairo_line_to(cr, x, 42);
    }
    for (double y : {-6.0, 14.0}) {
        cairo_move_to(cr, -32, y);
        cairo_line_to(cr, 32, y);
    }
    cairo_set_line_width(cr, 6);
    // Upright and level bars share one path, and the ink goes over all of them before the grey
    // does. Outlining bar after bar would leave dark lines across the crossings.
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(3, Colour::hex(0x8A8A96));
    cairo_restore(cr);
    c_.ellipse(0, -26, 6, 5);
    c_.fillPreserveStroke(Colour::hex(0xE0B040), kInk, 2);
}

// Three notes are fanned out from back to front, all in a fixed green; the accent is not used.
void GlyphPainter::money(const Colour& a) const {
    cairo_t* cr = c_.cr();
    const Colour note = Colour::hex(0x7CC576);
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        // The angles are -0.35, -0.15 and 0.05 radians. The shift that follows works along the
        // turned axes and goes from (-6, 6) through (0, 0) to (6, -6), so the edges of the lower
        // notes stay visible. Without the restore at the end of the pass, the turns and shifts
        // would pile up.
        cairo_rotate(cr, -0.35 + i * 0.2);
        cairo_translate(cr, (i - 1) * 6, (1 - i) * 6);
        c_.roundedRect(-42, -22, 84, 44, 4);
        c_.linear(0, -22, 0, 22, {{0, note.lighter(0.2)}, {1, note.darker(0.2)}});
        cairo_fill_preserve(cr);
        ink(2.8);
        c_.roundedRect(-36, -16, 72, 32, 3);
        c_.stroke(1.6, note.darker(0.4));
        c_.ellipse(0, 0, 11, 11);
        c_.colour(note.darker(0.35));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    TextStyle t;
    t.size = 18;
    t.colour = Colour::hex(0xE9F7E4);
    // Written once, after the loop, so it lies on the topmost note and stays upright. The box of
    // 24 by 28 units starts at (-12, -14) and is therefore centred on the glyph.
    c_.text("$", t, -12, -14, 24, 28);
    (void)a;
}

// The filling is painted over the top of the pita and the salad over the filling. Food colours are
// fixed; the accent is just a faint line across the wrap.
void GlyphPainter::kebab(const Colour& a) const {
    cairo_t* cr = c_.cr();
    // Pita cone with meat and salad.
    cairo_move_to(cr, -32, -22);
    cairo_line_to(cr, 32, -22);
    cairo_line_to(cr, 4, 48);
    cairo_line_to(cr, -4, 48);
    cairo_close_path(cr);
    c_.linear(-32, 0, 32, 0, {{0, Colour::hex(0xF3D9A4)}, {1, Colour::hex(0xD9B270)}});
    cairo_fill_preserve(cr);
    ink();
    cairo_move_to(cr, -30, -22);
    cairo_curve_to(cr, -28, -44, 28, -44, 30, -22);
    cairo_close_path(cr);
    c_.fillPreserveStroke(Colour::hex(0x9A5A32), kInk, 2.8);
    // The first entry fixes the type for the whole list. Its colour literal is an int, so the
    // colours arrive as int and are cast to the unsigned type below.
    for (auto [x, y, col] : {std::tuple{-16.0, -30.0, 0x5DBB46}, {2.0, -36.0, 0xE74C3C}, {16.0, -28.0, 0x5DBB46},
                             {-4.0, -26.0, 0xF5F0E6}}) {
        c_.ellipse(x, y, 7, 4.5);
        c_.fillPreserveStroke(Colour::hex(static_cast<std::uint32_t>(col)), kInk, 1.6);
    }
    cairo_move_to(cr, -18, -4);
    cairo_line_to(cr, 18, -4);
    c_.stroke(2, a.darker(0.2), 0.6);
}

// The capsule is split at y = 0 into an accent half and a near-white half. The clip gives both
// halves their round ends, so plain rectangles wider than the capsule are enough. The turn of -45
// degrees puts the accent half at the upper left. The small sparkle is drawn after the turn is
// undone and stays upright.
void GlyphPainter::pill(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -kPi / 4);
    c_.roundedRect(-16, -44, 32, 88, 16);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_rectangle(cr, -20, -50, 40, 50);
    c_.colour(a.lighter(0.1));
    cairo_fill(cr);
    cairo_rectangle(cr, -20, 0, 40, 50);
    c_.colour({0.97, 0.97, 0.99});
    cairo_fill(cr);
    cairo_restore(cr);
    ink(3.2);
    cairo_move_to(cr, -16, 0);
    cairo_line_to(cr, 16, 0);
    ink(2.4);
    cairo_move_to(cr, -8, -34);
    cairo_line_to(cr, -8, -10);
    c_.stroke(4, {1, 1, 1}, 0.55);
    cairo_restore(cr);
    c_.star(30, -30, 10, 4, 4);
    c_.colour(Colour::hex(0xFFE27A));
    cairo_fill(cr);
}

// The tail is painted before the roll, which hides the place where it comes off. The smaller
// ellipses inside the roll share its centre, (-6, 0), and must move with it. The accent is not
// used.
void GlyphPainter::bandage(const Colour& a) const {
    cairo_t* cr = c_.cr();
    const Colour cloth = Colour::hex(0xF7F3EA);
    // The roll and its unrolled tail.
    cairo_move_to(cr, 6, 20);
    cairo_curve_to(cr, 30, 30, 40, 20, 48, 40);
    cairo_line_to(cr, 36, 48);
    cairo_curve_to(cr, 28, 34, 20, 38, 0, 32);
    cairo_close_path(cr);
    c_.fillPreserveStroke(cloth, kInk, 2.6);
    c_.ellipse(-6, 0, 30, 32);
    c_.linear(-36, 0, 24, 0, {{0, cloth}, {1, cloth.darker(0.15)}});
    cairo_fill_preserve(cr);
    ink();
    c_.ellipse(-6, 0, 12, 13);
    c_.fillPreserveStroke(cloth.darker(0.2), kInk, 2.4);
    c_.ellipse(-6, 0, 5, 5.5);
    c_.colour(kInk, 0.6);
    cairo_fill(cr);
    // Both bars of the small red cross are centred on (-33, -42), up and to the left of the roll.
    cairo_rectangle(cr, -40, -44, 14, 4);
    cairo_rectangle(cr, -35, -49, 4, 14);
    c_.colour(Colour::hex(0xE0383E));
    cairo_fill(cr);
    (void)a;
}

// The handle goes first, and the mug, which ends at x = 28, covers its left side from x = 26. Beer
// and foam colours are fixed and the accent is ignored.
void GlyphPainter::beer(const Colour& a) const {
    cairo_t* cr = c_.cr();
    c_.roundedRect(26, -14, 22, 40, 10);
    cairo_set_line_width(cr, 11);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(6, Colour::hex(0xE8F1F8));
    c_.roundedRect(-32, -30, 60, 78, 8);
    c_.linear(-32, 0, 28, 0, {{0, Colour::hex(0xFFC93C)}, {1, Colour::hex(0xE08E0B)}});
    cairo_fill_preserve(cr);
    ink(3.2);
    for (double x : {-18.0, -2.0, 14.0}) {
        cairo_move_to(cr, x, -20);
        cairo_line_to(cr, x, 40);
    }
    c_.stroke(2.4, {1, 1, 1}, 0.35);
    // Foam.
    cairo_new_path(cr);
    for (auto [x, r] : {std::pair{-24.0, 13.0}, {-6.0, 15.0}, {12.0, 13.0}, {26.0, 10.0}}) c_.ellipse(x, -32, r, r * 0.85);
    c_.fillPreserveStroke({1, 1, 1}, kInk, 2.6);
    // Stroking the four overlapping ellipses also leaves ink arcs inside the foam. These slightly
    // smaller white ones paint over them, so only the outer edge of the cloud keeps its outline.
    // If a bubble is moved or resized above, its partner here must follow.
    c_.ellipse(-24, -32, 12, 10);
    c_.ellipse(-6, -33, 14, 12);
    c_.ellipse(12, -32, 12, 10);
    c_.ellipse(26, -32, 9, 8);
    c_.colour({1, 1, 1});
    cairo_fill(cr);
    (void)a;
}

// A fan of three cards with a green plus badge in front.
void GlyphPainter::cards(const Colour& a) const {
    cairo_t* cr = c_.cr();
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        // Moves the pivot to (0, 36) before turning, so the cards spread from a point below them,
        // as if held in a hand. The angles are -0.38, 0 and 0.38 radians. The untilted middle
        // card, drawn from y = -76 to -14, then lies between -40 and 22.
        cairo_translate(cr, 0, 36);
        cairo_rotate(cr, (i - 1) * 0.38);
        c_.roundedRect(-22, -76, 44, 62, 6);
        // The middle card shows the pure accent. The outer ones are mixed with a fixed blue using
        // 0.5 for i = 0 and 0.5 + 0.2 * 2 = 0.9 for i = 2, so the three can be told apart.
        Colour col = i == 1 ? a : a.mix(Colour::hex(0x2F4F8F), 0.5 + 0.2 * i);
        c_.linear(0, -76, 0, -14, {{0, col.lighter(0.3)}, {1, col.darker(0.2)}});
        cairo_fill_preserve(cr);
        ink(2.8);
        c_.roundedRect(-16, -70, 32, 50, 4);
        c_.stroke(1.6, {1, 1, 1}, 0.7);
        c_.star(0, -45, 9, 4, 5);
        c_.colour({1, 1, 1}, 0.9);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    c_.ellipse(30, 30, 14, 14);
    c_.fillPreserveStroke(Colour::hex(0x43A047), kInk, 2.6);
    cairo_move_to(cr, 30, 22);
    cairo_line_to(cr, 30, 38);
    cairo_move_to(cr, 22, 30);
    cairo_line_to(cr, 38, 30);
    c_.stroke(4, {1, 1, 1});
}

// The outline arches over the top, rounds the right end, returns along the inner bend and closes
// at the left end. Cuts, highlight and tied ends are drawn inside the same turn and follow the
// body. The meat colours are fixed.
void GlyphPainter::sausage(const Colour& a) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_rotate(cr, -0.4);
    cairo_move_to(cr, -44, 4);
    cairo_curve_to(cr, -44, -24, 44, -24, 44, 4);
    cairo_curve_to(cr, 44, 18, 30, 18, 30, 6);
    cairo_curve_to(cr, 30, -8, -30, -8, -30, 6);
    cairo_curve_to(cr, -30, 18, -44, 18, -44, 4);
    cairo_close_path(cr);
    c_.linear(0, -20, 0, 16, {{0, Colour::hex(0xE0765A)}, {1, Colour::hex(0x9E3A26)}});
    cairo_fill_preserve(cr);
    ink(3.2);
    for (double x : {-14.0, 0.0, 14.0}) {
        cairo_move_to(cr, x - 4, -13);
        cairo_line_to(cr, x + 4, -9);
    }
    c_.stroke(2.4, Colour::hex(0x6A2416));
    cairo_move_to(cr, -30, -10);
    cairo_curve_to(cr, -10, -18, 10, -18, 28, -12);
    c_.stroke(3, {1, 1, 1}, 0.35);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, side * 44, 6);
        cairo_line_to(cr, side * 50, 12);
    }
    c_.stroke(3, kInk);
    (void)a;
    cairo_restore(cr);
}

// The sleeve takes the accent and is painted first, so that the hand covers its upper edge.
// Fingers and thumb follow on top of the hand.
void GlyphPainter::fist(const Colour& a) const {
    cairo_t* cr = c_.cr();
    const Colour skin = Colour::hex(0xF0C29A);
    c_.roundedRect(-22, 14, 40, 34, 6);
    c_.fillPreserveStroke(a, kInk, 3);
    c_.roundedRect(-30, -30, 58, 50, 14);
    c_.linear(0, -30, 0, 20, {{0, skin.lighter(0.15)}, {1, skin.darker(0.12)}});
    cairo_fill_preserve(cr);
    ink(3);
    for (int i = 0; i < 4; ++i) {
        // Four fingers of 14.5 units fill exactly the hand's width of 58, from x = -30 to 28. If
        // the hand gets wider, both the step and the finger width have to change.
        c_.roundedRect(-30 + i * 14.5, -38, 14.5, 22, 7);
        c_.fillPreserveStroke(skin.lighter(0.05), kInk, 2.6);
    }
    // The thumb is a thick outlined line, drawn last because it lies across the palm.
    cairo_move_to(cr, -30, 4);
    cairo_curve_to(cr, -16, -6, 0, -2, 8, 6);
    cairo_set_line_width(cr, 11);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(6, skin);
}
