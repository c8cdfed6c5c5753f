/*
 * Chooses the look of a cartoon person, dog or mascot from random draws, then paints it with Cairo
 * as a bust or a whole figure. The two entry points move and scale the Cairo context so that the
 * head's centre is the origin, y grows downwards and the head is about 60 units tall; the helpers
 * draw in those local units. Painting runs from back to front, so the order of calls decides what
 * hides what: body, scarf and arms come before the head. The context is shared state, which is why
 * changes to transform, clip and dash are undone where they were made.
 */
#include "FigurePainter.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
const Colour kInk = Colour::hex(0x1C1A26);
// Outline width in local units, so it scales with the figure: a bust of size 120 has a scale of 2
// and gets outlines 4.8 units wide in the caller's space.
constexpr double kLine = 2.4;

// The table is built on the first call, and C++ guards that construction when several threads
// arrive at once. Entries are picked by a random index, so adding, removing or reordering them
// changes the figures that existing seeds give.
const std::vector<Colour>& skins() {
    static const std::vector<Colour> v{Colour::hex(0xF6D2B8), Colour::hex(0xEFC09A), Colour::hex(0xD9A07A),
                                       Colour::hex(0xB67A52), Colour::hex(0x8A5636), Colour::hex(0xF3C8A8)};
    return v;
}
const std::vector<Colour>& hairs() {
    static const std::vector<Colour> v{Colour::hex(0x2B1D14), Colour::hex(0x5A3A22), Colour::hex(0x8C5A2B),
                                       Colour::hex(0xD9B25F), Colour::hex(0x1A1A1A), Colour::hex(0xA0432A),
                                       Colour::hex(0x7D7D85)};
    return v;
}

}  // namespace

// The look depends on the exact sequence of draws from the generator. Adding, dropping or moving a
// draw shifts those after it and changes the faces of existing seeds, so a new feature disturbs
// least when drawn last. The draws up to the pupils are the same for every kind; the ones after
// them depend on the kind. The angry flag is not set here and stays false until a caller sets it.
FigureLook FigureLook::random(Kind kind, Rng& rng, const Colour& main, const Colour& second) {
    FigureLook l;
    l.kind = kind;
    l.skin = skins()[rng.between(0, static_cast<int>(skins().size()) - 1)];
    l.hair = hairs()[rng.between(0, static_cast<int>(hairs().size()) - 1)];
    // Jerseys stay readable on any card colour: a dark or light shade near the card's colour.
    static const std::vector<Colour> jerseys{Colour::hex(0x2E3440), Colour::hex(0x24325A), Colour::hex(0x6A2434),
                                             Colour::hex(0xECECEC), Colour::hex(0x22222A), Colour::hex(0x3C5A8A),
                                             Colour::hex(0x4E3A2A)};
    // The tables' sizes set the index limits, so a new jersey or fur takes part without another
    // change here.
    l.shirt = jerseys[rng.between(0, static_cast<int>(jerseys.size()) - 1)].mix(main, 0.18);
    l.trousers = Colour::hex(rng.chance(0.5) ? 0x2E3A59 : 0x3B3B44).mix(main.darker(0.6), 0.15);
    l.shoes = rng.chance(0.5) ? Colour::hex(0xF2F2F2) : Colour::hex(0x222228);
    l.scarfA = second;
    l.scarfB = rng.chance(0.5) ? Colour::hex(0xFFFFFF) : main.darker(0.45);
    l.eyes = Colour::hex(0x2A2230);
    static const std::vector<Colour> furs{Colour::hex(0xC98B4F), Colour::hex(0xE8D3B0), Colour::hex(0x6B4A33),
                                          Colour::hex(0x9A9AA3), Colour::hex(0xF0B64A)};
    l.fur = furs[rng.between(0, static_cast<int>(furs.size()) - 1)];
    l.mouth = rng.between(0, 3);
    l.lookX = rng.range(-0.6, 0.6);
    if (kind == Kind::Man) {
        l.hairStyle = rng.between(0, 4);
        // The second draw happens only when the first succeeds. About 65% of men go bareheaded,
        // and the rest share cap, beanie and headband.
        l.headwear = rng.chance(0.35) ? rng.between(1, 3) : 0;
        l.beard = rng.chance(0.3);
        // A bearded man skips this draw, so beard and moustache never occur together; about 17.5%
        // of men (0.7 times 0.25) get a moustache.
        l.moustache = !l.beard && rng.chance(0.25);
    } else if (kind == Kind::Woman) {
        l.hairStyle = rng.between(0, 3);
        l.headwear = rng.chance(0.2) ? rng.between(1, 3) : 0;
        l.earring = rng.chance(0.5);
    }
    if (kind == Kind::Man || kind == Kind::Woman) {
        // One draw decides both kinds of eyewear, which keeps them exclusive: 0.05 gives glasses,
        // 0.2 gives shades and 0.5 gives neither.
        double g = rng.unit();
        l.glasses = g < 0.12;
        l.shades = g >= 0.12 && g < 0.24;
    }
    return l;
}

// Translating before scaling keeps cx and cy in the caller's units. A negative x scale mirrors the
// figure about cx, highlights included. The chest ends 110 local units below the head's centre, so
// at size 120 it reaches 220 units below cy; nothing here clips it, and the caller must allow for
// that.
void FigurePainter::bust(const FigureLook& look, double cx, double cy, double size, bool mirrored) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    double s = size / 60.0;
    cairo_scale(cr, mirrored ? -s : s, s);
    // Shoulders and chest first, then the scarf, then the head over them.
    torso(look, 34, 110, 56);
    scarf(look, 33, 19, true);
    head(look);
    cairo_restore(cr);
}

// The 286 units run from the hair at about -32 to the soles at about 254, so moving the origin up
// by 254 scaled units puts the soles on footY. With a height of 572 the scale is 2 and the head's
// centre lies 508 above footY. A pompom, a mohawk or raised hands go above the 286 units, so such
// a figure is taller than the given height.
void FigurePainter::full(const FigureLook& look, Pose pose, double x, double footY, double height, bool mirrored) const {
    cairo_t* cr = c_.cr();
    cairo_save(cr);
    double s = height / 286.0;
    cairo_translate(cr, x, footY - 254 * s);
    cairo_scale(cr, mirrored ? -s : s, s);

    // Legs and shoes.
    for (int side : {-1, 1}) {
        // The legs start at 126, above the torso's lower edge at 132, so the torso drawn later
        // covers their upper ends.
        limb(side * 12, 126, side * 15, 186, side * 16, 238, 23, look.trousers);
        c_.ellipse(side * 21, 245, 15, 7.5);
        c_.fillPreserveStroke(look.shoes, kInk, kLine);
    }
    // Arms behind the body for the down pose are drawn after it; raised arms first look odd,
    // so every arm goes over the torso.
    struct ArmPath { double ex, ey, hx, hy; };
    // Each path holds an elbow and a hand, and both arms hang by default. A pose replaces only the
    // arms it moves: Wave leaves the left one hanging. Left means negative x, which appears on the
    // right when the figure is mirrored.
    ArmPath left{-36, 88, -36, 126}, right{36, 88, 36, 126};
    switch (pose) {
        case Pose::Down: break;
        case Pose::Wave: right = {50, 28, 56, -16}; break;
        case Pose::Cheer: left = {-48, 18, -42, -32}; right = {48, 18, 42, -32}; break;
        case Pose::Point: right = {54, 62, 84, 50}; break;
        case Pose::Fist: right = {48, 34, 48, -12}; break;
        case Pose::Banner: left = {-46, 64, -40, 40}; right = {46, 64, 40, 40}; break;
    }
    // Torso with a belt line.
    torso(look, 36, 132, 30);
    // In the cheering pose the scarf is stretched overhead, so the wrap at the neck gets no
    // hanging end.
    scarf(look, 35, 17, pose != Pose::Cheer);
    arm(look, -26, 50, left.ex, left.ey, left.hx, left.hy);
    arm(look, 26, 50, right.ex, right.ey, right.hx, right.hy);
    if (pose == Pose::Cheer) {
        // The scarf held up between both hands.
        cairo_move_to(cr, -42, -32);
        // The curve's ends repeat the hand positions of the Cheer pose, as do the hands drawn
        // below; change the three together.
        cairo_curve_to(cr, -20, -44, 20, -44, 42, -32);
        cairo_set_line_width(cr, 15);
        c_.colour(kInk);
        // The same curve is stroked three times: 15 wide in ink, 11 wide in the first scarf
        // colour, then dashed in the second. The ink left showing is 2 units on each side.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 11);
        c_.colour(look.scarfA);
        cairo_stroke_preserve(cr);
        double dash[] = {7, 7};
        cairo_set_dash(cr, dash, 2, 0);
        c_.stroke(11, look.scarfB);
        // Without this reset the outlines of the hands and the head would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        // The hands are painted again because the scarf has just covered the ones drawn with the
        // arms, and they must appear to grip it.
        for (int side : {-1, 1}) {
            c_.ellipse(side * 42, -32, 7.5, 7.5);
            c_.fillPreserveStroke(look.skin, kInk, kLine);
        }
    }
    head(look);
    cairo_restore(cr);
}

// Gets its outline by stroking one path twice, first in ink and wider by the line width on each
// side, then in colour. A leg of width 23 is inked at 27.8, which leaves 2.4 showing along each
// edge. Since both segments belong to one path, no ink line crosses the knee or elbow.
void FigurePainter::limb(double x0, double y0, double x1, double y1, double x2, double y2, double width,
                         const Colour& col) const {
    cairo_t* cr = c_.cr();
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_set_line_width(cr, width + 2 * kLine);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(width, col);
}

// Layers a bare arm from shoulder to hand, a wider sleeve over its upper part, and the hand last
// so that it hides the wrist's end.
void FigurePainter::arm(const FigureLook& look, double sx, double sy, double ex, double ey, double hx, double hy) const {
    cairo_t* cr = c_.cr();
    const Colour& skin = look.kind == FigureLook::Kind::Mascot || look.kind == FigureLook::Kind::Dog ? look.fur : look.skin;
    // Forearm (skin) under the sleeve.
    limb(sx, sy, ex, ey, hx, hy, 13, skin);
    cairo_move_to(cr, sx, sy);
    // The sleeve stops at three quarters of the way to the elbow. For the hanging right arm, from
    // (26, 50) to (36, 88), that is (33.5, 78.5). Its 17 units against the arm's 13 let it cover
    // the arm's outline as well.
    cairo_line_to(cr, sx + (ex - sx) * 0.75, sy + (ey - sy) * 0.75);
    cairo_set_line_width(cr, 17 + 2 * kLine);
    c_.colour(kInk);
    cairo_stroke_preserve(cr);
    c_.stroke(17, look.shirt);
    c_.ellipse(hx, hy, 8, 8);
    c_.fillPreserveStroke(skin, kInk, kLine);
}

// The half width also selects the shape: above 40 gives the broad shoulders of a bust (56 is
// passed), otherwise the narrower body of a full figure (30 is passed). The top must stay above
// 16, or the neck's inner rectangle has no height left.
void FigurePainter::torso(const FigureLook& look, double top, double bottom, double halfWidth) const {
    cairo_t* cr = c_.cr();
    const bool bustShape = halfWidth > 40;
    const Colour& skin = look.kind == FigureLook::Kind::Man || look.kind == FigureLook::Kind::Woman ? look.skin : look.fur;
    // Neck.
    c_.roundedRect(-8, 18, 16, top - 12, 5);
    // The neck reaches 6 units below the top of the torso, so the body painted next covers its
    // lower edge and no gap shows at the collar.
    c_.fillPreserveStroke(skin, kInk, kLine);
    // A darker inset, one unit narrower on each side, shades the neck below the chin.
    c_.roundedRect(-7, 20, 14, top - 16, 4);
    c_.colour(skin.darker(0.12));
    cairo_fill(cr);
    // Body.
    cairo_new_path(cr);
    if (bustShape) {
        cairo_move_to(cr, -12, top);
        cairo_curve_to(cr, -30, top + 2, -halfWidth + 4, top + 8, -halfWidth, top + 30);
        cairo_line_to(cr, -halfWidth - 2, bottom);
        cairo_line_to(cr, halfWidth + 2, bottom);
        cairo_line_to(cr, halfWidth, top + 30);
        cairo_curve_to(cr, halfWidth - 4, top + 8, 30, top + 2, 12, top);
    } else {
        double w = halfWidth;
        cairo_move_to(cr, -10, top);
        cairo_curve_to(cr, -w, top + 2, -w - 4, top + 10, -w - 2, top + 26);
        cairo_line_to(cr, -w + 4, bottom);
        cairo_line_to(cr, w - 4, bottom);
        cairo_line_to(cr, w + 2, top + 26);
        cairo_curve_to(cr, w + 4, top + 10, w, top + 2, 10, top);
    }
    cairo_close_path(cr);
    // The gradient spans exactly from top to bottom, so the shading fits a body of either length.
    c_.linear(0, top, 0, bottom, {{0, look.shirt.lighter(0.12)}, {1, look.shirt.darker(0.25)}});
    cairo_fill_preserve(cr);
    c_.stroke(kLine, kInk);
    // A stripe down the shirt and a number patch: a sports shirt.
    c_.roundedRect(-4, top + 10, 8, bottom - top - 10, 3);
    c_.colour(look.scarfB, 0.35);
    cairo_fill(cr);
    // The belt belongs to the full figure, since a bust ends at the chest. With a bottom of 132 it
    // covers 124 to 131, just above the legs.
    if (!bustShape) {
        cairo_rectangle(cr, -halfWidth + 3, bottom - 8, 2 * halfWidth - 6, 7);
        c_.fillPreserveStroke(look.trousers.darker(0.3), kInk, 1.6);
    }
}

// Here y is the middle of the wrap, which is 14 units high. The hanging end takes its position and
// length from the half width, so a wider scarf also hangs lower.
void FigurePainter::scarf(const FigureLook& look, double y, double halfWidth, bool hangingEnd) const {
    cairo_t* cr = c_.cr();
    // The wrap around the neck.
    c_.roundedRect(-halfWidth, y - 7, 2 * halfWidth, 14, 7);
    c_.fillPreserveStroke(look.scarfA, kInk, kLine);
    cairo_save(cr);
    // The outline is built a second time to serve as a clip, which cuts the stripes to the band's
    // rounded ends. A Cairo clip can only shrink, so the surrounding save and restore are what
    // lift it again.
    c_.roundedRect(-halfWidth, y - 7, 2 * halfWidth, 14, 7);
    cairo_clip(cr);
    // For a half width of 17 the stripes start at -13, -4, 5 and 14. The last would run to 18, and
    // the clip cuts it at 17.
    for (double x = -halfWidth + 4; x < halfWidth; x += 9) {
        cairo_rectangle(cr, x, y - 8, 4, 16);
        c_.colour(look.scarfB);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    if (!hangingEnd) return;
    // The end hanging down the chest, with stripes and fringe.
    double x0 = -halfWidth * 0.45, len = halfWidth * 2.6;
    cairo_save(cr);
    cairo_translate(cr, x0, y + 4);
    // The small turn swings the lower end outwards, away from the middle of the chest. Stripes and
    // fringe are drawn inside the same transform, so they tilt with it.
    cairo_rotate(cr, 0.12);
    c_.roundedRect(-6.5, 0, 13, len, 3);
    c_.fillPreserveStroke(look.scarfA, kInk, kLine);
    // A half width of 19 gives a length of 49.4 and stripes at 8, 20, 32 and 44; a half width of
    // 17 gives 44.2 and stops after 32.
    for (double t = 8; t < len - 4; t += 12) {
        // Half of 10.6 is 5.3, which is the end's half width of 6.5 less half an outline, so the
        // stripes meet the ink without covering it.
        cairo_rectangle(cr, -5.3, t, 10.6, 5);
        c_.colour(look.scarfB);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 1.8);
    c_.colour(look.scarfA.darker(0.2));
    // Steps of 2.5 are exact in binary, so the loop does reach 5 and draws five threads. They are
    // gathered in one path and stroked together.
    for (double fx = -5; fx <= 5; fx += 2.5) {
        cairo_move_to(cr, fx, len);
        cairo_line_to(cr, fx, len + 6);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void FigurePainter::head(const FigureLook& look) const {
    switch (look.kind) {
        case FigureLook::Kind::Dog: dogHead(look); break;
        case FigureLook::Kind::Mascot: mascotHead(look); break;
        default: humanHead(look); break;
    }
}

// The order matters: back hair and ears go under the face, the beard goes over the jaw but under
// the mouth, and front hair and headwear come last so that they cover the forehead.
void FigurePainter::humanHead(const FigureLook& look) const {
    cairo_t* cr = c_.cr();
    hairBack(look);
    for (int side : {-1, 1}) {
        // The ears are centred on the face's widest points at x = -25 and 25, so the face hides
        // their inner halves.
        c_.ellipse(side * 25, 3, 5.5, 7.5);
        c_.fillPreserveStroke(look.skin, kInk, kLine);
    }
    if (look.earring) {
        for (int side : {-1, 1}) {
            c_.ellipse(side * 26, 12, 2.6, 2.6);
            c_.fillPreserveStroke(Colour::hex(0xF2C230), kInk, 1.2);
        }
    }
    // Face shape: a slightly narrower jaw.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -29);
    cairo_curve_to(cr, 16, -29, 25, -18, 25, -2);
    cairo_curve_to(cr, 25, 16, 14, 30, 0, 30);
    cairo_curve_to(cr, -14, 30, -25, 16, -25, -2);
    cairo_curve_to(cr, -25, -18, -16, -29, 0, -29);
    cairo_close_path(cr);
    c_.radial(-8, -10, 4, 34, {{0, look.skin.lighter(0.15)}, {1, look.skin.darker(0.08)}});
    cairo_fill_preserve(cr);
    c_.stroke(kLine, kInk);
    if (look.beard) {
        cairo_new_path(cr);
        // The outer edge reaches 33, below the chin at 30, and so hides the jaw's outline. The
        // inner edge dips to about 21 in the middle, which leaves skin around the mouth.
        cairo_move_to(cr, -25, 0);
        cairo_curve_to(cr, -25, 18, -14, 33, 0, 33);
        cairo_curve_to(cr, 14, 33, 25, 18, 25, 0);
        cairo_curve_to(cr, 20, 10, 14, 13, 8, 13);
        cairo_curve_to(cr, 4, 24, -4, 24, -8, 13);
        cairo_curve_to(cr, -14, 13, -20, 10, -25, 0);
        cairo_close_path(cr);
        c_.fillPreserveStroke(look.hair, kInk, kLine);
    }
    face(look);
    hairFront(look);
    headwear(look);
}

// Draws the features over a finished face in the order eyes, brows, eyewear, nose, mouth,
// moustache. Eyewear must follow the eyes, because shades are meant to hide them.
void FigurePainter::face(const FigureLook& look) const {
    cairo_t* cr = c_.cr();
    const bool woman = look.kind == FigureLook::Kind::Woman;
    if (woman) {
        for (int side : {-1, 1}) {
            c_.ellipse(side * 15, 10, 5, 3.5);
            c_.colour(Colour::hex(0xFF7A8A), 0.35);
            cairo_fill(cr);
        }
    }
    // Eyes.
    for (int side : {-1, 1}) {
        double ex = side * 9.5;
        c_.ellipse(ex, 0, 5.2, 6.2);
        c_.fillPreserveStroke({1, 1, 1}, kInk, 1.8);
        // At full sideways gaze the pupil moves 1.8, and with its radius of 3.1 reaches 4.9, still
        // inside the white's 5.2. Larger values of lookX would push it over the rim. The glint is
        // placed from the pupil and moves with it.
        double px = ex + look.lookX * 1.8;
        c_.ellipse(px, 1, 3.1, 3.4);
        c_.colour(look.eyes);
        cairo_fill(cr);
        c_.ellipse(px - 1.1, -0.3, 1.1, 1.1);
        c_.colour({1, 1, 1});
        cairo_fill(cr);
        if (woman) {
            cairo_set_line_width(cr, 1.6);
            c_.colour(kInk);
            cairo_move_to(cr, ex + side * 4.2, -4.2);
            cairo_line_to(cr, ex + side * 7.2, -6.4);
            cairo_move_to(cr, ex + side * 2.0, -5.8);
            cairo_line_to(cr, ex + side * 3.6, -8.6);
            cairo_stroke(cr);
        }
    }
    // Brows.
    cairo_set_line_width(cr, woman ? 2.2 : 3.4);
    c_.colour(look.hair.darker(0.3));
    for (int side : {-1, 1}) {
        if (look.angry) {
            // Since y grows downwards, the inner ends at -7.5 are lower than the outer ends at
            // -11.5, which makes the frown.
            cairo_move_to(cr, side * 15, -11.5);
            cairo_line_to(cr, side * 4.5, -7.5);
        } else {
            cairo_move_to(cr, side * 14.5, -8.5);
            cairo_curve_to(cr, side * 12, -12, side * 7, -12, side * 4.5, -9.5);
        }
    }
    cairo_stroke(cr);
    if (look.glasses || look.shades) {
        for (int side : {-1, 1}) {
            // Shades win if a caller sets both flags.
            if (look.shades) {
                c_.roundedRect(side * 9.5 - 7.5, -5, 15, 10, 3.5);
                c_.fillPreserveStroke(Colour::hex(0x15151C), kInk, 1.8);
                cairo_move_to(cr, side * 9.5 - 4, -2.5);
                cairo_line_to(cr, side * 9.5 - 1, -2.5);
                c_.stroke(1.4, {1, 1, 1}, 0.7);
            } else {
                c_.ellipse(side * 9.5, 0, 7.5, 7);
                c_.stroke(1.8, kInk);
            }
        }
        // The lenses' inner edges are at x = -2 and 2, so the bridge overlaps each by half a unit
        // and joins them without a gap.
        cairo_move_to(cr, -2.5, -1);
        cairo_line_to(cr, 2.5, -1);
        c_.stroke(1.8, kInk);
    }
    // Nose.
    cairo_move_to(cr, 0.5, 3);
    cairo_curve_to(cr, -3, 8, -3, 10, 1.5, 10.5);
    c_.stroke(1.8, look.skin.darker(0.35));
    // Mouth.
    const Colour lip = woman ? Colour::hex(0xC8404F) : Colour::hex(0x7A2E2A);
    // Anger overrides the chosen mouth with the shout. The value 3 has no case of its own and
    // falls to the smile, as does any number outside the list.
    switch (look.angry ? 2 : look.mouth) {
        case 0:  // grin with teeth
            cairo_move_to(cr, -9, 15);
            cairo_curve_to(cr, -5, 16.5, 5, 16.5, 9, 15);
            cairo_curve_to(cr, 7, 24, -7, 24, -9, 15);
            cairo_close_path(cr);
            c_.fillPreserveStroke(Colour::hex(0x6B1F22), kInk, 1.8);
            cairo_move_to(cr, -8, 15.8);
            cairo_curve_to(cr, -4, 17, 4, 17, 8, 15.8);
            cairo_line_to(cr, 7.4, 18);
            cairo_curve_to(cr, 3, 19, -3, 19, -7.4, 18);
            cairo_close_path(cr);
            c_.colour({1, 1, 1});
            cairo_fill(cr);
            break;
        case 1:  // smirk
            cairo_move_to(cr, -7, 18);
            cairo_curve_to(cr, -2, 20, 4, 19, 9, 14);
            c_.stroke(2.4, lip);
            break;
        case 2:  // shout
            c_.ellipse(0, 18.5, 6.5, 6.5);
            c_.fillPreserveStroke(Colour::hex(0x5E1A1E), kInk, 1.8);
            c_.ellipse(0, 22, 3.8, 2.4);
            c_.colour(Colour::hex(0xE0606E));
            cairo_fill(cr);
            cairo_rectangle(cr, -4.5, 12.6, 9, 2.6);
            c_.colour({1, 1, 1});
            cairo_fill(cr);
            break;
        default:  // smile
            cairo_move_to(cr, -8, 15);
            cairo_curve_to(cr, -4, 21, 4, 21, 8, 15);
            c_.stroke(2.4, lip);
            break;
    }
    if (look.moustache) {
        cairo_move_to(cr, 0, 12);
        cairo_curve_to(cr, -4, 9.5, -10, 10, -12, 15);
        cairo_curve_to(cr, -8, 13.5, -4, 14.5, 0, 14.2);
        cairo_curve_to(cr, 4, 14.5, 8, 13.5, 12, 15);
        cairo_curve_to(cr, 10, 10, 4, 9.5, 0, 12);
        cairo_close_path(cr);
        c_.fillPreserveStroke(look.hair, kInk, 1.4);
    }
}

// Paints the part of a woman's hair that shows around the head. It has to run before the face,
// which then covers its middle; the bun at y = -33, for instance, is left peeping over the crown.
void FigurePainter::hairBack(const FigureLook& look) const {
    cairo_t* cr = c_.cr();
    if (look.kind != FigureLook::Kind::Woman) return;
    cairo_new_path(cr);
    switch (look.hairStyle) {
        case 0:  // long
            cairo_move_to(cr, -27, -6);
            cairo_curve_to(cr, -36, 20, -34, 44, -26, 58);
            cairo_line_to(cr, 26, 58);
            cairo_curve_to(cr, 34, 44, 36, 20, 27, -6);
            break;
        case 1:  // ponytail to one side
            cairo_move_to(cr, 20, -22);
            cairo_curve_to(cr, 44, -30, 52, 0, 40, 34);
            cairo_curve_to(cr, 36, 20, 34, 4, 24, -4);
            break;
        case 2:  // bun
            c_.ellipse(0, -33, 12, 10);
            break;
        default:  // bob
            cairo_move_to(cr, -28, -8);
            cairo_curve_to(cr, -32, 10, -30, 24, -24, 28);
            cairo_line_to(cr, 24, 28);
            cairo_curve_to(cr, 30, 24, 32, 10, 28, -8);
            break;
    }
    cairo_close_path(cr);
    c_.fillPreserveStroke(look.hair, kInk, kLine);
}

void FigurePainter::hairFront(const FigureLook& look) const {
    cairo_t* cr = c_.cr();
    const Colour& h = look.hair;
    cairo_new_path(cr);
    // Women share one fringe whatever their style, as the back hair makes the difference. The
    // return matters because the style numbers below have other meanings for men.
    if (look.kind == FigureLook::Kind::Woman) {
        cairo_move_to(cr, -26, 4);
        cairo_curve_to(cr, -30, -22, -14, -33, 0, -32);
        cairo_curve_to(cr, 16, -33, 30, -22, 26, 4);
        cairo_curve_to(cr, 22, -8, 16, -14, 8, -16);
        cairo_curve_to(cr, 2, -8, -10, -6, -16, -10);
        cairo_curve_to(cr, -20, -6, -23, -2, -26, 4);
        cairo_close_path(cr);
        c_.fillPreserveStroke(h, kInk, kLine);
        cairo_move_to(cr, -8, -26);
        cairo_curve_to(cr, -2, -28, 6, -27, 12, -24);
        c_.stroke(2, h.lighter(0.35), 0.8);
        return;
    }
    switch (look.hairStyle) {
        case 2:  // bald: a shine
            c_.ellipse(-8, -20, 6, 3.5);
            c_.colour({1, 1, 1}, 0.35);
            cairo_fill(cr);
            return;
        case 3:  // mohawk
            cairo_move_to(cr, -6, -22);
            for (int i = 0; i < 5; ++i) {
                double x = -6 + i * 3;
                // The tips rise towards the middle: -38, -41, -44, -41, -38, with notches at -26
                // between them. The crest takes the scarf's colour instead of the hair's.
                cairo_line_to(cr, x + 1.5, -44 + std::abs(i - 2) * 3);
                cairo_line_to(cr, x + 3, -26);
            }
            cairo_line_to(cr, 9, -24);
            cairo_curve_to(cr, 6, -30, -6, -30, -6, -22);
            cairo_close_path(cr);
            c_.fillPreserveStroke(look.scarfA, kInk, kLine);
            return;
        case 4:  // curly
            for (int i = 0; i < 9; ++i) {
                // Angles from pi to two pi have a negative sine, which is upwards here. The nine
                // curls run from (-24, -4) over the top at (0, -30) to (24, -4).
                double a = kPi + i * kPi / 8;
                c_.ellipse(24 * std::cos(a), -4 + 26 * std::sin(a), 8, 8);
                c_.fillPreserveStroke(h, kInk, 1.8);
            }
            return;
        default: break;
    }
    // Short hair (also the base of spiky).
    cairo_move_to(cr, -26, -2);
    cairo_curve_to(cr, -29, -24, -16, -33, 0, -33);
    cairo_curve_to(cr, 16, -33, 29, -24, 26, -2);
    cairo_line_to(cr, 23, -10);
    cairo_curve_to(cr, 16, -16, 8, -14, 2, -17);
    cairo_curve_to(cr, -6, -14, -16, -17, -23, -9);
    cairo_close_path(cr);
    c_.fillPreserveStroke(h, kInk, kLine);
    // The spikes stand on the short hair already painted. Their bases are 12 wide at a spacing of
    // 10, so neighbours overlap and leave no gap; the tips go -36, -39, -42, -39, -36.
    if (look.hairStyle == 1) {
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i) {
            double x = -20 + i * 10;
            cairo_move_to(cr, x - 6, -28 + std::abs(i - 2) * 2);
            cairo_line_to(cr, x + 1, -42 + std::abs(i - 2) * 3);
            cairo_line_to(cr, x + 6, -28 + std::abs(i - 2) * 2);
            cairo_close_path(cr);
        }
        c_.fillPreserveStroke(h, kInk, kLine);
    }
}

// Runs last in the human head so that it lies over the front hair. The dog and the mascot never
// come through here, so the headwear number has no effect on them.
void FigurePainter::headwear(const FigureLook& look) const {
    cairo_t* cr = c_.cr();
    switch (look.headwear) {
        case 1: {  // cap
            cairo_new_path(cr);
            cairo_move_to(cr, -27, -10);
            // The control points lie at -40, but the curve peaks three quarters of the way there,
            // at -32.5. That is why the button sits at -32.
            cairo_curve_to(cr, -27, -40, 27, -40, 27, -10);
            cairo_close_path(cr);
            c_.fillPreserveStroke(look.shirt, kInk, kLine);
            cairo_move_to(cr, -30, -10);
            cairo_curve_to(cr, -10, -14, 10, -14, 30, -10);
            cairo_curve_to(cr, 20, -2, -20, -2, -30, -10);
            cairo_close_path(cr);
            c_.fillPreserveStroke(look.shirt.darker(0.3), kInk, kLine);
            c_.ellipse(0, -32, 3, 2);
            c_.colour(look.scarfB);
            cairo_fill(cr);
            cairo_move_to(cr, 0, -32);
            cairo_line_to(cr, 0, -12);
            c_.stroke(1.4, kInk, 0.5);
            break;
        }
        case 2: {  // beanie with a pompom
            cairo_new_path(cr);
            cairo_move_to(cr, -26, -12);
            cairo_curve_to(cr, -28, -44, 28, -44, 26, -12);
            cairo_close_path(cr);
            c_.fillPreserveStroke(look.scarfA, kInk, kLine);
            // The cuff spans -17 to -7 and hides the dome's straight lower edge at -12.
            c_.roundedRect(-28, -17, 56, 10, 4);
            c_.fillPreserveStroke(look.scarfB, kInk, kLine);
            c_.ellipse(0, -40, 7, 7);
            c_.fillPreserveStroke(look.scarfB, kInk, kLine);
            break;
        }
        case 3: {  // headband
            c_.roundedRect(-26, -17, 52, 8, 3);
            c_.fillPreserveStroke(look.scarfA, kInk, 2);
            cairo_rectangle(cr, -4, -16.5, 8, 7);
            c_.colour(look.scarfB);
            cairo_fill(cr);
            break;
        }
        default: break;
    }
}

void FigurePainter::dogHead(const FigureLook& look) const {
    cairo_t* cr = c_.cr();
    const Colour dark = look.fur.darker(0.45);
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, side * 25, -6);
        // The turn has the opposite sign on each side, so both ears lean outwards. They are drawn
        // before the head, which covers their inner parts.
        cairo_rotate(cr, side * -0.35);
        c_.ellipse(0, 12, 9, 20);
        c_.fillPreserveStroke(dark, kInk, kLine);
        cairo_restore(cr);
    }
    c_.ellipse(0, 0, 26, 25);
    c_.radial(-8, -10, 3, 34, {{0, look.fur.lighter(0.2)}, {1, look.fur.darker(0.1)}});
    cairo_fill_preserve(cr);
    c_.stroke(kLine, kInk);
    // Patch over one eye.
    c_.ellipse(10, -5, 9, 8);
    // The patch is half transparent to let the fur's shading through, and it comes before the eyes
    // so that the eye on that side stays bright.
    c_.colour(dark, 0.55);
    cairo_fill(cr);
    c_.ellipse(0, 13, 15, 11);
    c_.fillPreserveStroke(look.fur.lighter(0.55), kInk, kLine);
    c_.ellipse(0, 7, 6.5, 4.8);
    c_.colour(Colour::hex(0x18141A));
    cairo_fill(cr);
    c_.ellipse(-1.8, 5.8, 2, 1.2);
    c_.colour({1, 1, 1}, 0.7);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.8);
    c_.colour(kInk);
    cairo_move_to(cr, 0, 11);
    cairo_line_to(cr, 0, 15);
    cairo_move_to(cr, -7, 16);
    cairo_curve_to(cr, -4, 19, -1, 18, 0, 15);
    cairo_curve_to(cr, 1, 18, 4, 19, 7, 16);
    cairo_stroke(cr);
    c_.ellipse(1, 21, 3.6, 4.6);
    c_.fillPreserveStroke(Colour::hex(0xE8707E), kInk, 1.4);
    for (int side : {-1, 1}) {
        c_.ellipse(side * 10, -5, 4.2, 4.6);
        c_.colour(Colour::hex(0x18141A));
        cairo_fill(cr);
        c_.ellipse(side * 10 - 1.2, -6.4, 1.3, 1.3);
        c_.colour({1, 1, 1});
        cairo_fill(cr);
    }
    if (look.angry) {
        cairo_set_line_width(cr, 2.6);
        c_.colour(kInk);
        for (int side : {-1, 1}) {
            cairo_move_to(cr, side * 16, -14);
            cairo_line_to(cr, side * 5, -10);
        }
        cairo_stroke(cr);
    }
}

// Ears first, then head, muzzle and eyes, as for the dog, but here the pupils follow lookX. At 1
// they reach 5.8 from the eye's middle, inside the white's 7.
void FigurePainter::mascotHead(const FigureLook& look) const {
    cairo_t* cr = c_.cr();
    for (int side : {-1, 1}) {
        c_.ellipse(side * 21, -22, 10, 10);
        c_.fillPreserveStroke(look.fur, kInk, kLine);
        c_.ellipse(side * 21, -22, 5.5, 5.5);
        c_.colour(look.fur.lighter(0.5));
        cairo_fill(cr);
    }
    c_.ellipse(0, 0, 28, 27);
    c_.radial(-8, -10, 3, 36, {{0, look.fur.lighter(0.25)}, {1, look.fur.darker(0.12)}});
    cairo_fill_preserve(cr);
    c_.stroke(kLine, kInk);
    c_.ellipse(0, 12, 14, 10.5);
    c_.fillPreserveStroke(look.fur.lighter(0.6), kInk, 1.8);
    c_.ellipse(0, 6.5, 5.5, 4);
    c_.colour(Colour::hex(0x18141A));
    cairo_fill(cr);
    cairo_move_to(cr, -7, 14);
    cairo_curve_to(cr, -3, 19, 3, 19, 7, 14);
    c_.stroke(2, kInk);
    for (int side : {-1, 1}) {
        c_.ellipse(side * 10.5, -5, 7, 7.5);
        c_.fillPreserveStroke({1, 1, 1}, kInk, 1.8);
        c_.ellipse(side * 10.5 + look.lookX * 2, -4, 3.8, 4.2);
        c_.colour(Colour::hex(0x18141A));
        cairo_fill(cr);
        c_.ellipse(side * 10.5 + look.lookX * 2 - 1.2, -5.4, 1.3, 1.3);
        c_.colour({1, 1, 1});
        cairo_fill(cr);
    }
    // The headband comes last and lies over the tops of the eyes, which reach up to -12.5 while
    // the band ends at -10.
    c_.roundedRect(-27, -17, 54, 7, 3);
    c_.fillPreserveStroke(look.scarfA, kInk, 1.8);
}
