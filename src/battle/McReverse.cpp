/*
 * Draws a card back from plain shapes and wraps it in a clip that can be put on its screen and
 * taken off again. The sizes follow from the width and height given, so the same drawing serves
 * cards of different sizes. Construction only remembers the screen; addToParent() is what puts the
 * card on it.
 */
#include "battle/McReverse.hpp"

#include <algorithm>

void McReverse::drawBack(rt::Graphics& g, double w, double h) {
    // The lower limits keep small cards readable: a width of 120 gives a corner radius of 9.6,
    // while below a width of 50 it stays at 4.
    const double x = -w / 2, y = -h / 2, r = std::max(4.0, w * 0.08);
    g.beginFill(0x000000, 0.3);
    g.drawRoundRect(x + 2, y + 3, w, h, r);
    g.endFill();
    g.lineStyle(std::max(1.5, w * 0.025), 0xF2E6C8, 1.0);
    g.beginLinearGradient(0, y, 0, y + h, {{0.0, 0x8B1E2D, 1.0}, {1.0, 0x4A0E16, 1.0}});
    g.drawRoundRect(x, y, w, h, r);
    g.endFill();
    // inner frame and a diamond lattice
    const double m = w * 0.1;
    g.lineStyle(std::max(1.0, w * 0.012), 0xE8A33C, 0.9);
    g.drawRoundRect(x + m, y + m, w - 2 * m, h - 2 * m, r * 0.6);
    // a lattice of small diamonds inside the frame
    const double cell = w * 0.16, half = cell * 0.32;
    g.lineStyle(0);
    g.beginFill(0xE8A33C, 0.28);
    // At 120 by 174 a cell is 19.2, which gives four columns and seven rows. A diamond reaches
    // 0.32 of a cell from its centre, less than half, so neighbours do not touch.
    for (double cy = y + m + cell * 0.75; cy < y + h - m - cell * 0.5; cy += cell)
        for (double cx = x + m + cell * 0.75; cx < x + w - m - cell * 0.5; cx += cell)
            g.drawPolygon({{cx, cy - half}, {cx + half, cy}, {cx, cy + half}, {cx - half, cy}});
    g.endFill();
    g.lineStyle(0);
    // the emblem in the middle
    const double e = w * 0.2;
    g.beginFill(0xE8A33C, 1.0);
    g.drawPolygon({{0, -e * 1.3}, {e, 0}, {0, e * 1.3}, {-e, 0}});
    g.endFill();
    g.beginFill(0x5A1010, 1.0);
    g.drawCircle(0, 0, e * 0.45);
    g.endFill();
}

McReverse::McReverse(rt::DisplayObject& parent) : parent_mc(&parent) {
    setName("mcReverse");
    auto art = std::make_shared<rt::Shape>();
    drawBack(art->graphics(), kWidth, kHeight);
    addChild(art);
    setPosition(kStartX, kStartY);
    setMouseEnabled(false);
    setMouseChildren(false);
}

// shared_from_this() needs a shared_ptr that already owns the card, so this cannot be done in the
// constructor.
void McReverse::addToParent() {
    parent_mc->addChild(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()));
}

// A second call, or one after the card has moved to another parent, does nothing.
void McReverse::hide() {
    if (parent() && parent() == parent_mc) parent_mc->removeChild(this);
}
