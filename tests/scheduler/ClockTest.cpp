/*
 * Tests the virtual clock that drives several schedulers on one time line, and briefly the real
 * clock. Schedulers attach to a clock when built; advancing it runs their due calls in time order,
 * updates their tweens and leaves clock and schedulers at the same time. The tests write callback
 * names and times to a log, and cover work passed between schedulers, a scheduler destroyed in
 * mid-advance, wall time, frame stepping and nested advances.
 */
#include "SchedulerTestSupport.hpp"

#include <memory>
#include <stdexcept>

using Log = std::vector<std::string>;

namespace {
// The target is just an identity for the scheduler, so the address of any object will do.
const int kT = 0;
const void* const tgt = &kT;

// Makes a callback that logs the name with the scheduler's time at the moment it runs, not when it
// was scheduled. The log and the scheduler are held by reference and must outlive the callback.
rt::Callback record(Log& log, rt::Scheduler& s, std::string name) {
    return [&log, &s, name] {
        std::ostringstream o;
        o << name << '@' << s.now();
        log.push_back(o.str());
    };
}
} // namespace

TEST(VirtualClock, TwoSchedulersInterleaveInTimeOrder) {
    rt::VirtualClock clock;
    rt::Scheduler a(clock), b(clock);
    Log log;
    a.schedule(tgt, "x", 1.0, record(log, a, "A"));
    b.schedule(tgt, "x", 1.0, record(log, b, "B"));  // tie: scheduling order, across schedulers too
    b.schedule(tgt, "x", 0.5, record(log, b, "B"));
    // Runs at 0.25, so the call given to b is due at 0.375, before b's own at 0.5. The new call on
    // a is due at 1.0 and runs after the two already waiting for that time, as it was scheduled
    // last.
    a.schedule(tgt, "x", 0.25, [&] {
        record(log, a, "A")();
        // Work handed to the other scheduler counts from the time it was handed over.
        b.schedule(tgt, "x", 0.125, record(log, b, "B-from-A"));
        a.schedule(tgt, "x", 0.75, record(log, a, "A-again"));
    });
    clock.advance(2.0);
    EXPECT_EQ(log, (Log{"A@0.25", "B-from-A@0.375", "B@0.5", "A@1", "B@1", "A-again@1"}));
    EXPECT_EQ(a.now(), 2.0);
    EXPECT_EQ(b.now(), 2.0);
    EXPECT_EQ(clock.now(), 2.0);
}

// A call handed from one scheduler's tween update to another's counts from the moment of the
// update, whatever the step size, and the receiving scheduler's time never goes back.
TEST(VirtualClock, CallHandedOverFromATweenUpdateCountsFromTheUpdate) {
    struct Case {
        const char* what;
        double frame;       // 0: plain advances of `steps`
        double handedAt;    // first update at or after 1.0
    };
    // With frames of 0.3 the updates come at 0.3, 0.6, 0.9 and 1.2. The first at or after 1.0 is
    // 1.2, so the call runs at 1.7.
    const Case cases[] = {
        {"one step of 1 s, then more", 0.0, 1.0},
        {"frames of 0.25 s", 0.25, 1.0},
        {"frames of 0.3 s", 0.3, 1.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::VirtualClock clock;
        rt::Scheduler a(clock), b(clock);
        Value v, w;
        Log log;
        double lastB = 0.0;
        bool wentBack = false, handed = false;
        a.tween(tgt, 10.0).prop(v.to("v", 1.0)).onUpdate([&] {
            // The tolerance accepts an update that rounding has left just short of 1.0; the flag
            // keeps the handover to a single one.
            if (handed || a.now() < 1.0 - 1e-9) return;
            handed = true;
            b.schedule(tgt, "x", 0.5, [&] {
                record(log, b, "B")();
                EXPECT_EQ(b.now(), clock.now());
            });
        });
        // This tween is here to sample b's time at its updates, so that a step backwards would be
        // noticed.
        b.tween(tgt, 10.0).prop(w.to("w", 1.0)).onUpdate([&] {
            wentBack = wentBack || b.now() < lastB;
            lastB = b.now();
        });
        if (c.frame > 0.0) {
            clock.advanceFrames(3.0, c.frame);
        } else {
            clock.advance(1.0);
            clock.advance(2.0);
        }
        std::ostringstream want;
        want << "B@" << c.handedAt + 0.5;
        EXPECT_EQ(log, (Log{want.str()}));
        EXPECT_FALSE(wentBack);
    }
}

TEST(VirtualClock, TweensOfEverySchedulerReachTheTarget) {
    rt::VirtualClock clock;
    rt::Scheduler a(clock), b(clock);
    Value va, vb;
    // Both tweens use the same target and property name, yet neither displaces the other, because
    // they belong to different schedulers.
    a.tween(tgt, 1.0).prop(va.to("v", 100.0));
    b.tween(tgt, 2.0).prop(vb.to("v", 100.0));
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(va.v, 50.0);
    EXPECT_DOUBLE_EQ(vb.v, 25.0);
}

TEST(VirtualClock, SchedulerMadeLaterStartsAtTheClocksTime) {
    rt::VirtualClock clock;
    clock.advance(2.5);
    rt::Scheduler s(clock);
    EXPECT_EQ(s.now(), 2.5);
    Log log;
    s.schedule(tgt, "x", 1.0, record(log, s, "x"));
    clock.advance(1.0);
    EXPECT_EQ(log, (Log{"x@3.5"}));
}

TEST(VirtualClock, SchedulerDestroyedByAnothersCallback) {
    rt::VirtualClock clock;
    rt::Scheduler a(clock);
    auto b = std::make_unique<rt::Scheduler>(clock);
    Log log;
    Value v;
    b->tween(tgt, 5.0).prop(v.to("v", 1.0));
    a.schedule(tgt, "x", 1.0, [&] { b.reset(); });
    // Due at the same moment as the destroying call but scheduled after it, so it must vanish with
    // its scheduler while the clock is still advancing.
    b->schedule(tgt, "y", 1.0, record(log, *b, "B"));
    b->schedule(tgt, "y", 1.5, record(log, *b, "B"));
    clock.advance(3.0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(clock.schedulers().size(), 1u);
}

TEST(VirtualClock, WallMillisFollowVirtualTime) {
    rt::VirtualClock clock(1'000'000);
    EXPECT_EQ(clock.wallMillis(), 1'000'000);
    clock.advance(2.5);
    EXPECT_EQ(clock.wallMillis(), 1'002'500);
    // The fraction is cut off but not lost: 2.5004 s still reads as 2500 ms, and 0.0007 more makes
    // 2.5011 s, which reads as 2501. Cutting each step on its own would have stayed at 2500.
    clock.advance(0.0004);
    EXPECT_EQ(clock.wallMillis(), 1'002'500);
    clock.advance(0.0007);
    EXPECT_EQ(clock.wallMillis(), 1'002'501);
}

TEST(VirtualClock, WallTimeStartsFromTheRealOneUnlessFixed) {
    rt::RealClock real;
    const int64_t before = real.wallMillis();
    rt::VirtualClock clock;
    const int64_t after = real.wallMillis();
    EXPECT_GE(clock.wallMillis(), before);
    EXPECT_LE(clock.wallMillis(), after);
    clock.advance(1.0);  // and then follows virtual time only
    EXPECT_GE(clock.wallMillis(), before + 1000);
    EXPECT_LE(clock.wallMillis(), after + 1000);
}

TEST(VirtualClock, AdvanceFramesStepsAndLandsExactly) {
    struct Case {
        double seconds, frame;
        size_t steps;
    };
    // A frame that does not divide the span ends in a shorter step: 0.1 in frames of 0.04 goes
    // 0.04, 0.08, 0.1. Forty frames of 1/40 must not gain a tiny extra step from rounding, and a
    // frame longer than the span is cut to it.
    const Case cases[] = {{1.0, 0.25, 4}, {0.1, 0.04, 3}, {1.0, 1.0 / 40.0, 40}, {0.5, 2.0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        rt::VirtualClock clock;
        rt::Scheduler s(clock);
        // A start other than zero shows that the end is exactly start plus span, not a sum of
        // frames.
        clock.advance(3.0);
        Value v;
        size_t updates = 0;
        s.tween(tgt, 100.0).prop(v.to("v", 1.0)).onUpdate([&] { ++updates; });
        clock.advanceFrames(c.seconds, c.frame);
        EXPECT_EQ(updates, c.steps);
        EXPECT_EQ(clock.now(), 3.0 + c.seconds);
        EXPECT_EQ(s.now(), 3.0 + c.seconds);
    }
}

TEST(VirtualClock, AdvancingFromInsideACallbackIsRefused) {
    rt::VirtualClock clock;
    rt::Scheduler s(clock);
    bool threw = false;
    s.schedule(tgt, "x", 0.5, [&] {
        try {
            clock.advance(1.0);
        } catch (const std::logic_error&) {
            threw = true;
        }
        EXPECT_THROW(s.advanceTo(3.0), std::logic_error);
    });
    clock.advance(1.0);
    EXPECT_TRUE(threw);
    // The refused advance added no time, and the outer one still reached its end.
    EXPECT_EQ(clock.now(), 1.0);
    clock.advance(1.0);  // the guards were released
    EXPECT_EQ(clock.now(), 2.0);
}

TEST(RealClock, MonotonicAndWallTimeIsRecent) {
    rt::RealClock clock;
    const double a = clock.now();
    const double b = clock.now();
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
    EXPECT_GT(clock.wallMillis(), 1'600'000'000'000);
    rt::Scheduler s(clock);  // a scheduler on the real clock is advanced by the app loop
    Log log;
    s.schedule(tgt, "x", 0.0, record(log, s, "x"));
    // A delay of zero still waits for an advance; the clock never runs backwards, so the call is
    // due by now.
    s.advanceTo(clock.now());
    EXPECT_EQ(log.size(), 1u);
}
