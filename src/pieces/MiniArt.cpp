/*
 * Draws the parts of a card piece as vector shapes, in coordinates whose origin is the card's
 * centre, except for the gravestone, which starts at its top edge. Small helpers supply stars,
 * shaded discs and centred labels, and the builders combine them into new shapes or clips that the
 * caller owns and attaches. Variants sit on numbered frames, so a caller picks a look by going to
 * a frame, while parts common to the frames are added as plain children. Nothing is cached or
 * shared between the returned objects, and child order decides what covers what.
 */
#include "pieces/MiniArt.hpp"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kInk = 0x14181E;
constexpr char kFont[] = "DejaVu Sans";

using Pts = std::vector<rt::Point>;

// Walks clockwise from straight up, switching between the outer and inner radius, so a star has
// twice as many points as spikes. With 12 spikes that gives 24 points, 15 degrees apart. turnDeg
// rotates the whole star.
Pts starPoints(int spikes, double outer, double inner, double turnDeg = 0) {
    Pts p;
    for (int k = 0; k < spikes * 2; ++k) {
        const double r = (k % 2 == 0) ? outer : inner;
        const double a = (turnDeg + k * 180.0 / spikes) * M_PI / 180;
        // Sine goes to x and minus cosine to y because y grows downwards; angle 0 then points up.
        p.push_back({r * std::sin(a), -r * std::cos(a)});
    }
    return p;
}

// The text is centred across boxW by its format, so a caller centres it on a point by placing the
// box half its width to the left. The label starts at the default position.
std::shared_ptr<rt::TextField> label(const std::string& name, const std::string& text, double size, uint32_t colour,
                                     double boxW, bool bold = true) {
    auto t = rt::TextField::make(name,
                                 rt::TextFormat{}.withFont(kFont).withSize(size).withBold(bold).withColor(colour)
                                     .withAlign(rt::TextAlign::Center),
                                 boxW, size * 1.5);
    t->setText(text);
    return t;
}

void disc(rt::Graphics& g, double cx, double cy, double r, uint32_t light, uint32_t dark, uint32_t rim) {
    // The outline is switched off first, or the shadow would get a rim in whatever line style was
    // last in use.
    g.lineStyle(0);
    g.beginFill(0x000000, 0.35);
    g.drawCircle(cx + 1.5, cy + 2, r);
    g.endFill();
    g.lineStyle(2.5, rim, 1);
    // The light spot sits up and to the left, about 0.46 r from the centre. The far edge is thus
    // 1.46 r away from it, and the 1.5 r gradient still covers the whole disc.
    g.beginRadialGradient(cx - r * 0.3, cy - r * 0.35, r * 1.5, {{0, light, 1}, {1, dark, 1}});
    g.drawCircle(cx, cy, r);
    g.endFill();
}

// Upright counterpart of disc: the same shadow offset and rim, but stretched from top to bottom
// and shaded downwards.
void pill(rt::Graphics& g, double cx, double top, double bottom, double r, uint32_t light, uint32_t dark,
          uint32_t rim) {
    g.lineStyle(0);
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(cx - r + 1.5, top + 2, 2 * r, bottom - top, r);
    g.endFill();
    g.lineStyle(2.5, rim, 1);
    g.beginLinearGradient(cx, top, cx, bottom, {{0, light, 1}, {1, dark, 1}});
    g.drawRoundRect(cx - r, top, 2 * r, bottom - top, r);
    g.endFill();
}

}  // namespace

// Levels outside 1 to 7 get a neutral grey instead of failing.
uint32_t MiniArt::levelColour(unsigned level) {
    switch (level) {
        case 1: return 0x9C6B3C;  // bronze
        case 2: return 0xA9B4BF;  // silver
        case 3: return 0xE2B22E;  // gold
        case 4: return 0x3A8EE6;  // sapphire
        case 5: return 0xB04BE0;  // amethyst
        case 6: return 0x6F7C89;  // steel: weapons
        case 7: return 0x2FB36A;  // emerald: special cards
        default: return 0x777777;
    }
}

// Horizontally the box width is used, since the format already centres the text inside it;
// vertically the measured text height is used, as the box is taller than the text. Set the text
// before calling this. Rounding keeps the field on whole units: a 46 wide box centred on -40
// starts at -63.
void MiniArt::centreText(rt::TextField& t, double cx, double cy) {
    t.setPosition(std::round(cx - t.boxWidth() / 2), std::round(cy - t.textHeight() / 2));
}

std::shared_ptr<rt::Shape> MiniArt::mask() {
    auto s = std::make_shared<rt::Shape>();
    s->setName("mcMask");
    auto& g = s->graphics();
    g.beginFill(0xFFFFFF, 1);
    // The backdrop, virus tint, lock shade and paging tile use this same rectangle, so changing
    // the window constants moves them together.
    g.drawRoundRect(kWinX, kWinY, kWinW, kWinH, kWinR);
    g.endFill();
    return s;
}

std::shared_ptr<rt::Shape> MiniArt::portraitBackdrop() {
    auto s = std::make_shared<rt::Shape>();
    s->setName("mcBackdrop");
    auto& g = s->graphics();
    g.beginLinearGradient(0, kWinY, 0, kWinY + kWinH, {{0, 0x56606B, 1}, {1, 0x262C33, 1}});
    g.drawRoundRect(kWinX, kWinY, kWinW, kWinH, kWinR);
    g.endFill();
    // a plain figure, so a missing portrait still reads as a card
    g.beginFill(0x7E8893, 1);
    // The head ends at y = -2 and the body starts at 2 and ends at 62, which keeps the figure
    // inside the window, whose lower edge is at 67.
    g.drawCircle(0, -22, 20);
    g.drawEllipse(-34, 2, 68, 60);
    g.endFill();
    return s;
}

std::shared_ptr<rt::Shape> MiniArt::virus() {
    auto s = std::make_shared<rt::Shape>();
    s->setName("mcVirus");
    auto& g = s->graphics();
    g.beginFill(0x5BE34A, 0.28);
    g.drawRoundRect(kWinX, kWinY, kWinW, kWinH, kWinR);
    g.endFill();
    const rt::Point germs[] = {{-32, -38}, {30, -8}, {-18, 18}, {24, -46}};
    // Radii matched to germs by index; a new germ needs an entry in both arrays and a higher loop
    // bound.
    const double sizes[] = {9, 7, 6, 5};
    for (int k = 0; k < 4; ++k) {
        const auto c = germs[k];
        const double r = sizes[k];
        g.lineStyle(2, 0x1F7A1A, 0.9);
        for (int j = 0; j < 8; ++j) {
            const double a = j * M_PI / 4;
            // Eight short spikes, 45 degrees apart, run from the germ's rim to 4 units beyond it.
            // The largest germ reaches 13 from its centre at x = -32, so it stops at -45, inside
            // the window.
            g.moveTo(c.x + r * std::cos(a), c.y + r * std::sin(a));
            g.lineTo(c.x + (r + 4) * std::cos(a), c.y + (r + 4) * std::sin(a));
        }
        g.lineStyle(1.5, 0x1F7A1A, 1);
        g.beginFill(0x8CF06E, 0.95);
        g.drawCircle(c.x, c.y, r);
        g.endFill();
    }
    return s;
}

// Frame numbers equal card levels, so the owner can go straight to the frame of its level. Levels
// 6 and 7 differ by colour alone and carry no gems.
std::shared_ptr<rt::Clip> MiniArt::levelFrame() {
    auto c = std::make_shared<rt::Clip>(7);
    c->setName("mcP");
    for (unsigned lv = 1; lv <= 7; ++lv) {
        auto s = std::make_shared<rt::Shape>();
        auto& g = s->graphics();
        const uint32_t col = levelColour(lv);
        g.lineStyle(9, col, 1);
        // The stroke is 9 thick and centred on this path, so its inner edge falls at -61.5 + 4.5 =
        // -57 and -71.5 + 4.5 = -67, exactly on the portrait window.
        g.drawRoundRect(-61.5, -71.5, 123, 143, 15);
        g.lineStyle(1.5, 0xFFFFFF, 0.55);
        g.drawRoundRect(-65 + 2.5, -75 + 2.5, 125, 145, 17);
        g.lineStyle(2, kInk, 0.8);
        g.drawRoundRect(kWinX, kWinY, kWinW, kWinH, kWinR);
        if (lv <= 5) {  // one gem per character level on the top edge
            // Centres the row of gems on x = 0. For level 3, x0 is -11 and the gems stand at -11,
            // 0 and 11.
            const double step = 11, x0 = -step * (lv - 1) / 2.0;
            for (unsigned k = 0; k < lv; ++k) {
                g.lineStyle(1.5, kInk, 1);
                g.beginFill(0xFFF1B8, 1);
                g.drawPolygon({{x0 + k * step, -76}, {x0 + k * step + 4, -71.5}, {x0 + k * step, -67}, {x0 + k * step - 4, -71.5}});
                g.endFill();
            }
        }
        c->addToFrame(static_cast<int>(lv), s);
    }
    return c;
}

// Frame 1 has a round attack box for one number. Frame 2 has a tall one, from y = 22 to 74, with
// room for two numbers centred at 40 and 62. The health disc is the same on both, so switching
// frames doesn't move it.
std::shared_ptr<rt::Clip> MiniArt::statBackground() {
    auto c = std::make_shared<rt::Clip>(2);
    c->setName("mcBgs");
    for (int fr = 1; fr <= 2; ++fr) {
        auto s = std::make_shared<rt::Shape>();
        auto& g = s->graphics();
        if (fr == 1)
            disc(g, kAttackX, kStatY, 18, 0xD8432F, 0x7A1308, 0xFFE3A0);
        else
            pill(g, kAttackX, kAttackUpY - 18, kModAttackY + 12, 18, 0xD8432F, 0x7A1308, 0xFFE3A0);
        disc(g, kHealthX, kStatY, 18, 0x35B559, 0x11542A, 0xFFE3A0);
        c->addToFrame(fr, s);
    }
    return c;
}

// Returned empty and unplaced: the owner sets the number and then centres it. At 46 wide, fields
// centred on -40 and 40 don't overlap.
std::shared_ptr<rt::TextField> MiniArt::statText(const std::string& name, double size) {
    return label(name, "", size, 0xFFFFFF, 46);
}

std::shared_ptr<rt::Clip> MiniArt::border() {
    auto c = std::make_shared<rt::Clip>();
    c->setName("mcBorder");
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(2, kInk, 1);
    g.drawRoundRect(-64, -74, 128, 148, 17);
    c->addChild(s);
    // A separate named child, so the edge line can be reached without touching the outline.
    auto right = std::make_shared<rt::Shape>();
    right->setName("mcRight");
    auto& r = right->graphics();
    r.lineStyle(3, 0x000000, 0.35);
    r.moveTo(63, -60);
    r.lineTo(63, 60);
    c->addChild(right);
    return c;
}

std::shared_ptr<rt::Shape> MiniArt::clover() {
    auto s = std::make_shared<rt::Shape>();
    s->setName("mcLucky");
    auto& g = s->graphics();
    g.lineStyle(3, 0x1E6B1E, 1);
    // The stem is drawn before the leaves, which then cover its upper end.
    g.moveTo(0, 2);
    g.curveTo(3, 12, 8, 16);
    for (int k = 0; k < 4; ++k) {
        const double a = k * M_PI / 2 + M_PI / 4;
        // Leaf centres lie on the diagonals at a distance equal to the leaf radius, so the four
        // circles meet at the origin, where the pale dot drawn last hides the joint.
        const double cx = 6.5 * std::cos(a), cy = 6.5 * std::sin(a);
        g.lineStyle(1.5, 0x0F4A12, 1);
        g.beginFill(0x3FCB3F, 1);
        g.drawCircle(cx, cy, 6.5);
        g.endFill();
    }
    g.lineStyle(0);
    g.beginFill(0xC9FFB8, 1);
    g.drawCircle(0, 0, 2);
    g.endFill();
    return s;
}

std::shared_ptr<rt::Clip> MiniArt::instigator() {
    auto c = std::make_shared<rt::Clip>(2);
    c->setName("mcProvocateur");
    auto ribbon = std::make_shared<rt::Shape>();
    auto& g = ribbon->graphics();
    g.lineStyle(0);
    g.beginFill(0x6B0F0F, 1);
    // The ribbon's tails come before the band so that the band overlaps their inner ends.
    g.drawPolygon({{-64, -64}, {-54, -64}, {-54, -46}, {-64, -50}});
    g.drawPolygon({{64, -64}, {54, -64}, {54, -46}, {64, -50}});
    g.endFill();
    g.lineStyle(1.5, 0xFFD27A, 1);
    g.beginLinearGradient(0, -66, 0, -44, {{0, 0xE23B2E, 1}, {1, 0x9E1A12, 1}});
    g.drawRoundRect(-57, -67, 114, 21, 6);
    g.endFill();
    c->addChild(ribbon);
    const char* words[] = {"PROWOKATOR", "INSTIGATOR"};
    for (int fr = 1; fr <= 2; ++fr) {
        auto t = label("label_txt", words[fr - 1], 11.5, 0xFFFFFF, 112);
        t->setLetterSpacing(0.5);
        // The box is 112 wide, hence -56. The band runs from -67 to -46, so its middle is -56.5.
        t->setPosition(-56, -56.5 - t->textHeight() / 2);
        c->addToFrame(fr, t);
    }
    return c;
}

// Left unnamed because one drawing serves several numbered marks; the caller names each copy. The
// origin is the middle of the mark, which is 14 high.
std::shared_ptr<rt::Shape> MiniArt::throwMark(bool bottle) {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(1.2, kInk, 1);
    if (bottle) {
        g.beginFill(0x4CC25F, 1);
        g.drawPolygon({{-1.3, -7}, {1.3, -7}, {1.3, -3.5}, {3.2, -1.5}, {3.2, 7}, {-3.2, 7}, {-3.2, -1.5}, {-1.3, -3.5}});
    } else {
        g.beginFill(0xF4F7FA, 1);
        g.drawPolygon({{0, -7}, {2.6, -1}, {2.6, 3}, {1.2, 3}, {1.2, 7}, {-1.2, 7}, {-1.2, 3}, {-2.6, 3}, {-2.6, -1}});
    }
    g.endFill();
    return s;
}

std::shared_ptr<rt::Shape> MiniArt::pagingArrow(bool next) {
    auto s = std::make_shared<rt::Shape>();
    s->setName(next ? "mcNext" : "mcPrev");
    auto& g = s->graphics();
    // Mirrors the arrow's x coordinates: the tip is at 34 for next and at -34 for previous, while
    // the background stays as it is.
    const double d = next ? 1 : -1;
    g.beginLinearGradient(0, kWinY, 0, kWinY + kWinH, {{0, 0x3B4652, 1}, {1, 0x1A2027, 1}});
    g.drawRoundRect(kWinX, kWinY, kWinW, kWinH, kWinR);
    g.endFill();
    g.lineStyle(3, 0x7A4E08, 1);
    g.beginLinearGradient(0, -34, 0, 34, {{0, 0xFFE08A, 1}, {1, 0xE09A1E, 1}});
    g.drawPolygon({{-26 * d, -14}, {2 * d, -14}, {2 * d, -36}, {34 * d, 0}, {2 * d, 36}, {2 * d, 14}, {-26 * d, 14}});
    g.endFill();
    return s;
}

std::shared_ptr<rt::Shape> MiniArt::smoke() {
    auto s = std::make_shared<rt::Shape>();
    s->setName("mcSmoke");
    auto& g = s->graphics();
    // Drawn in this order, so later puffs overlap earlier ones, and the joint and its glowing end
    // come out on top.
    const struct { double x, y, r; } puffs[] = {
        {-16, -34, 17}, {6, -48, 20}, {28, -32, 15}, {-30, -56, 12}, {22, -64, 13}};
    for (auto p : puffs) {
        g.lineStyle(2, 0x8A8F96, 0.7);
        g.beginRadialGradient(p.x - p.r * 0.3, p.y - p.r * 0.3, p.r * 1.3,
                              {{0, 0xFFFFFF, 0.95}, {0.7, 0xE4E6E9, 0.85}, {1, 0xC9CDD2, 0.8}});
        g.drawCircle(p.x, p.y, p.r);
        g.endFill();
    }
    g.lineStyle(0);
    // the joint
    g.lineStyle(1, 0x6B5A3A, 1);
    g.beginFill(0xF7F0DC, 1);
    g.drawPolygon({{-34, 8}, {-4, -6}, {-2, -2}, {-32, 12}});
    g.endFill();
    g.lineStyle(0);
    g.beginFill(0xFF7A1A, 1);
    g.drawCircle(-3.5, -4, 2.8);
    g.endFill();
    return s;
}

std::shared_ptr<rt::Clip> MiniArt::gravestone() {
    auto c = std::make_shared<rt::Clip>();
    c->setName("mcRip");
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    const double w = 88, h = 132, x0 = -w / 2;
    g.lineStyle(3, 0x2D3136, 1);
    g.beginLinearGradient(x0, 0, x0 + w, 0, {{0, 0xA5ABB1, 1}, {0.5, 0xD5D9DD, 1}, {1, 0x8A9096, 1}});
    g.moveTo(x0, h);
    g.lineTo(x0, 40);
    // Two mirrored curves form the rounded top, meeting at (0, 4); the straight sides run down to
    // y = 132 and closePath adds the base.
    g.cubicTo(x0, 8, x0 + w * 0.2, 4, 0, 4);
    g.cubicTo(x0 + w * 0.8, 4, x0 + w, 8, x0 + w, 40);
    g.lineTo(x0 + w, h);
    g.closePath();
    g.endFill();
    g.lineStyle(2, 0x6C7278, 0.8);
    g.moveTo(-6, 64);
    g.lineTo(2, 80);
    g.lineTo(-2, 96);
    c->addChild(s);
    auto t = label("rip_txt", "RIP", 24, 0x3A3F45, 80);
    t->setPosition(-40, 44 - t->textHeight() / 2);
    c->addChild(t);
    return c;
}

// Covers the full card with rounded corners, not just the portrait window, and uses centred card
// coordinates, unlike the gravestone itself.
std::shared_ptr<rt::Shape> MiniArt::gravestoneMask() {
    auto s = std::make_shared<rt::Shape>();
    s->setName("mcRipMask");
    auto& g = s->graphics();
    g.beginFill(0xFFFFFF, 1);
    g.drawRoundRect(kLeft, kTop, kWidth, kHeight, 16);
    g.endFill();
    return s;
}

std::shared_ptr<rt::Clip> MiniArt::hitMarker() {
    auto c = std::make_shared<rt::Clip>(4);
    c->setName("mcHit");
    const struct { int spikes; uint32_t outer, inner; double turn; } looks[] = {
        {12, 0xFF3B1F, 0xFFD23A, 0}, {9, 0xE8162B, 0xFF9A3A, 10}, {14, 0xFF7A00, 0xFFF06A, 5}, {10, 0xC9001F, 0xFF5B4A, 18}};
    for (int fr = 1; fr <= 4; ++fr) {
        const auto& lk = looks[fr - 1];
        auto s = std::make_shared<rt::Shape>();
        auto& g = s->graphics();
        g.lineStyle(3, 0x3A0000, 1);
        g.beginFill(lk.outer, 1);
        g.drawPolygon(starPoints(lk.spikes, 46, 30, lk.turn));
        g.endFill();
        g.lineStyle(0);
        g.beginFill(lk.inner, 1);
        // The inner star is turned by half the angle between a spike and a notch, 7.5 degrees for
        // 12 spikes. There the outer star's edge is about 36 from the centre, so tips of 34 stay
        // inside; pointing at a notch, which is only 30 out, they would stick out.
        g.drawPolygon(starPoints(lk.spikes, 34, 24, lk.turn + 90.0 / lk.spikes));
        g.endFill();
        c->addToFrame(fr, s);
    }
    // One text field serves the four looks, so a number survives a change of frame. It starts
    // empty at the origin; the owner fills and centres it.
    auto t = label("hit_txt", "", 30, 0xFFFFFF, 90);
    c->addChild(t);
    // Keeps the marker from catching clicks meant for what lies under it.
    c->setMouseEnabled(false);
    c->setMouseChildren(false);
    return c;
}

std::shared_ptr<rt::Clip> MiniArt::copiesBadge() {
    auto c = std::make_shared<rt::Clip>(2);
    c->setName("mcCounter");
    auto s = std::make_shared<rt::Shape>();
    disc(s->graphics(), 0, 0, 15, 0x4ED2FF, 0x0F5C8C, 0xFFFFFF);
    c->addChild(s);
    for (int fr = 1; fr <= 2; ++fr) {
        // The frame number is the number of copies: frame 1 reads x1 and frame 2 reads x2. There
        // is no frame for zero, so the owner has to hide the badge then.
        auto t = label("count_txt", "x" + std::to_string(fr), 14, 0xFFFFFF, 40);
        t->setPosition(-20, -t->textHeight() / 2);
        c->addToFrame(fr, t);
    }
    return c;
}

std::shared_ptr<rt::Clip> MiniArt::costBadge() {
    auto c = std::make_shared<rt::Clip>();
    c->setName("mcPoints");
    auto s = std::make_shared<rt::Shape>();
    disc(s->graphics(), 0, 0, 17, 0x5AA8FF, 0x123E8C, 0xFFE3A0);
    c->addChild(s);
    // Starts empty at the origin; the owner sets the cost and then centres the field on the disc.
    c->addChild(label("points_txt", "", 19, 0xFFFFFF, 40));
    return c;
}

std::shared_ptr<rt::Shape> MiniArt::lock() {
    auto s = std::make_shared<rt::Shape>();
    s->setName("mcLock");
    auto& g = s->graphics();
    g.beginFill(0x000000, 0.45);
    g.drawRoundRect(kWinX, kWinY, kWinW, kWinH, kWinR);
    g.endFill();
    g.lineStyle(7, 0xC9CED4, 1);
    // The shackle is an open, unfilled stroke ending at y = -4. The body, drawn afterwards from y
    // = -6, covers both ends.
    g.moveTo(-14, -4);
    g.lineTo(-14, -16);
    g.cubicTo(-14, -36, 14, -36, 14, -16);
    g.lineTo(14, -4);
    g.lineStyle(2.5, 0x3A2A05, 1);
    g.beginLinearGradient(0, -6, 0, 30, {{0, 0xFFD75E, 1}, {1, 0xC28A12, 1}});
    g.drawRoundRect(-24, -6, 48, 36, 7);
    g.endFill();
    g.lineStyle(0);
    g.beginFill(0x3A2A05, 1);
    g.drawCircle(0, 8, 5);
    g.drawRect(-2, 8, 4, 12);
    g.endFill();
    return s;
}

// Three layers from large to small, each painted over the last. The outer spikes reach 95 from the
// centre, so the burst spills past the card's edges, which are 65 and 75 away.
std::shared_ptr<rt::Shape> MiniArt::boom() {
    auto s = std::make_shared<rt::Shape>();
    s->setName("mcBoom");
    auto& g = s->graphics();
    g.lineStyle(0);
    g.beginFill(0xFF5A00, 0.95);
    g.drawPolygon(starPoints(16, 95, 60, 0));
    g.endFill();
    g.beginFill(0xFFB21F, 1);
    g.drawPolygon(starPoints(12, 68, 44, 8));
    g.endFill();
    g.beginRadialGradient(0, 0, 44, {{0, 0xFFFFFF, 1}, {1, 0xFFE45C, 1}});
    g.drawCircle(0, 0, 42);
    g.endFill();
    return s;
}

// n counts from 1 and must not be lower, since the index (n - 1) % 6 would turn negative. Above 6
// the looks repeat: 7 gives the first shape and colour again, but under the name ali7.
std::shared_ptr<rt::Shape> MiniArt::fragment(int n) {
    auto s = std::make_shared<rt::Shape>();
    s->setName("ali" + std::to_string(n));
    auto& g = s->graphics();
    static const Pts shapes[6] = {
        {{-8, -6}, {9, -9}, {6, 7}, {-5, 9}},
        {{-10, 0}, {2, -10}, {10, 4}, {0, 8}},
        {{-6, -10}, {8, -4}, {4, 10}, {-9, 3}},
        {{-9, -4}, {5, -8}, {9, 2}, {-2, 9}, {-8, 6}},
        {{-7, -8}, {7, -8}, {10, 6}, {-10, 5}},
        {{0, -11}, {9, 0}, {0, 9}, {-8, 1}},
    };
    const uint32_t cols[6] = {0x6B4F2A, 0x8C7A66, 0x4A4A4A, 0x9E5B2E, 0x5C6670, 0x7D3A1A};
    g.lineStyle(1.5, kInk, 1);
    g.beginFill(cols[(n - 1) % 6], 1);
    g.drawPolygon(shapes[(n - 1) % 6]);
    g.endFill();
    return s;
}
