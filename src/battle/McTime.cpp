/*
 * Runs a tween that widens a bar from nothing to full and lets its progress drive the rest: each
 * update checks whether the time label is due, and the end calls the battle screen's timeOut().
 * show() cancels the previous run before starting a new one, while pause() and resume() hold and
 * continue the same tween. The idle speed and the action flag live in the duel and carry over from
 * one run to the next. The time label belongs to the own points bar.
 */
#include "battle/McTime.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPoints.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "runtime/NodeTween.hpp"

#include <algorithm>

namespace {
constexpr double kBarH = 4;
}

McTime::McTime(McGame& parent)
    : HasMain(parent.main), parent_mc(&parent), timeDiv(parent.duel().timeDiv),
      _isAnyAction(parent.duel().isAnyAction) {
    setName("time_mc");
    track_ = std::make_shared<rt::Shape>();
    {
        rt::Graphics& g = track_->graphics();
        g.beginFill(0x1A120C, 0.85);
        g.drawRect(0, 0, 768, kBarH);
        g.endFill();
    }
    addChild(track_);
    fg_mc = std::make_shared<rt::Shape>();
    fg_mc->setName("mcFg");
    {
        rt::Graphics& g = fg_mc->graphics();
        g.beginLinearGradient(0, 0, 768, 0,
                              {{0.0, 0x4CD43A, 1.0}, {0.6, 0xF2C23A, 1.0}, {0.8, 0xF28A1E, 1.0}, {1.0, 0xE0301E, 1.0}});
        g.drawRect(0, 0, 768, kBarH);
        g.endFill();
    }
    fg_mc->setScaleX(0.0);
    addChild(fg_mc);
    setMouseEnabled(false);
    setMouseChildren(false);
    setVisible(false);
}

McTime::~McTime() {
    rt::Scheduler& s = main->sched();
    s.unscheduleTarget(this);
    tweenTime.kill();
}

// Idle turns in a row step through 1, 3, 6 and then stay at 6, since any value but 1 leads to 6.
unsigned McTime::nextTimeDiv(unsigned div, bool anyAction) {
    if (anyAction) return 1;
    return div == 1 ? 3 : 6;
}

double McTime::turnLength(unsigned pointsTurn) {
    return Jux::valueEquivalent(pointsTurn, 1, CONST::pointsMax, 0.6 * CONST::roundTime, CONST::roundTime);
}

double McTime::used() const { return fg_mc->scaleX(); }

bool McTime::isLabelShown() const {
    const McPoints* p = parent_mc->points_mc.get();
    return p && p->time_txt->visible();
}

void McTime::setLabel(bool shown) {
    if (McPoints* p = parent_mc->points_mc.get()) p->time_txt->setVisible(shown);
}

void McTime::setIsAnyAction(bool v) {
    _isAnyAction = v;
    // Clearing the flag leaves the speed alone; the next show() is what raises it.
    if (!v) return;
    timeDiv = 1;
    tweenTime.setTimeScale(1.0);
}

void McTime::cancelTimers() {
    rt::Scheduler& s = main->sched();
    s.unschedule(this, kResume);
    s.unschedule(this, kTick);
    tweenTime.kill();
}

void McTime::show(bool isRestart, bool startGame) {
    // With heightMod 0 the bar lies at 1020, with 100 at 1120. A negative value cannot lift it
    // above 1020.
    const int bottom = std::max(1020, 1024 + main->heightMod - 4);
    setY(bottom);
    setVisible(true);
    cancelTimers();
    fg_mc->setScaleX(0.0);
    setLabel(false);

    // The speed depends on the flag left by the last run, so the flag may be cleared only after
    // this line.
    timeDiv = isRestart ? 1 : nextTimeDiv(timeDiv, _isAnyAction);
    _isAnyAction = false;
    const McPoints* own = parent_mc->points_mc.get();
    const double length = startGame ? CONST::roundTime : turnLength(own ? own->pointsTurn : 0);

    rt::Scheduler& s = main->sched();
    tweenTime = rt::tweenOf(s, *fg_mc, length)
                    .scaleX(1.0)
                    .ease(rt::Ease::Linear)
                    .onUpdate([this] { onBar(); })
                    .onComplete([this] { parent_mc->timeOut(); });
    tweenTime.setTimeScale(startGame ? kSetUpSpeed : static_cast<double>(timeDiv));
    bringToFront();
}

// The label itself remembers that the limit was passed, so the ticking is started once and not on
// each update. Without an own points bar the label never counts as shown, and soundTimeOut()
// returns before any sound.
void McTime::onBar() {
    const bool past = used() > kLabelAt;
    if (past && !isLabelShown()) {
        setLabel(true);
        soundTimeOut();
    } else if (!past) {
        setLabel(false);
    }
}

void McTime::soundTimeOut() {
    rt::Scheduler& s = main->sched();
    // Dropping the pending tick first keeps a single chain of ticks. The chain ends at the first
    // tick that finds the label or the battle screen hidden.
    s.unschedule(this, kTick);
    if (!isLabelShown() || !parent_mc->visible()) return;
    main->playSound("timeout");
    s.schedule(this, kTick, 1.0, [this] { soundTimeOut(); });
}

void McTime::hide() {
    cancelTimers();  // a pending resume must not run a hidden bar on to a time-out
    setVisible(false);
    setLabel(false);
}

void McTime::pause() {
    if (!visible()) return;
    // A resume still waiting would otherwise set the bar going again during this pause.
    main->sched().unschedule(this, kResume);
    tweenTime.pause();
    McBtnFinish* f = parent_mc->finish_mc.get();
    if (f && f->visible()) f->setOff();
}

void McTime::resume(double delayTime) {
    if (!visible()) return;
    main->sched().schedule(this, kResume, delayTime, [this] {
        if (!visible()) return;
        tweenTime.resume();
        if (McBtnFinish* f = parent_mc->finish_mc.get()) f->setActive();
    });
}

// timeDiv is still the speed of the run that has just ended. Starting from speed 1, the third idle
// turn in a row runs at 6 and gives up; an action during that run has already put it back to 1.
void McTime::turnTimeOut() {
    if (McBtnFinish* f = parent_mc->finish_mc.get()) f->setInactive();
    if (timeDiv != 6) return;
    if (main->ga) main->ga->click("Give up", "Time");
    if (main->gameConnect) main->gameConnect->saveAction("giveUp");
    if (parent_mc->morale_mc) parent_mc->morale_mc->reduce(99);
}
