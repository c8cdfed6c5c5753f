/*
 * Runs a car across one row of the board while tyre marks appear behind it and the row's fields
 * are hit in turn. drive() starts three things side by side: the timed hits, the crossing tween,
 * whose updates widen the mask over the marks, and the swerving, which reschedules itself. The end
 * of the crossing resumes the turn timer, stops the swerving and fades the marks. Scheduled work
 * hangs on this object, the car or the marks, and stop() clears all three.
 */
#include "battle/McDrunkDriver.hpp"

#include "battle/McGame.hpp"
#include "battle/McTime.hpp"
#include "core/AppXML.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/Sounds.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>

namespace {
constexpr const char* kHit = "hit";
constexpr const char* kSwerve = "swerve";
constexpr double kStageW = 768;
}  // namespace

McDrunkDriver::McDrunkDriver() {
    setName("mcDrunkDriver");
    setMouseEnabled(false);
    setMouseChildren(false);
    mcTires = std::make_shared<rt::Shape>();
    mcTires->setName("mcTires");
    {
        auto& g = mcTires->graphics();
        g.beginFill(0x1A1410, 0.55);
        for (double x = 0; x < kStageW; x += 24) {
            g.drawRect(x, -34, 14, 6);
            g.drawRect(x + 8, 28, 14, 6);
        }
        g.endFill();
    }
    mcMask = std::make_shared<rt::Shape>();
    mcMask->setName("mcMask");
    mcMask->graphics().beginFill(0, 1);
    mcMask->graphics().drawRect(0, -60, 1, 120);  // one unit wide: its width is its x scale
    mcMask->graphics().endFill();
    mcCar = std::make_shared<rt::Shape>();
    mcCar->setName("mcCar");
    {
        auto& g = mcCar->graphics();
        g.lineStyle(3, 0x3A0A0A, 1);
        g.beginFill(0xC8281E, 1);
        g.drawRoundRect(-kCarWidth / 2, -36, kCarWidth, 72, 18);
        g.endFill();
        g.beginFill(0x9AD4F0, 1);
        g.drawRoundRect(10, -28, 34, 56, 8);
        g.endFill();
        g.beginFill(0x111111, 1);
        for (double x : {-50.0, 40.0}) {
            g.drawRect(x, -44, 24, 10);
            g.drawRect(x, 34, 24, 10);
        }
        g.endFill();
    }
    addChild(mcTires);
    addChild(mcMask);
    mcTires->setMask(mcMask.get());
    addChild(mcCar);
    setVisible(false);
}

McDrunkDriver::~McDrunkDriver() { stop(); }

void McDrunkDriver::stop() {
    // Null until the first drive, when there is nothing to cancel. The destructor comes through
    // here too, since the pending callbacks hold a bare this.
    if (!sched_) return;
    rt::Scheduler& s = *sched_;
    for (const void* t : {static_cast<const void*>(this), static_cast<const void*>(mcCar.get()),
                          static_cast<const void*>(mcTires.get())}) {
        s.killTweensOf(t);
        s.unscheduleTarget(t);
    }
}

double McDrunkDriver::lookRandom() {
    McGame* g = main ? main->game_mc.get() : nullptr;
    // Without a battle screen the middle value 0.5 still gives a swerve: 15 down or 15 up.
    return g ? g->looksRandom() : 0.5;
}

// Uncovers the marks from the edge the car came in by to 20 units past its centre, on the side it
// is heading for. From the left with the car at 300 the mask spans 0 to 320; from the right it
// spans 280 to 768. While the car is still outside, the width would be negative, so 0.001 is the
// least.
void McDrunkDriver::setMaskAfterCar() {
    if (fromRight_) {
        const double left = std::max(0.0, mcCar->x() - 20);
        mcMask->setX(left);
        mcMask->setScaleX(std::max(0.001, kStageW - left));
    } else {
        mcMask->setX(0);
        mcMask->setScaleX(std::max(0.001, mcCar->x() + 20));
    }
}

void McDrunkDriver::drive(Main& m, unsigned field, bool fromRight) {
    McGame* g = m.game_mc.get();
    // The checks come before stop(), so a refused call leaves a drive under way as it was.
    if (!isRowStart(field) || !g || field + 3 >= g->fields_array.size()) {
        Jux::traceCS("McDrunkDriver", "drive refused for field", std::to_string(field));
        return;
    }
    // Drops the hits still to come and the end callback of an earlier drive, so only the new one
    // resumes the turn timer.
    stop();
    main = &m;
    sched_ = &m.sched();
    fromRight_ = fromRight;
    rt::Scheduler& s = m.sched();
    setPosition(0, g->fields_array[field]->y());
    setVisible(true);
    if (parent()) bringToFront();
    const double startX = fromRight ? kStageW + kCarWidth : -kCarWidth;
    mcCar->setPosition(startX, -100);
    const double fx = g->fields_array[field]->x();
    mcCar->setRotation(Jux::angle2points(fx, 0, startX, -100) + 90);
    mcTires->setAlpha(1);
    counterY = 0;
    setMaskAfterCar();
    if (m.sounds) m.sounds->audioSound("s", "z14");
    // the four fields, 0.35 s apart, in the order the car reaches them
    for (unsigned k = 0; k < 4; ++k) {
        // For field 4 the order is 4, 5, 6, 7 from the left and 7, 6, 5, 4 from the right. The
        // hits fall at 0.35, 0.7, 1.05 and 1.4 s, all within the 1.5 s crossing.
        const unsigned i = fromRight ? field + 3 - k : field + k;
        s.schedule(this, kHit, kHitStep * (k + 1), [this, i] { hitField(i); });
    }
    // 6. - 7.
    const double endX = fromRight ? -kCarWidth / 2 : kStageW + kCarWidth / 2;
    rt::tweenOf(s, *mcCar, kCrossTime)
        .x(endX)
        .ease(rt::Ease::Linear)
        .onUpdate([this] { setMaskAfterCar(); })
        .onComplete([this, g] {
            rt::Scheduler& s2 = main->sched();
            g->time_mc->resume();
            s2.killTweensOf(mcCar.get());
            // Breaks the chain of swerves, which would otherwise go on rescheduling itself.
            s2.unscheduleTarget(mcCar.get());
            rt::tweenOf(s2, *mcTires, 1.0).alpha(0).ease(rt::Ease::Linear).onComplete([this] { setVisible(false); });
        });
    swerve();
}

// Steers to the other side of the row's middle each time, after a fixed first target of -10. For
// draws from 0 up to but not including 1, the later targets are -11 to -19 or 10 to 20.
void McDrunkDriver::swerve() {
    double target;
    if (counterY == 0)
        target = -10;
    else if (mcCar->y() > 0)
        target = -(11 + std::floor(lookRandom() * 9));
    else
        target = 10 + std::floor(lookRandom() * 11);
    ++counterY;
    const double facing = fromRight_ ? 180 : 0;
    rt::tweenOf(main->sched(), *mcCar, 0.3)
        .y(target)
        .rotation(facing + 0.6 * target)
        .ease(rt::Ease::SineInOut);
    main->sched().schedule(mcCar.get(), kSwerve, 0.3, [this] { swerve(); });
}

// Looks up what stands on the field at the moment of the hit, not at the start of the drive. One
// thing is hit at most: a piece first, then a trap, then dung.
void McDrunkDriver::hitField(unsigned i) {
    McGame* g = main ? main->game_mc.get() : nullptr;
    if (!g || i >= g->fields_array.size()) return;
    McField& f = *g->fields_array[i];
    if (auto p = f.mini_mc) {
        p->updateParams("", 0, "sub", main->appXML ? main->appXML->getCardAttack("z14") : 0);
    } else if (auto trap = f.trap_mc) {
        // out of play at once; its picture shows to both players and fades
        f.vacate(McField::Slot::Trap);
        trap->setAlpha(1);
        if (main->sounds) main->sounds->audioSound("s", "z7");
        // The callback holds its own pointer to the trap, which keeps the picture alive through
        // the fade although the field is already vacated.
        rt::tweenOf(main->sched(), *trap, 1.0).alpha(0).delay(0.1).ease(rt::Ease::Linear).onComplete([trap] {
            trap->unloadMini();
        });
    } else if (auto dung = f.shit_mc) {
        f.vacate(McField::Slot::Dung);
        dung->unloadMini();
    }
}
