/*
 * Draws the highlight marks of one board field and keeps its slots in step with the duel's model.
 * The constructor builds the vector shapes once and hides them; setFrame then switches their
 * visibility and hue, so a change of state draws nothing anew. Slot writes go through place, which
 * sets the view's pointer, the model's slot and the arriving piece's own field index together;
 * vacate, take and clear end there too.
 */
#include "pieces/McField.hpp"

#include "core/CONST.hpp"
#include "pieces/McMini.hpp"

#include <cmath>
#include <vector>

namespace {

// Base colour of the marks (a clear blue); the tinted states rotate its hue.
constexpr uint32_t kMarkBlue = 0x2F8CFF;
constexpr double kRingRadius = 62;
// The outline of the field's board cell (a pointy-top hexagon), drawn where a standing piece
// (130 x 150) leaves it visible: beside the piece and above and below its middle.
constexpr double kCellRadius = 84;

// Strokes with whatever line style the caller has set. Corners start at -90 degrees, straight up
// because y grows downwards, and follow every 60: radius 80 gives (0, -80), then about (69.3,
// -40).
void cellOutline(rt::Graphics& g, double radius) {
    std::vector<rt::Point> corners;
    for (int k = 0; k < 6; ++k) {
        const double a = (60.0 * k - 90.0) * M_PI / 180.0;
        corners.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    g.moveTo(corners[0].x, corners[0].y);
    for (int k = 1; k < 6; ++k) g.lineTo(corners[k].x, corners[k].y);
    g.closePath();
}

std::shared_ptr<rt::Shape> makePlainRing() {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(0);
    g.beginFill(kMarkBlue, 0.12);
    g.drawCircle(0, 0, kRingRadius);
    g.endFill();
    g.lineStyle(4, kMarkBlue, 0.95);
    g.drawCircle(0, 0, kRingRadius);
    // The flat sides of this hexagon lie 79 * 0.866 = 68.4 from the centre; half the stroke brings
    // them to 71.9, just within the cell's own 72.7.
    g.lineStyle(7, kMarkBlue, 0.95);
    cellOutline(g, kCellRadius - 5);
    return s;
}

std::shared_ptr<rt::Shape> makeStrongRing() {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(0);
    g.beginRadialGradient(0, 0, kRingRadius + 6,
                          {{0.0, kMarkBlue, 0.05}, {0.75, kMarkBlue, 0.22}, {1.0, kMarkBlue, 0.45}});
    g.drawCircle(0, 0, kRingRadius + 6);
    g.endFill();
    // Later strokes cover earlier ones, so the wide translucent line comes first as a glow, then
    // the solid one, then the thin white highlight. The hexagon below repeats this order.
    g.lineStyle(12, kMarkBlue, 0.30);
    g.drawCircle(0, 0, kRingRadius);
    g.lineStyle(6, kMarkBlue, 1.0);
    g.drawCircle(0, 0, kRingRadius);
    g.lineStyle(2, 0xFFFFFF, 0.8);
    g.drawCircle(0, 0, kRingRadius - 5);
    g.lineStyle(14, kMarkBlue, 0.35);
    cellOutline(g, kCellRadius - 6);
    g.lineStyle(7, kMarkBlue, 1.0);
    cellOutline(g, kCellRadius - 6);
    g.lineStyle(2, 0xFFFFFF, 0.8);
    cellOutline(g, kCellRadius - 10);
    return s;
}

// A filled centre with four pointers towards it: "put it here".
std::shared_ptr<rt::Shape> makePutMarker() {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(0);
    g.beginFill(kMarkBlue, 0.30);
    g.drawCircle(0, 0, kRingRadius - 8);
    g.endFill();
    for (int k = 0; k < 4; ++k) {
        const double a = k * M_PI / 2;
        const double c = std::cos(a), sn = std::sin(a);
        // Turns a point given along and across the pointer by k quarter turns. The tip lies at 32,
        // the base at 50, so it points inwards; for k = 1 the tip lands on (0, 32).
        auto at = [&](double along, double across) {
            return rt::Point{c * along - sn * across, sn * along + c * across};
        };
        g.beginFill(0xFFFFFF, 0.9);
        g.drawPolygon({at(kRingRadius - 30, 0), at(kRingRadius - 12, -9), at(kRingRadius - 12, 9)});
        g.endFill();
    }
    return s;
}

}  // namespace

McField::McField(Main& m, unsigned i, DuelField& model) : HasMain(&m), index(i), model_(model) {
    setName("field" + std::to_string(i));
    const rt::Point c = CONST::fieldPosition(i);
    setPosition(c.x, c.y);
    setMouseEnabled(false);
    setMouseChildren(false);
    mcFD = makePlainRing();
    mcFD->setName("mcFD");
    mcFC = makeStrongRing();
    mcFC->setName("mcFC");
    mcPut = makePutMarker();
    mcPut->setName("mcPut");
    // Matches the initial state_ "hide", for which setFrame returns early and would hide nothing.
    for (auto* s : {mcFD.get(), mcFC.get(), mcPut.get()}) s->setVisible(false);
    addChild(mcFD);
    addChild(mcFC);
    addChild(mcPut);
}

McField::~McField() = default;

void McField::setFrame(const std::string& frame) {
    if (frame == state_) return;
    auto show = [&](bool fc, bool fd, bool put) {
        mcFC->setVisible(fc);
        mcFD->setVisible(fd);
        mcPut->setVisible(put);
    };
    // "put", "give" and "fight" share mcFD, and their active forms share mcFC, so an untinted
    // state must clear the hue an earlier one left behind.
    auto plain = [](rt::Shape& s) { s.clearColorAdjust(); };
    auto tint = [](rt::Shape& s, double hue, double sat) { s.setColorAdjust(rt::ColorAdjust{hue, sat, 1.0}); };

    if (frame == "hide") {
        show(false, false, false);
    } else if (frame == "active") {
        show(true, false, false);
        plain(*mcFC);
    } else if (frame == "put") {
        show(false, true, false);
        plain(*mcFD);
    } else if (frame == "putActive") {
        show(false, true, true);
        plain(*mcFD);
    } else if (frame == "give") {
        show(false, true, false);
        tint(*mcFD, kGiveHue, 1);
    } else if (frame == "giveActive") {
        show(true, false, false);
        tint(*mcFC, kGiveHue, 1);
    } else if (frame == "fight") {
        show(false, true, false);
        tint(*mcFD, kFightHue, kFightSaturation);
    } else if (frame == "fightActive") {
        show(true, false, false);
        tint(*mcFC, kFightHue, kFightSaturation);
    } else {
        return;
    }
    state_ = frame;
}

// Only an arriving piece is told its field. One that leaves keeps the index in its record until it
// is placed again.
void McField::place(Slot s, const std::shared_ptr<McMini>& p) {
    slotView(s) = p;
    DuelBoard::slotOf(model_, s) = p ? p->piece() : nullptr;
    if (p) p->standOn(this);
}

void McField::vacateIf(const McMini* p) {
    // Compares identity, so a piece that was already replaced here cannot empty the slot of its
    // successor.
    if (p && mini_mc.get() == p) vacate(Slot::Piece);
}

std::shared_ptr<McMini> McField::take(Slot s) {
    // Copied before the slot is emptied, as the slot may hold the last reference.
    std::shared_ptr<McMini> p = slotView(s);
    vacate(s);
    return p;
}

void McField::clear() {
    for (Slot s : {Slot::Piece, Slot::Dung, Slot::Trap}) {
        // take empties the slot in view and model first, so the field no longer holds the piece
        // while it unloads.
        if (auto piece = take(s)) piece->unloadMini();
    }
    setFrame("hide");
}
