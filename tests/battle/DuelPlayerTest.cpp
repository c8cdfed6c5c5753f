// The duel's steps on the screen's clock: the timeline orders its steps exactly as the scheduler
// orders delayed calls and tween ends (equal times included), the player wakes each step at the
// scheduler's time in the scheduler's order among the screen's other work, and hands the steps'
// events to their handlers; the battle screen plays its duel and drops its steps when it closes.
#include "BattleFixture.hpp"

#include "battle/DuelPlayer.hpp"
#include "duel/Duel.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Scheduler.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// One piece of timed work and what it starts when it runs. A negative duration makes a delayed
// call, else the end of a tween of that delay and duration. `screen` work stays the screen's own
// (a scheduled call) where the rest become duel steps.
struct Work {
    std::string name;
    double delay = 0;
    double duration = -1;
    std::vector<Work> then;
    bool screen = false;
};

Work call(std::string n, double d, std::vector<Work> then = {}) { return {std::move(n), d, -1, std::move(then)}; }
Work tweenEnd(std::string n, double d, double dur, std::vector<Work> then = {}) {
    return {std::move(n), d, dur, std::move(then)};
}
Work screen(std::string n, double d) { return {std::move(n), d, -1, {}, true}; }

// "name@time", the time to the last bit so that two sums of the same delays compare unequal when
// they round apart.
std::string at(const std::string& name, double t) {
    char b[64];
    std::snprintf(b, sizeof b, "@%a", t);
    return name + b;
}

using Log = std::vector<std::string>;

// Makes each piece of work through `add`; when it runs, it logs its name at now() and makes what
// it starts.
using Adder = std::function<void(const Work&, std::function<void()> run)>;
void makeAll(const std::vector<Work>& ws, Log& log, const std::function<double()>& now, const Adder& add) {
    for (const Work& w : ws)
        add(w, [&log, &now, &add, w] {
            log.push_back(at(w.name, now()));
            makeAll(w.then, log, now, add);
        });
}

// Everything as the screen runs it today: delayed calls and tweens on the scheduler.
Log onScheduler(double start, const std::vector<Work>& work) {
    rt::VirtualClock clock;
    rt::Scheduler s(clock);
    clock.advance(start);
    Log log;
    std::vector<int> targets(64);
    size_t nextTarget = 0;
    const std::function<double()> now = [&] { return s.now(); };
    const Adder add = [&](const Work& w, std::function<void()> run) {
        if (w.duration < 0)
            s.schedule(&targets[0], "w", w.delay, std::move(run));
        else
            s.tween(&targets[++nextTarget % targets.size()], w.duration).delay(w.delay).onComplete(std::move(run));
    };
    makeAll(work, log, now, add);
    clock.advance(100);
    return log;
}

// The same work as duel steps, run to the end by the model alone.
Log onTimeline(double start, const std::vector<Work>& work) {
    DuelTimeline t;
    t.setNow(start);
    Log log;
    const std::function<double()> now = [&] { return t.now(); };
    const Adder add = [&](const Work& w, std::function<void()> run) {
        if (w.duration < 0)
            t.after(w.delay, std::move(run));
        else
            t.afterTween(w.delay, w.duration, std::move(run));
    };
    makeAll(work, log, now, add);
    t.settle();
    return log;
}

// The same work played on the scheduler: duel steps woken by the player, the screen's own work
// scheduled beside them. A step must find the duel's time equal to the scheduler's.
Log throughPlayer(double start, const std::vector<Work>& work) {
    rt::VirtualClock clock;
    rt::Scheduler s(clock);
    clock.advance(start);
    Duel duel;
    DuelPlayer player(duel, s);
    player.syncTime();
    Log log;
    int screenTarget = 0;
    const std::function<double()> now = [&] { return s.now(); };
    const Adder add = [&](const Work& w, std::function<void()> run) {
        if (w.screen) {
            s.schedule(&screenTarget, "w", w.delay, std::move(run));
            return;
        }
        auto step = [&, run = std::move(run)] {
            if (duel.timeline().now() != s.now()) log.push_back(at("duel off", duel.timeline().now()));
            run();
        };
        if (w.duration < 0)
            duel.timeline().after(w.delay, step);
        else
            duel.timeline().afterTween(w.delay, w.duration, step);
    };
    makeAll(work, log, now, add);
    clock.advanceFrames(100);
    if (duel.isResolving()) log.push_back("steps left");
    return log;
}

struct OrderCase {
    const char* what;
    double start;
    std::vector<Work> work;
};

const std::vector<OrderCase>& orderCases() {
    static const std::vector<OrderCase> cases = {
        {"equal delays in making order", 0, {call("a", 0.4), call("b", 0.4), call("c", 0.4)}},
        {"a tween end equal to a call", 0, {tweenEnd("t", 0.1, 0.3), call("c", 0.4), tweenEnd("u", 0, 0.4)}},
        // 0.1 + 0.2 is not 0.3: the tween end comes after the call
        {"delay plus duration rounds as one sum", 0, {tweenEnd("t", 0.1, 0.2), call("c", 0.3)}},
        {"a later start rounds the sum once", 1.7,
         {tweenEnd("t", 0.1, 0.2), call("c", 0.3, {call("cc", 0)}), call("p", 0.1, {call("pc", 0.2)})}},
        {"nested steps count from their parent's due", 0.35,
         {call("a", 0.4, {call("a1", 0.15, {call("a2", 0.15)}), tweenEnd("a3", 0.2, 0.1)}),
          call("b", 0.7), tweenEnd("c", 0.5, 0.2)}},
        {"no delay, negative delay, empty tween", 2.0,
         {call("neg", -1), tweenEnd("empty", 0, 0), call("zero", 0), tweenEnd("late", -0.5, 0.25)}},
        {"a step made at a time others wait for joins after them", 0,
         {call("a", 1.0, {call("a0", 0)}), call("b", 1.0), call("c", 1.0, {call("c0", 0)})}},
        {"an explosion's timing", 0.025,
         {call("boom", 1.0), call("blast", 1.7, {call("b1", 0.15, {call("b2", 0.15)})}), call("gone", 2.0),
          tweenEnd("fade", 1.7, 0.3)}},
    };
    return cases;
}

}  // namespace

TEST(DuelTimelineOrder, StepsRunAtTheTimesAndInTheOrderOfTheScreensScheduler) {
    for (const OrderCase& c : orderCases()) {
        const Log expected = onScheduler(c.start, c.work);
        EXPECT_EQ(onTimeline(c.start, c.work), expected) << c.what;
        EXPECT_EQ(throughPlayer(c.start, c.work), expected) << c.what;
    }
}

TEST(DuelTimelineOrder, StepsKeepTheirPlaceAmongTheScreensOwnWorkAtEqualTimes) {
    // The screen's own calls made between steps due at the same time run between them, as they did
    // when the steps were the screen's calls themselves.
    const std::vector<OrderCase> cases = {
        {"a call made between two steps", 0, {call("s1", 0.5), screen("v", 0.5), call("s2", 0.5)}},
        {"made between, the first step due earlier", 0,
         {call("early", 0.2), call("s1", 0.5), screen("v", 0.5), call("s2", 0.5)}},
        {"calls around a step made by a step", 0.3,
         {screen("v0", 0.6), call("p", 0.2, {call("c", 0.4)}), screen("v1", 0.6), tweenEnd("t", 0.5, 0.1)}},
    };
    for (const OrderCase& c : cases) {
        std::vector<Work> asToday = c.work;
        for (Work& w : asToday) w.screen = false;
        EXPECT_EQ(throughPlayer(c.start, c.work), onScheduler(c.start, asToday)) << c.what;
    }
}

namespace {

struct PlayerFixture : ::testing::Test {
    rt::VirtualClock clock;
    rt::Scheduler sched{clock};
    Duel duel;
    DuelPlayer player{duel, sched};
    std::vector<std::string> seen;

    void stepAt(double delay, DuelEvents::What what) {
        player.syncTime();
        duel.timeline().after(delay, [this, what] { duel.emit(what); });
    }
};

}  // namespace

TEST_F(PlayerFixture, EventsReachTheHandlersOfTheirKindInOrderAtTheirTime) {
    player.on<DuelEvents::Hit>([&](const DuelEvent& e, const DuelEvents::Hit& h) {
        seen.push_back(at("hit" + std::to_string(h.amount), e.at));
        EXPECT_EQ(e.at, sched.now());
    });
    player.on<DuelEvents::Hit>([&](const DuelEvent&, const DuelEvents::Hit&) { seen.push_back("second"); });
    player.on<DuelEvents::Died>([&](const DuelEvent& e, const DuelEvents::Died&) {
        seen.push_back(at("died", e.at));
        // an event handed over from a handler waits for those already in line
        player.play({DuelEvent{e.at, DuelEvents::Notice{"late"}}});
    });
    player.on<DuelEvents::Notice>([&](const DuelEvent&, const DuelEvents::Notice& n) { seen.push_back(n.key); });
    clock.advance(0.5);
    stepAt(0.4, DuelEvents::Hit{nullptr, 2});
    player.syncTime();
    duel.timeline().after(0.7, [this] {
        duel.emit(DuelEvents::Died{});
        duel.emit(DuelEvents::Notice{"after"});
        duel.emit(DuelEvents::Voice{1});  // a kind nobody handles
    });
    clock.advanceFrames(0.5);
    EXPECT_EQ(seen, (std::vector<std::string>{at("hit2", 0.5 + 0.4), "second"}));
    clock.advanceFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{at("hit2", 0.5 + 0.4), "second", at("died", 0.5 + 0.7), "after",
                                              "late"}));
    EXPECT_FALSE(duel.isResolving());
}

TEST_F(PlayerFixture, StoppingDropsTheWakesAndTheDuelGoesOnAfterwards) {
    player.on<DuelEvents::Voice>(
        [&](const DuelEvent& e, const DuelEvents::Voice& v) { seen.push_back(at(std::to_string(v.nr), e.at)); });
    stepAt(1, DuelEvents::Voice{1});
    stepAt(2, DuelEvents::Voice{2});
    clock.advance(1.5);
    duel.end();
    player.stop();
    EXPECT_EQ(sched.pendingCalls(), 0u);
    clock.advance(1);
    // a new duel on the same screen: its steps run, the old wakes are gone
    duel.begin();
    stepAt(0.25, DuelEvents::Voice{3});
    clock.advance(1);
    EXPECT_EQ(seen, (std::vector<std::string>{at("1", 1), at("3", 2.5 + 0.25)}));
}

TEST_F(PlayerFixture, BusyWhileAPictureAnEventStartedRuns) {
    player.on<DuelEvents::Died>([&](const DuelEvent&, const DuelEvents::Died&) { player.busyUntil(sched.now() + 2.1); });
    stepAt(0.4, DuelEvents::Died{});
    EXPECT_FALSE(player.busy());
    clock.advanceFrames(0.5);
    EXPECT_TRUE(player.busy());
    player.busyUntil(sched.now() + 0.1);  // a shorter picture does not cut the longer one short
    clock.advanceFrames(1.9);
    EXPECT_TRUE(player.busy());
    clock.advanceFrames(0.2);
    EXPECT_FALSE(player.busy());
    player.busyUntil(sched.now() + 5);
    player.stop();
    EXPECT_FALSE(player.busy());
}

TEST(BattleDuelPlayer, TheBattleScreenPlaysItsDuelAndDropsItsStepsWhenItCloses) {
    kvtest::BattleClient b;
    b.toPlay();
    McGame& g = b.game();
    std::vector<std::string> seen;
    g.duelPlayer().on<DuelEvents::Notice>(
        [&](const DuelEvent&, const DuelEvents::Notice& n) { seen.push_back(n.key); });
    g.duelPlayer().syncTime();
    g.duel().timeline().after(0.5, [&] { g.duel().emit(DuelEvents::Notice{"first"}); });
    g.duel().timeline().after(3, [&] { g.duel().emit(DuelEvents::Notice{"after close"}); });
    b.advance(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
    g.hide();
    EXPECT_FALSE(g.duel().isResolving());
    b.advance(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
}

TEST_F(PlayerFixture, AnEventShownAtOnceReachesItsHandlersWhileAnotherHandlerRuns) {
    player.on<DuelEvents::Died>([&](const DuelEvent&, const DuelEvents::Died&) {
        seen.push_back("died");
        duel.emit(DuelEvents::Notice{"shown"});
        duel.show();  // waits for the running handler
        duel.reportStats(std::make_shared<DuelPiece>(), 1, 2);  // does not
        seen.push_back("died handled");
    });
    player.on<DuelEvents::Notice>([&](const DuelEvent&, const DuelEvents::Notice& n) { seen.push_back(n.key); });
    player.on<DuelEvents::StatsChanged>([&](const DuelEvent&, const DuelEvents::StatsChanged& s) {
        seen.push_back("stats from " + std::to_string(s.attackBefore) + "/" + std::to_string(s.healthBefore));
    });
    player.apply([&] { duel.emit(DuelEvents::Died{}); });
    EXPECT_EQ(seen, (std::vector<std::string>{"died", "stats from 1/2", "died handled", "shown"}));
}
