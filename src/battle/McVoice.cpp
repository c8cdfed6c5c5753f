/*
 * Shows a megaphone that slides in from the left and, when pressed, hides itself and opens the
 * voice picker. show(true) also sends out two wave marks, turns the megaphone grey and has presses
 * ignored until the unlock. The movements are tweens, which stopAnimations() ends; the unlock is a
 * scheduled call under kUnlock and outlasts hide().
 */
#include "battle/McVoice.hpp"

#include "battle/McGame.hpp"
#include "battle/McVoices.hpp"
#include "core/CONST.hpp"
#include "core/Main.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

namespace {

void drawMegaphone(rt::Graphics& g, uint32_t body) {
    g.beginFill(body);
    g.lineStyle(3, 0x2B2B2B);
    g.drawPolygon({{80, -12}, {130, -38}, {130, 38}, {80, 12}});
    g.endFill();
    g.beginFill(0x2B2B2B);
    g.drawRect(66, -14, 16, 28);
    g.drawRect(84, 12, 8, 22);
    g.endFill();
}

// The arc runs from top to bottom and bulges to the right by half of its control point's offset:
// 5.4 for a radius of 18, 9 for 30.
std::shared_ptr<rt::Shape> wave(double r) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().lineStyle(4, 0xFFFFFF);
    s->graphics().moveTo(0, -r);
    s->graphics().curveTo(r * 0.6, 0, 0, r);
    s->setMouseEnabled(false);
    s->setVisible(false);
    return s;
}

}  // namespace

McVoice::McVoice(McGame& parent) : game(parent) {
    setName("voice_mc");
    if (game.main) sched_ = &game.main->sched();
    mcMegafon = std::make_shared<rt::Clip>(2);
    mcMegafon->setName("mcMegafon");
    for (int f = 1; f <= 2; ++f) {
        auto art = std::make_shared<rt::Shape>();
        drawMegaphone(art->graphics(), f == 1 ? 0xF2C230 : 0x8C8C8C);
        mcMegafon->addToFrame(f, art);
    }
    // Presses go to the clip itself, whichever frame's artwork is showing.
    mcMegafon->setMouseChildren(false);
    addChild(mcMegafon);
    t1 = wave(18);
    t1->setName("t1");
    t2 = wave(30);
    t2->setName("t2");
    addChild(t1);
    addChild(t2);
    setY(kY);
    setVisible(false);
    mcMegafon->on(rt::EventType::MouseDown, [this](rt::Event&) { pressed(); });
}

// The planned unlock holds this, so it must not run once the button is gone.
McVoice::~McVoice() {
    if (sched_) sched_->unscheduleTarget(this);
}

void McVoice::stopAnimations() {
    rt::Scheduler& s = game.main->sched();
    for (rt::DisplayObject* d : {static_cast<rt::DisplayObject*>(this), static_cast<rt::DisplayObject*>(mcMegafon.get()),
                                 static_cast<rt::DisplayObject*>(t1.get()), static_cast<rt::DisplayObject*>(t2.get())})
        s.killTweensOf(d);
}

void McVoice::show(bool isAnim) {
    rt::Scheduler& s = game.main->sched();
    stopAnimations();
    setVisible(true);
    bringToFront();
    setX(kFromX);
    rt::tweenOf(s, *this, 0.4).x(kX).ease(rt::Ease::QuadOut);
    // A plain show() leaves the lock and the look as they are.
    if (!isAnim) return;
    mcMegafon->gotoAndStop(2);
    double r = 0;
    // The first wave travels from 136 to 162, the second to 188. Both start to appear at 0.25
    // seconds and to fade at 0.95, so the fade and the movement end together at 1.25.
    for (auto* t : {t1.get(), t2.get()}) {
        r += 1;
        t->setPosition(136, 0);
        t->setAlpha(0);
        t->setVisible(true);
        rt::tweenOf(s, *t, 1.0).x(136 + 26 * r).delay(0.25);
        rt::tweenOf(s, *t, 0.3).alpha(1).delay(0.25);
        rt::tweenOf(s, *t, 0.3).alpha(0).delay(0.95).onComplete([t] { t->setVisible(false); });
    }
    isDisable = true;
    useHandCursor = false;
    // Another message during the lock starts the wait over; the earlier unlock would otherwise end
    // it too soon.
    s.unschedule(this, kUnlock);
    s.schedule(this, kUnlock, CONST::voiceEnable, [this] {
        isDisable = false;
        mcMegafon->gotoAndStop(1);
        useHandCursor = true;
    });
}

void McVoice::hide() {
    stopAnimations();
    t1->setVisible(false);
    t2->setVisible(false);
    isDisable = false;  // a planned unlock still runs and puts the look back
    setVisible(false);
}

void McVoice::pressed() {
    if (isDisable) return;
    Main& m = *game.main;
    setVisible(false);
    if (m.voices_mc) m.voices_mc->show();
    m.playSound("btn1");
}
