/*
 * Runs tweens on a virtual clock and checks values, callbacks and due times at chosen moments. A
 * tween is built by chaining properties, delay and callbacks onto tween(); its values then move
 * only when the clock is advanced, and one long advance still handles starts, ends and delayed
 * calls at their own times, in order. Tests that loop over cases give each case its own clock and
 * scheduler, so no tween or elapsed time leaks into the next. Many times are binary fractions such
 * as 0.25, which lets sums of them be compared exactly.
 */
#include "SchedulerTestSupport.hpp"

#include <cmath>
#include <memory>

using Log = std::vector<std::string>;
using rt::Ease;

namespace {
// Only the addresses are used. The two hold the same value but are separate objects, so they count
// as different targets.
const int kT = 0, kU = 0;
const void* const tgt = &kT;
const void* const other = &kU;
} // namespace

class Tweens : public SchedFixture {
protected:
    // The getter and setter made by Value::to point back at the Value, so it must stay in place as
    // long as a tween may still read or write it.
    Value x, y, z;
    int updates = 0;
    int completes = 0;
};

TEST_F(Tweens, LinearValuesReadStartOnFirstAdvanceAndEndExactly) {
    x.v = 5.0;
    sched.tween(tgt, 1.0).prop(x.to("x", 105.0)).onUpdate([&] { ++updates; }).onComplete([&] {
        ++completes;
        EXPECT_EQ(x.v, 105.0);  // after the last update
    });
    x.v = 10.0;  // set before the tween starts: the start value is read later
    EXPECT_EQ(sched.runningTweens(), 1u);
    EXPECT_TRUE(sched.isTweening(tgt));
    clock.advance(0.25);
    // 10 + 95 * 0.25 = 33.75. A start value read at creation would give 5 + 100 * 0.25 = 30.
    EXPECT_DOUBLE_EQ(x.v, 33.75);
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(x.v, 57.5);
    EXPECT_EQ(completes, 0);
    // Goes to 1.25, past the end at 1.0, and must still give one update with the exact target, not
    // an overshoot.
    clock.advance(0.75);
    EXPECT_EQ(x.v, 105.0);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(sched.isTweening(tgt));
    EXPECT_EQ(sched.runningTweens(), 0u);
    clock.advance(1.0);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 1);
}

TEST_F(Tweens, EveryEaseEndsOnTheExactValueAndCompletesOnce) {
    for (int i = 0; i <= static_cast<int>(Ease::BounceInOut); ++i) {
        SCOPED_TRACE(i);
        rt::VirtualClock vc;
        rt::Scheduler s(vc);
        Value v{0.7};  // 0.7 + (0.1 - 0.7) * 1.0 is not 0.1 in doubles: the end must be set as given
        int done = 0;
        double lastSeen = -1.0;
        s.tween(tgt, 0.3)
            .prop(v.to("v", 0.1))
            .ease(static_cast<Ease>(i))
            .onUpdate([&] { lastSeen = v.v; })
            .onComplete([&] { ++done; });
        // Six frames, half of the duration. The check after it allows a small error because
        // neither 0.15 nor 1/40 is exact in binary.
        vc.advanceFrames(0.15, 1.0 / 40.0);
        EXPECT_NEAR(v.v, 0.7 - 0.6 * rt::applyEase(static_cast<Ease>(i), 0.5), 1e-9);
        vc.advanceFrames(0.3, 1.0 / 40.0);
        EXPECT_EQ(v.v, 0.1);
        // The last onUpdate must already see the exact end value, so it has to be written before
        // the callback runs.
        EXPECT_EQ(lastSeen, 0.1);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(Tweens, DelayedStartReadsValuesWhenItStarts) {
    // A call due when the tween starts, made first, runs first; one made later runs after the start.
    sched.schedule(tgt, "before", 0.5, [&] { x.v = 20.0; });
    // At 0.5 the order is: "before" writes 20, the tween reads 20 as its start, "after" writes
    // 1000. That last write is lost, because the tween computes its value from the stored start
    // and not from the current one.
    sched.tween(tgt, 1.0).prop(x.to("x", 120.0)).delay(0.5);
    sched.schedule(tgt, "after", 0.5, [&] { x.v = 1000.0; });
    sched.schedule(tgt, "probe", 1.0, [&] {
        EXPECT_DOUBLE_EQ(x.v, 70.0);  // from 20, half way, although the advance goes to 2.0 at once
        note("probe");
    });
    clock.advance(0.25);
    EXPECT_EQ(x.v, 0.0);
    // One step from 0.25 to 2.0 crosses the start, the probe and the end. The log shows 1 because
    // the scheduler's time stops at each call's due time on the way.
    clock.advance(1.75);
    EXPECT_EQ(log, (Log{"probe@1"}));
    EXPECT_EQ(x.v, 120.0);
}

TEST_F(Tweens, ZeroDurationCompletesAtTheNextAdvance) {
    struct Case {
        double delay;
        double firstAdvance;
        bool doneAfterFirst;
    };
    const Case cases[] = {{0.0, 0.0, true}, {0.5, 0.25, false}, {0.5, 0.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        rt::VirtualClock vc;
        rt::Scheduler s(vc);
        Value v{1.0};
        int ups = 0, done = 0;
        s.tween(tgt, 0.0).prop(v.to("v", 9.0)).delay(c.delay).onUpdate([&] { ++ups; }).onComplete([&] {
            ++done;
            // The completion sees the time it was due, not where the advance ends: in the second
            // case the clock goes from 0.25 to 1.25, yet now() is 0.5 here.
            EXPECT_EQ(s.now(), c.delay);
        });
        // Even without a delay, making the tween must not touch the value; that waits for an
        // advance, for which a step of 0.0 is enough.
        EXPECT_EQ(v.v, 1.0);
        EXPECT_EQ(done, 0);
        vc.advance(c.firstAdvance);
        EXPECT_EQ(done, c.doneAfterFirst ? 1 : 0);
        vc.advance(1.0);
        EXPECT_EQ(v.v, 9.0);
        EXPECT_EQ(ups, 1);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(Tweens, NewPropertyReplacesItOnOtherTweensOfTheTarget) {
    int doneOnlyX = 0, doneXY = 0, doneOther = 0, doneNew = 0;
    Value ox;
    auto onlyX = sched.tween(tgt, 1.0).prop(x.to("x", 100.0)).onComplete([&] { ++doneOnlyX; }).handle();
    auto xy = sched.tween(tgt, 1.0).prop(x.to("x", 100.0)).prop(y.to("y", 100.0)).onComplete([&] { ++doneXY; }).handle();
    // Has the same property name as the tweens above, so it shows that replacement goes by target
    // and name together.
    sched.tween(other, 1.0).prop(ox.to("x", 100.0)).onComplete([&] { ++doneOther; });  // another target
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(x.v, 50.0);
    // Has no delay, so it replaces at once: the handles below are checked before the clock moves
    // again.
    sched.tween(tgt, 1.0).prop(x.to("x", -50.0)).onComplete([&] { ++doneNew; });
    EXPECT_FALSE(onlyX.active());  // lost its only property
    EXPECT_TRUE(xy.active());      // keeps y
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(x.v, 25.0);  // from 50 towards -50, a quarter of the way
    EXPECT_DOUBLE_EQ(y.v, 75.0);
    clock.advance(0.25);
    EXPECT_EQ(y.v, 100.0);
    // 50 - 100 * 0.5 = 0. Had an old tween still been writing, x would be 100 at this moment.
    EXPECT_DOUBLE_EQ(x.v, 0.0);  // the replaced tweens no longer drive x
    EXPECT_EQ(doneXY, 1);
    EXPECT_EQ(doneOther, 1);
    EXPECT_EQ(ox.v, 100.0);
    clock.advance(1.0);
    EXPECT_EQ(x.v, -50.0);
    EXPECT_EQ(doneNew, 1);
    // A tween that loses its last property ends without its completion being called, while the one
    // that kept y completes on time.
    EXPECT_EQ(doneOnlyX, 0);
}

// A delayed tween replaces when it starts, against the tweens started by then; one still waiting
// is left alone by a later tween and takes over in its turn.
TEST(TweenReplacement, DelayedTweensReplaceWhenTheyStart) {
    struct Step {
        double delay, duration, to;
    };
    struct Probe {
        // Absolute time, so the probes of a case must be listed in rising order.
        double at, value;
    };
    struct Case {
        const char* what;
        double startValue;
        std::vector<Step> tweens;  // all made at time 0, in this order
        std::vector<Probe> probes;
        std::vector<int> completed;  // per tween
    };
    // In the second case x first moves 100 in 0.2 s, so it is at 50 when the way back starts at
    // 0.5; from there it needs 0.1 s to reach 25, and the cut-off first tween never completes. In
    // the third, the waiting tween starts at 2.0 from the 8 left by the other: 8 + 92 * 0.5 = 54.
    const Case cases[] = {
        {"fade in after 0.25 s, fade out from 0.95 s",
         0.0,
         {{0.25, 0.3, 1.0}, {0.95, 0.3, 0.0}},
         {{0.1, 0.0}, {0.4, 0.5}, {0.55, 1.0}, {0.9, 1.0}, {1.1, 0.5}, {1.25, 0.0}},
         {1, 1}},
        {"move away at 0.4 s and back at 0.5 s",
         0.0,
         {{0.4, 0.2, 100.0}, {0.5, 0.2, 0.0}},
         {{0.45, 25.0}, {0.5, 50.0}, {0.6, 25.0}, {0.7, 0.0}, {2.0, 0.0}},
         {0, 1}},
        {"a waiting tween outlives a later one without delay",
         0.0,
         {{2.0, 1.0, 100.0}, {0.0, 0.5, 8.0}},
         {{0.25, 4.0}, {1.0, 8.0}, {2.5, 54.0}, {3.0, 100.0}},
         {1, 1}},
        {"a tween without delay replaces a running one at once",
         10.0,
         {{0.0, 1.0, 20.0}, {0.0, 1.0, 0.0}},
         {{0.5, 5.0}, {1.0, 0.0}},
         {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::VirtualClock clock;
        rt::Scheduler sched(clock);
        Value a;
        a.v = c.startValue;
        std::vector<int> done(c.tweens.size(), 0);
        // The completion takes i by value, since the loop has moved on by the time it runs.
        for (size_t i = 0; i < c.tweens.size(); ++i)
            sched.tween(tgt, c.tweens[i].duration)
                .prop(a.to("alpha", c.tweens[i].to))
                .delay(c.tweens[i].delay)
                .onComplete([&done, i] { ++done[i]; });
        for (const auto& p : c.probes) {
            // Steps by the difference to the clock's present time, because advance takes a length
            // and not a moment.
            clock.advance(p.at - clock.now());
            EXPECT_NEAR(a.v, p.value, 1e-9) << "at " << p.at;
        }
        EXPECT_EQ(done, c.completed);
    }
}

// Tween starts and ends inside one advance do not bring unrelated tweens to their times; a delayed
// call does (it may read any value).
TEST_F(Tweens, OnlyDelayedCallsBringEveryTweenToTheirTime) {
    int passes = 0;
    sched.tween(tgt, 10.0).prop(x.to("x", 10.0)).onUpdate([&] { ++passes; });
    clock.advance(0.1);
    // Drops the updates of the first advance, so that only those from here on are counted.
    passes = 0;
    Value others[5];
    // These end at 0.11 to 0.15, all inside the next advance to 0.2, and still the long tween gets
    // just one update.
    for (int i = 0; i < 5; ++i) sched.tween(other, 0.01 * (i + 1)).prop(others[i].to(("v" + std::to_string(i)).c_str(), 1.0));
    clock.advance(0.1);
    EXPECT_EQ(passes, 1);
    double seen = -1.0;
    // Due at 0.25. The long tween moves 1 per second, so the call must see 0.25. That takes one
    // update at the call and one at the end of the advance, which with the earlier one makes 3.
    sched.schedule(tgt, "read", 0.05, [&] { seen = x.v; });
    clock.advance(0.1);
    EXPECT_NEAR(seen, 0.25, 1e-9);
    EXPECT_EQ(passes, 3);
}

TEST_F(Tweens, OverwriteAllKillsEveryOtherTweenOfTheTarget) {
    int doneX = 0, doneY = 0, doneZ = 0, doneOther = 0;
    Value ov;
    sched.tween(tgt, 1.0).prop(x.to("x", 100.0)).onComplete([&] { ++doneX; });
    sched.tween(tgt, 1.0).prop(y.to("y", 100.0)).delay(0.5).onComplete([&] { ++doneY; });
    sched.tween(other, 1.0).prop(ov.to("v", 100.0)).onComplete([&] { ++doneOther; });
    clock.advance(0.5);
    // Made at 0.5, when x is half way and y has only just come to the end of its delay. Both stay
    // where they are, at 50 and 0, although no property name is shared with z.
    sched.tween(tgt, 1.0).prop(z.to("z", 100.0)).overwriteAll().onComplete([&] { ++doneZ; });
    clock.advance(2.0);
    EXPECT_DOUBLE_EQ(x.v, 50.0);
    EXPECT_EQ(y.v, 0.0);
    EXPECT_EQ(z.v, 100.0);
    EXPECT_EQ(ov.v, 100.0);
    EXPECT_EQ(doneX + doneY, 0);
    EXPECT_EQ(doneZ, 1);
    EXPECT_EQ(doneOther, 1);
}

TEST_F(Tweens, KillTweensOfStopsWithoutCompleting) {
    Value ov;
    int done = 0;
    auto h = sched.tween(tgt, 1.0).prop(x.to("x", 100.0)).onComplete([&] { ++done; }).handle();
    sched.tween(tgt, 1.0).prop(y.to("y", 100.0)).delay(1.0).onComplete([&] { ++done; });
    sched.tween(other, 1.0).prop(ov.to("v", 100.0));
    clock.advance(0.25);
    // Has to reach the y tween too, which is still waiting out its delay; otherwise y would move
    // during the long advance below.
    sched.killTweensOf(tgt);
    EXPECT_FALSE(h.active());
    EXPECT_FALSE(sched.isTweening(tgt));
    EXPECT_TRUE(sched.isTweening(other));
    clock.advance(3.0);
    EXPECT_DOUBLE_EQ(x.v, 25.0);
    EXPECT_EQ(y.v, 0.0);
    EXPECT_EQ(ov.v, 100.0);
    EXPECT_EQ(done, 0);
    h.kill();  // a finished handle does nothing
    h.pause();
    h.setTimeScale(3.0);
    // Pausing a finished tween leaves no trace, so a stale handle does not report itself as
    // paused.
    EXPECT_FALSE(h.paused());
}

// Pause and resume at given times (scheduled calls); a paused tween's time stands still, in its
// delay as well as while it runs.
TEST_F(Tweens, PauseAndResume) {
    struct Case {
        const char* what;
        double pauseAt, resumeAt;
        bool byTarget;
        double probeAt, probeValue;  // a value read while paused
        // Each case is paused for 1 s, so each ends at 0.5 + 1.0 + 1.0 = 2.5, wherever the pause
        // falls.
        double endAt;
    };
    const Case cases[] = {
        {"in the delay, by handle", 0.25, 1.25, false, 1.0, 0.0, 2.5},
        {"in the delay, by target", 0.25, 1.25, true, 1.0, 0.0, 2.5},
        {"while running, by handle", 1.0, 2.0, false, 1.75, 50.0, 2.5},
        {"while running, by target", 1.0, 2.0, true, 1.75, 50.0, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::VirtualClock vc;
        rt::Scheduler s(vc);
        Value v;
        double endedAt = -1.0;
        rt::TweenHandle h = s.tween(tgt, 1.0).prop(v.to("v", 100.0)).delay(0.5).onComplete([&] { endedAt = s.now(); });
        s.schedule(tgt, "pause", c.pauseAt, [&] {
            // The handle must show the pause in both ways, even when it was not the one asked to
            // pause.
            if (c.byTarget) s.pauseTweensOf(tgt); else h.pause();
            EXPECT_TRUE(h.paused());
            EXPECT_TRUE(h.active());
        });
        s.schedule(tgt, "probe", c.probeAt, [&] {
            EXPECT_DOUBLE_EQ(v.v, c.probeValue);
            // Runs while the tween is paused: its start or end must not show up as due, which
            // leaves only the resume call.
            EXPECT_TRUE(std::isinf(s.nextDue()) || s.nextDue() == c.resumeAt);
        });
        s.schedule(tgt, "resume", c.resumeAt, [&] {
            if (c.byTarget) s.resumeTweensOf(tgt); else h.resume();
            EXPECT_FALSE(h.paused());
        });
        vc.advance(5.0);
        EXPECT_EQ(endedAt, c.endAt);
        EXPECT_EQ(v.v, 100.0);
    }
}

TEST_F(Tweens, TimeScaleChangedMidTween) {
    struct Case {
        double scale;
        double probeAt, probeValue;
        // -1 matches the initial value of endedAt, so it stands for a tween that never completed.
        double endAt;
    };
    // Half of the tween is left at 0.5. At scale 2 that takes 0.25 s, ending at 0.75, and at 0.625
    // x is 50 + 0.125 * 2 * 100 = 75. At scale 0.5 it takes 1 s, and at 0.75 the value is 50 +
    // 0.25 * 0.5 * 100 = 62.5.
    const Case cases[] = {
        {2.0, 0.625, 75.0, 0.75},
        {0.5, 0.75, 62.5, 1.5},
        {0.0, 3.0, 50.0, -1.0},  // frozen: never ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        rt::VirtualClock vc;
        rt::Scheduler s(vc);
        Value v;
        double endedAt = -1.0;
        rt::TweenHandle h = s.tween(tgt, 1.0).prop(v.to("v", 100.0)).onComplete([&] { endedAt = s.now(); });
        s.schedule(tgt, "speed", 0.5, [&] {
            EXPECT_DOUBLE_EQ(v.v, 50.0);
            // A new scale applies from this moment on; the 50 already reached must not jump.
            h.setTimeScale(c.scale);
            EXPECT_EQ(h.timeScale(), c.scale);
        });
        s.schedule(tgt, "probe", c.probeAt, [&] { EXPECT_DOUBLE_EQ(v.v, c.probeValue); });
        vc.advance(4.0);
        EXPECT_EQ(endedAt, c.endAt);
        EXPECT_EQ(v.v, c.endAt > 0 ? 100.0 : 50.0);
    }
}

TEST_F(Tweens, CompletionsAndCallsDueTogetherRunInCreationOrder) {
    for (bool tweenFirst : {true, false}) {
        SCOPED_TRACE(tweenFirst);
        rt::VirtualClock vc;
        rt::Scheduler s(vc);
        Value v;
        Log got;
        auto makeTween = [&] {
            // 0.25 + 0.75 is exactly 1.0 in binary, so the end truly ties with the call and only
            // the order of creation can decide.
            s.tween(tgt, 0.75).prop(v.to("v", 10.0)).delay(0.25).onComplete([&] { got.push_back("tween"); });
        };
        if (tweenFirst) makeTween();
        s.schedule(tgt, "call", 1.0, [&] {
            EXPECT_EQ(v.v, 10.0);  // the tween is at its end even if its completion comes later
            got.push_back("call");
        });
        if (!tweenFirst) makeTween();
        vc.advance(2.0);
        EXPECT_EQ(got, tweenFirst ? (Log{"tween", "call"}) : (Log{"call", "tween"}));
    }
}

TEST_F(Tweens, CancellingFromInsideACompletion) {
    // Made before "sameTime", so its completion runs first and can still remove a call that is due
    // at the same moment.
    sched.tween(tgt, 1.0).prop(x.to("x", 1.0)).onComplete([&] {
        sched.unschedule(tgt, "sameTime");
        sched.schedule(tgt, "next", 1.0, noting("next"));
        // A zero delay set from inside a completion runs in the same advance, at the same time.
        sched.schedule(tgt, "now", 0.0, noting("now"));
    });
    sched.schedule(tgt, "sameTime", 1.0, noting("sameTime"));  // due with the completion, after it
    clock.advance(1.0);
    EXPECT_EQ(log, (Log{"now@1"}));
    EXPECT_TRUE(sched.isScheduled(tgt, "next"));
    sched.unschedule(tgt, "next");  // a call made inside a completion is reachable
    clock.advance(2.0);
    EXPECT_EQ(log, (Log{"now@1"}));
}

TEST_F(Tweens, KillingFromInsideItsOwnCallbacksIsSafe) {
    // From its own onUpdate: stops there and never completes.
    int done = 0;
    sched.tween(tgt, 1.0).prop(x.to("x", 100.0)).onUpdate([&] {
        // Killed in the frame at 0.5, so the six frames that follow must leave x at 50.
        if (x.v >= 50.0) sched.killTweensOf(tgt);
    }).onComplete([&] { ++done; });
    clock.advanceFrames(2.0, 0.25);
    EXPECT_DOUBLE_EQ(x.v, 50.0);
    EXPECT_EQ(done, 0);

    // From its own final onUpdate and from onComplete, chaining a new tween of the same target.
    rt::TweenHandle first;
    // The completion uses the handle by reference because it is assigned only after the whole
    // chain has been built.
    first = sched.tween(other, 0.5).prop(y.to("y", 10.0)).onComplete([&] {
        // The kill comes before the new tween is made; after it, the kill would take the new tween
        // as well.
        sched.killTweensOf(other);
        first.kill();
        sched.tween(other, 0.5).prop(y.to("y", 20.0)).onComplete([&] {
            ++done;
            sched.killTweensOf(other);
        });
    });
    clock.advance(0.5);
    EXPECT_EQ(y.v, 10.0);
    EXPECT_TRUE(sched.isTweening(other));
    clock.advance(0.5);
    EXPECT_EQ(y.v, 20.0);
    EXPECT_EQ(done, 1);

    int late = 0;
    sched.tween(tgt, 0.5).prop(z.to("z", 5.0)).onUpdate([&] {
        if (z.v == 5.0) sched.killTweensOf(tgt);  // killed in its last update: no completion
    }).onComplete([&] { ++late; });
    clock.advance(0.5);
    EXPECT_EQ(z.v, 5.0);
    EXPECT_EQ(late, 0);

    // The same when the last update comes with the completion itself (a zero-length tween).
    sched.tween(tgt, 0.0).prop(z.to("z", 6.0)).onUpdate([&] { sched.killTweensOf(tgt); }).onComplete([&] { ++late; });
    // A step of zero is enough to start and end it, so the update that kills and the completion
    // fall in one pass.
    clock.advance(0.0);
    EXPECT_EQ(z.v, 6.0);
    EXPECT_EQ(late, 0);
}

TEST_F(Tweens, WorkScheduledFromTheLastUpdateOfAnAdvanceRunsInIt) {
    bool once = false;
    sched.tween(tgt, 10.0).prop(x.to("x", 1.0)).onUpdate([&] {
        // Only the first update schedules. A delayed call can bring the tween up to date again,
        // and without this guard each such update could add another call.
        if (once) return;
        once = true;
        sched.schedule(tgt, "fromUpdate", 0.0, noting("fromUpdate"));
    });
    clock.advance(0.5);
    EXPECT_EQ(log, (Log{"fromUpdate@0.5"}));
}

TEST_F(Tweens, OnUpdateAfterEveryFrameStep) {
    std::vector<double> seen;
    sched.tween(tgt, 1.0).prop(x.to("x", 100.0)).onUpdate([&] { seen.push_back(x.v); });
    clock.advanceFrames(1.5, 0.25);
    // Six frames run but the tween ends with the fourth, and no update may follow. Asserted
    // because the lines below index into the vector.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_DOUBLE_EQ(seen[0], 25.0);
    EXPECT_DOUBLE_EQ(seen[1], 50.0);
    EXPECT_DOUBLE_EQ(seen[2], 75.0);
    EXPECT_EQ(seen[3], 100.0);
}

TEST_F(Tweens, TweenWithoutPropertiesIsATimer) {
    int done = 0;
    sched.tween(tgt, 0.5).delay(0.25).onComplete([&] {
        ++done;
        EXPECT_EQ(sched.now(), 0.75);
    });
    clock.advance(1.0);
    EXPECT_EQ(done, 1);
}

TEST_F(Tweens, HandlesOutliveTheirScheduler) {
    rt::TweenHandle h;
    {
        // Shares the fixture's clock, which lives on after this scheduler is gone.
        rt::Scheduler s(clock);
        h = s.tween(tgt, 1.0).prop(x.to("x", 1.0));
        EXPECT_TRUE(h.active());
    }
    EXPECT_FALSE(h.active());
    h.pause();
    h.resume();
    h.setTimeScale(2.0);
    h.kill();
    // The clock must no longer reach the destroyed scheduler here, and x must stay unwritten.
    clock.advance(2.0);
    EXPECT_EQ(x.v, 0.0);
}

// The next due time covers delayed calls and the moments a tween must act on its own: its start
// after a delay and its end. A paused tween has none.
TEST_F(Tweens, NextDueCoversTweenStartEndAndPause) {
    sched.schedule(tgt, "far", 10.0, [] {});
    auto h = sched.tween(tgt, 1.0).prop(x.to("x", 1.0)).delay(0.5).handle();
    EXPECT_EQ(sched.nextDue(), 0.5);
    clock.advance(0.5);
    EXPECT_EQ(sched.nextDue(), 1.5);
    h.setTimeScale(4.0);
    // The whole second is still ahead, and at scale 4 it takes 0.25 s: 0.5 + 0.25 = 0.75.
    EXPECT_EQ(sched.nextDue(), 0.75);
    h.pause();
    EXPECT_EQ(sched.nextDue(), 10.0);
    h.resume();
    // No time passed during the pause, so the end is back where it was.
    EXPECT_EQ(sched.nextDue(), 0.75);
    h.kill();
    EXPECT_EQ(sched.nextDue(), 10.0);
}

// The frame loop draws at the frame rate only while a tween moves its values.
TEST_F(Tweens, AnimatingOnlyWhileATweenMovesItsValues) {
    EXPECT_FALSE(sched.animating());
    rt::TweenHandle waiting = sched.tween(tgt, 1.0).prop(x.to("x", 10.0)).delay(0.5);
    clock.advance(0.2);
    EXPECT_FALSE(sched.animating());  // still in its delay: the start is due work instead
    EXPECT_DOUBLE_EQ(sched.nextDue(), 0.5);
    clock.advance(0.4);
    EXPECT_TRUE(sched.animating());
    waiting.pause();
    EXPECT_FALSE(sched.animating());
    waiting.resume();
    // Scale 0 counts as not moving although the tween is not paused, so the two states need
    // separate checks.
    waiting.setTimeScale(0.0);
    EXPECT_FALSE(sched.animating());
    waiting.setTimeScale(1.0);
    EXPECT_TRUE(sched.animating());
    clock.advance(1.0);
    EXPECT_FALSE(sched.animating());
    EXPECT_EQ(x.v, 10.0);
}
