#include "pieces/McField.hpp"

#include "core/CONST.hpp"
#include "pieces/McMini.hpp"

#include <cmath>

namespace {

// Base colour of the marks (a clear blue); the tinted states rotate its hue.
constexpr uint32_t kMarkBlue = 0x2F8CFF;
constexpr double kRingRadius = 62;

std::shared_ptr<rt::Shape> makePlainRing() {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(0);
    g.beginFill(kMarkBlue, 0.12);
    g.drawCircle(0, 0, kRingRadius);
    g.endFill();
    g.lineStyle(4, kMarkBlue, 0.95);
    g.drawCircle(0, 0, kRingRadius);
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
    g.lineStyle(12, kMarkBlue, 0.30);
    g.drawCircle(0, 0, kRingRadius);
    g.lineStyle(6, kMarkBlue, 1.0);
    g.drawCircle(0, 0, kRingRadius);
    g.lineStyle(2, 0xFFFFFF, 0.8);
    g.drawCircle(0, 0, kRingRadius - 5);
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

McField::McField(Main& m, unsigned i) : HasMain(&m), index(i) {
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

void McField::clear() {
    for (auto* slot : {&mini_mc, &shit_mc, &trap_mc}) {
        if (auto piece = std::move(*slot)) {
            slot->reset();
            piece->unloadMini();
        }
    }
    setFrame("hide");
}
