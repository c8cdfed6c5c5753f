/*
 * Builds a round badge with one weapon picture per frame, and turns a weapon id into the frame to
 * show. Glyph functions draw each weapon around the origin, mostly upright and then tilted through
 * turn; medallion paints the disc and calls the glyph chosen by number. The constructor fills the
 * frames once, so showing another weapon later is only a change of frame. The order of kGlyphs
 * ties ids, frames and pictures together.
 */
#include "pieces/WeaponBadge.hpp"

#include "runtime/Shape.hpp"

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr uint32_t kSteel = 0xE8EEF4, kWood = 0xB9793F, kDark = 0x1B222B, kGold = 0xE0A93B;

using Pts = std::vector<rt::Point>;

// Points drawn upright (tip towards -y), turned by `deg` clockwise around the origin.
Pts turn(const Pts& pts, double deg) {
    // With y growing downwards, this rotation runs clockwise: at 45 degrees an upright tip at (0,
    // -14) lands near (9.9, -9.9), the upper right.
    const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    Pts out;
    out.reserve(pts.size());
    for (auto p : pts) out.push_back({p.x * c - p.y * s, p.x * s + p.y * c});
    return out;
}

// Sets its own outline and closes its fill, so calls can follow one another; later pieces cover
// earlier ones. Parts of one weapon must share the same angle or they come apart.
void poly(rt::Graphics& g, const Pts& pts, uint32_t fill, double deg = 45) {
    g.lineStyle(1.5, kDark, 1);
    g.beginFill(fill, 1);
    g.drawPolygon(turn(pts, deg));
    g.endFill();
}

void rect(rt::Graphics& g, double x, double y, double w, double h, uint32_t fill, double deg = 45) {
    poly(g, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, fill, deg);
}

void stick(rt::Graphics& g) {
    poly(g, {{-2.2, -14}, {2.2, -14}, {3, 14}, {-3, 14}}, kWood);
    rect(g, -3.2, 6, 6.4, 3, 0x6B4424);
}
void throwingKnife(rt::Graphics& g) {
    poly(g, {{0, -14}, {3, -2}, {3, 3}, {-3, 3}, {-3, -2}}, kSteel);
    rect(g, -1.5, 3, 3, 7, kDark);
    // Circles take no angle, so only the centre is turned: (0, 12) moves to about (-8.5, 8.5), the
    // end of the tilted handle.
    const auto ring = turn({{0, 12}}, 45)[0];
    g.lineStyle(2, kSteel, 1);
    g.drawCircle(ring.x, ring.y, 2.5);
}
void knuckles(rt::Graphics& g) {
    g.lineStyle(1.5, kDark, 1);
    g.beginFill(kGold, 1);
    g.drawRoundRect(-12, -1, 24, 9, 4);
    g.endFill();
    for (int k = 0; k < 4; ++k) {
        g.lineStyle(2.5, kGold, 1);
        // Drawn without tilt, unlike the blades; the four rings stand at x = -9, -3, 3 and 9.
        g.drawCircle(-9 + k * 6, -5, 3.2);
    }
}
void baton(rt::Graphics& g) {
    poly(g, {{-3.5, -14}, {3.5, -14}, {3.5, 6}, {-3.5, 6}}, 0x3A3F46);
    rect(g, -4.5, 6, 9, 8, kDark);
}
void chain(rt::Graphics& g) {
    for (int k = 0; k < 3; ++k) {
        // Only the link centres follow the tilted axis; the ellipses stay upright. Neighbours are
        // about 6.4 apart both ways, less than their 9 by 12 size, so they overlap.
        const auto c = turn({{0, -9.0 + k * 9}}, 45)[0];
        g.lineStyle(3, kSteel, 1);
        g.drawEllipse(c.x - 4.5, c.y - 6, 9, 12);
    }
}
void knife(rt::Graphics& g) {
    poly(g, {{0, -14}, {4, -3}, {4, 2}, {-3, 2}, {-3, -6}}, kSteel);
    rect(g, -3.5, 2, 7, 11, kWood);
}
void penknife(rt::Graphics& g) {
    poly(g, {{0, -10}, {3, -2}, {3, 1}, {-2.5, 1}, {-2.5, -4}}, kSteel);
    poly(g, {{-3.5, 1}, {3.5, 1}, {4, 12}, {-4, 12}}, 0xC8322B);
    g.lineStyle(0);
    g.beginFill(0xFFFFFF, 1);
    const auto c = turn({{0, 6.5}}, 45)[0];
    g.drawCircle(c.x, c.y, 1.6);
    g.endFill();
}
void bat(rt::Graphics& g) { poly(g, {{-4.5, -15}, {4.5, -15}, {5, -10}, {1.6, 13}, {2.4, 15}, {-2.4, 15}, {-1.6, 13}, {-5, -10}}, 0xD9A45F); }
void bottle(rt::Graphics& g) {
    poly(g, {{-2.5, -14}, {2.5, -14}, {2.5, -7}, {6, -3}, {6, 14}, {-6, 14}, {-6, -3}, {-2.5, -7}}, 0x3E9E52, 15);
    rect(g, -6, 1, 12, 6, 0xF2E3B3, 15);
}
void machete(rt::Graphics& g) {
    poly(g, {{-1, -15}, {6, -11}, {5, 5}, {-3, 5}, {-3, -9}}, kSteel);
    rect(g, -3.5, 5, 6.5, 10, kDark);
}
void axe(rt::Graphics& g) {
    // The haft goes first so that the head overlaps it.
    rect(g, -1.8, -12, 3.6, 26, kWood, 30);
    poly(g, {{1.8, -12}, {11, -15}, {13, -7}, {11, 1}, {1.8, -3}}, kSteel, 30);
}
void shield(rt::Graphics& g) {
    poly(g, {{0, -14}, {11, -9}, {10, 3}, {0, 14}, {-10, 3}, {-11, -9}}, 0x6D8DB3, 0);
    poly(g, {{0, -9}, {6, -6}, {5.5, 2}, {0, 8}, {-5.5, 2}, {-6, -6}}, kSteel, 0);
}
void muzzle(rt::Graphics& g) {
    g.lineStyle(2.5, kSteel, 1);
    g.drawEllipse(-11, -8, 22, 18);
    g.moveTo(0, -8);
    g.lineTo(0, 10);
    g.moveTo(-11, 1);
    g.lineTo(11, 1);
    g.lineStyle(2, kWood, 1);
    g.moveTo(-11, -4);
    g.lineTo(-14, -12);
    g.moveTo(11, -4);
    g.lineTo(14, -12);
}
void flare(rt::Graphics& g) {
    rect(g, -3, -4, 6, 18, 0xD8262B);
    poly(g, {{0, -16}, {5, -7}, {2.5, -3}, {-2.5, -3}, {-5, -7}}, 0xFFC21A);
    poly(g, {{0, -11}, {2.5, -6}, {0, -4}, {-2.5, -6}}, 0xFFF5C0);
}

// Entry 0 is w1, entry 1 is w2 and so on, so reordering changes which picture an id gets. Keep one
// entry per weapon up to kWeapons: calling an empty entry throws.
const std::function<void(rt::Graphics&)> kGlyphs[WeaponBadge::kWeapons] = {
    stick, throwingKnife, knuckles, baton, chain, knife, penknife, bat, bottle, machete, axe, shield, muzzle, flare};

std::shared_ptr<rt::Shape> medallion(int n) {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(0);
    g.beginFill(0x000000, 0.35);
    g.drawCircle(1.5, 2, WeaponBadge::kRadius);
    g.endFill();
    g.lineStyle(3, kGold, 1);
    g.beginRadialGradient(-5, -6, WeaponBadge::kRadius * 1.4, {{0, 0x4A5A6B, 1}, {1, 0x1D252E, 1}});
    g.drawCircle(0, 0, WeaponBadge::kRadius);
    g.endFill();
    // The glyph shares the disc's graphics and so inherits the thick gold line; a glyph must set
    // its own line style before it draws.
    kGlyphs[n - 1](g);
    s->setName("w" + std::to_string(n));
    return s;
}

}  // namespace

// kNone is both the number of frames and the resting frame, so a new badge shows that one until
// the owner picks a weapon.
WeaponBadge::WeaponBadge() : rt::Clip(kNone) {
    setMouseEnabled(false);
    setMouseChildren(false);
    for (int n = 1; n <= kWeapons; ++n) addToFrame(n, medallion(n));
    gotoAndStop(kNone);
}

// Accepts a w followed by digits only: w12 gives 12, while w, w0, w1a and the empty id give kNone.
int WeaponBadge::frameOf(const std::string& sIdWeapon) {
    if (sIdWeapon.size() < 2 || sIdWeapon[0] != 'w') return kNone;
    int n = 0;
    for (size_t i = 1; i < sIdWeapon.size(); ++i) {
        if (sIdWeapon[i] < '0' || sIdWeapon[i] > '9') return kNone;
        n = n * 10 + (sIdWeapon[i] - '0');
        // Checked after each digit, so a long run of digits stops here before n can overflow.
        if (n > kWeapons) return kNone;
    }
    return n >= 1 ? n : kNone;
}
