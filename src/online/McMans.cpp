/*
 * Runs an endless carousel of five figures over five slots. show() picks a random starting step,
 * and step() then places the figures, advances nr, glides them to their next slots and schedules
 * itself again. The whole arrangement follows from nr through slotOf(). hide() breaks the chain by
 * removing the pending step.
 */
#include "online/McMans.hpp"

#include "core/Jux.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"

#include <string>

namespace {

// One waiting player: a round head over shoulders, each figure in its own scarf colour.
std::shared_ptr<rt::Clip> figure(int i) {
    static constexpr uint32_t scarf[5] = {0xd9a441, 0x8c2f2f, 0x3f6f9e, 0x4f8a3c, 0x7a4f9e};
    auto c = std::make_shared<rt::Clip>();
    c->setName("b" + std::to_string(i + 1));
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(3, 0x0d0a08, 0.9);
    g.beginFill(0x2a211a, 1);
    // The body stands on y 0, so figures scaled to 0.6 keep the same ground line as the one at
    // full size.
    g.drawRoundRect(-58, -120, 116, 120, 46);
    g.endFill();
    g.beginFill(0xe8c9a0, 1);
    g.drawCircle(0, -158, 38);
    g.endFill();
    g.lineStyle(0);
    g.beginFill(scarf[i], 1);
    g.drawRoundRect(-50, -124, 100, 22, 10);
    g.drawRect(16, -110, 18, 52);
    g.endFill();
    c->addChild(s);
    return c;
}

}  // namespace

McMans::McMans(rt::Scheduler& sched, Jux& jux) : sched_(sched), jux_(jux) {
    setName("mcMans");
    for (int i = 0; i < 5; ++i) {
        figures[i] = figure(i);
        addChild(figures[i]);
    }
    setVisible(false);
}

McMans::~McMans() { sched_.unscheduleTarget(this); }

// The added 5 keeps the unsigned difference from going below zero. Figure 0 at step 1 gives (0 + 5
// - 1) % 5 = 4, the crossing from the first slot to the last.
unsigned McMans::slotOf(unsigned figureIndex, unsigned step) { return (figureIndex + 5 - step % 5) % 5; }

void McMans::show() {
    nr = static_cast<unsigned>(jux_.randRange(0, 4));
    sched_.unschedule(this, kStep);
    step(true);
    setScale(0);
    rt::tweenOf(sched_, *this, 0.6).scale(1).ease(rt::Ease::SineOut);
}

void McMans::hide() {
    setVisible(false);
    sched_.unschedule(this, kStep);
}

void McMans::step(bool withDelay) {
    // Sets the exact slots before gliding on, so an unfinished glide leaves no lasting offset.
    for (unsigned i = 0; i < 5; ++i) {
        const unsigned s = slotOf(i, nr);
        figures[i]->setX(kSlotX[s]);
        figures[i]->setScale(kSlotScale[s]);
    }
    nr = (nr + 1) % 5;
    for (unsigned i = 0; i < 5; ++i) {
        const unsigned s = slotOf(i, nr);
        auto t = rt::tweenOf(sched_, *figures[i], kGlide).x(kSlotX[s]).scale(kSlotScale[s]).ease(rt::Ease::SineInOut);
        if (withDelay) t.delay(kGlideDelay);
    }
    // The wait outlasts the glide by 0.2 s in both cases: 0.5 + 0.8 against 1.5, and 0.8 against
    // 1.0.
    sched_.schedule(this, kStep, withDelay ? 1.5 : 1.0, [this] { step(false); });
}
