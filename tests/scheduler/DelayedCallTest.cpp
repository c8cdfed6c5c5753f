#include "SchedulerTestSupport.hpp"

#include <cmath>
#include <memory>

namespace {

const int kA = 0, kB = 0;  // two distinct targets (their addresses)
const void* const tA = &kA;
const void* const tB = &kB;

using Log = std::vector<std::string>;

} // namespace

using DelayedCalls = SchedFixture;

TEST_F(DelayedCalls, RunInDueOrderThenSchedulingOrder) {
    struct Call {
        const char* name;
        double delay;
    };
    struct Case {
        const char* what;
        std::vector<Call> calls;
        double advance;
        Log expect;
    };
    const Case cases[] = {
        {"by due time", {{"a", 1.0}, {"b", 0.5}, {"c", 0.75}}, 2.0, {"b@0.5", "c@0.75", "a@1"}},
        {"equal due times in scheduling order",
         {{"a", 1.0}, {"b", 0.5}, {"c", 1.0}, {"d", 0.5}, {"e", 1.0}},
         2.0,
         {"b@0.5", "d@0.5", "a@1", "c@1", "e@1"}},
        {"zero and negative delays are due now", {{"a", 0.25}, {"b", 0.0}, {"c", -3.0}}, 1.0, {"b@0", "c@0", "a@0.25"}},
        {"due exactly at the target runs, later waits", {{"a", 1.5}, {"b", 1.0}, {"c", 1.0000001}}, 1.0, {"b@1"}},
        {"same key twice: both run", {{"k", 0.5}, {"k", 0.5}}, 1.0, {"k@0.5", "k@0.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::VirtualClock vc;
        rt::Scheduler s(vc);
        Log got;
        for (const auto& call : c.calls)
            s.schedule(tA, call.name, call.delay, [&got, &s, name = std::string(call.name)] {
                std::ostringstream o;
                o << name << '@' << s.now();
                got.push_back(o.str());
            });
        vc.advance(c.advance);
        EXPECT_EQ(got, c.expect);
    }
}

TEST_F(DelayedCalls, ZeroDelayNeverRunsInsideScheduleButAtTheNextAdvance) {
    sched.schedule(tA, "now", 0.0, noting("now"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(sched.nextDue(), 0.0);
    clock.advance(0.0);
    EXPECT_EQ(log, (Log{"now@0"}));
    EXPECT_EQ(sched.pendingCalls(), 0u);
}

TEST_F(DelayedCalls, CallsScheduledFromCallbacksCountFromTheirDueTime) {
    sched.schedule(tA, "outer", 1.0, [this] {
        note("outer");
        sched.schedule(tA, "inner", 0.25, [this] {
            EXPECT_EQ(sched.now(), 1.25);  // exactly, not the advance's end time
            note("inner");
        });
        sched.schedule(tA, "late", 1.5, noting("late"));
        sched.schedule(tA, "zero", 0.0, noting("zero"));
    });
    sched.schedule(tA, "same", 1.0, noting("same"));
    sched.schedule(tA, "after", 1.1, noting("after"));
    clock.advance(2.0);
    EXPECT_EQ(log, (Log{"outer@1", "same@1", "zero@1", "after@1.1", "inner@1.25"}));
    EXPECT_EQ(sched.now(), 2.0);
    EXPECT_TRUE(sched.isScheduled(tA, "late"));
    clock.advance(0.5);
    EXPECT_EQ(log.back(), "late@2.5");
}

TEST_F(DelayedCalls, RemovalByKeyTargetAndId) {
    struct Case {
        const char* what;
        int op;  // 0 unschedule(tA,"x"), 1 unscheduleTarget(tA), 2 cancel(second), 3 cancel(unknown)
        Log expect;
    };
    const Case cases[] = {
        {"unschedule removes every call of the key", 0, {"A.y@1", "B.x@1"}},
        {"unscheduleTarget removes the whole target", 1, {"B.x@1"}},
        {"cancel removes one call only", 2, {"A.x@1", "A.y@1", "B.x@1"}},
        {"cancel of an unknown id is harmless", 3, {"A.x@1", "A.x@1", "A.y@1", "B.x@1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::VirtualClock vc;
        rt::Scheduler s(vc);
        Log got;
        auto rec = [&got](const char* n) { return [&got, n] { got.push_back(std::string(n) + "@1"); }; };
        s.schedule(tA, "x", 1.0, rec("A.x"));
        const uint64_t second = s.schedule(tA, "x", 1.0, rec("A.x"));
        s.schedule(tA, "y", 1.0, rec("A.y"));
        s.schedule(tB, "x", 1.0, rec("B.x"));
        EXPECT_EQ(s.pendingCalls(), 4u);
        switch (c.op) {
        case 0: s.unschedule(tA, "x"); break;
        case 1: s.unscheduleTarget(tA); break;
        case 2: s.cancel(second); break;
        default: s.cancel(second + 1000); break;
        }
        EXPECT_EQ(s.pendingCalls(), c.expect.size());
        EXPECT_EQ(s.isScheduled(tA, "x"), c.op >= 2);
        vc.advance(1.0);
        EXPECT_EQ(got, c.expect);
        EXPECT_EQ(s.pendingCalls(), 0u);
        EXPECT_FALSE(s.isScheduled(tA, "x"));
    }
}

TEST_F(DelayedCalls, RemovedWhileOthersOfTheSameTimeRunDoesNotRun) {
    uint64_t victim = 0;
    sched.schedule(tA, "first", 1.0, [&] {
        note("first");
        sched.unschedule(tB, "k");
        sched.cancel(victim);
    });
    sched.schedule(tB, "k", 1.0, noting("B.k"));
    victim = sched.schedule(tA, "other", 1.0, noting("victim"));
    sched.schedule(tB, "k", 1.0, noting("B.k"));
    sched.schedule(tB, "keep", 1.0, noting("keep"));
    clock.advance(1.0);
    EXPECT_EQ(log, (Log{"first@1", "keep@1"}));
}

TEST_F(DelayedCalls, UnscheduleReachesCallsScheduledFromCallbacks) {
    sched.schedule(tA, "start", 0.5, [this] {
        sched.schedule(tA, "retry", 1.0, noting("retry"));
        sched.schedule(tA, "retry", 0.0, noting("retry-now"));
        sched.unschedule(tA, "retry");  // from inside: both go, also the one due now
        sched.schedule(tA, "retry", 1.0, noting("retry2"));
    });
    clock.advance(1.0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(sched.isScheduled(tA, "retry"));
    sched.unschedule(tA, "retry");  // from outside
    clock.advance(5.0);
    EXPECT_TRUE(log.empty());
}

// An object owning scheduled work cancels it when destroyed; a callback may destroy it even while
// the object's own calls are due at the same moment, and an object may be destroyed by its own call.
TEST_F(DelayedCalls, CallbackMayDestroyTheOwnerOfOtherDueCalls) {
    struct Owner {
        rt::Scheduler& s;
        Log& log;
        std::string name;
        Owner(rt::Scheduler& sc, Log& l, std::string n) : s(sc), log(l), name(std::move(n)) {
            s.schedule(this, "tick", 1.0, [this] { log.push_back(name + ".tick"); });
            s.schedule(this, "tock", 2.0, [this] { log.push_back(name + ".tock"); });
        }
        ~Owner() { s.unscheduleTarget(this); }
    };
    std::unique_ptr<Owner> doomed;
    sched.schedule(tA, "destroy", 1.0, [&] { doomed.reset(); });
    doomed = std::make_unique<Owner>(sched, log, "doomed");  // its tick is due with "destroy", after it

    auto self = std::make_unique<Owner>(sched, log, "self");
    sched.schedule(self.get(), "suicide", 1.5, [&] { self.reset(); });
    clock.advance(3.0);
    EXPECT_EQ(log, (Log{"self.tick"}));
    EXPECT_EQ(sched.pendingCalls(), 0u);
}

TEST_F(DelayedCalls, NextDueFollowsAddsAndRemovals) {
    EXPECT_TRUE(std::isinf(sched.nextDue()));
    const uint64_t a = sched.schedule(tA, "a", 2.0, [] {});
    sched.schedule(tA, "b", 3.0, [] {});
    const uint64_t c = sched.schedule(tB, "c", 1.0, [] {});
    EXPECT_EQ(sched.nextDue(), 1.0);
    sched.cancel(c);
    EXPECT_EQ(sched.nextDue(), 2.0);
    sched.cancel(a);
    EXPECT_EQ(sched.nextDue(), 3.0);
    clock.advance(1.0);
    EXPECT_EQ(sched.nextDue(), 3.0);
    sched.schedule(tA, "d", 0.5, [] {});
    EXPECT_EQ(sched.nextDue(), 1.5);
    sched.unscheduleTarget(tA);
    EXPECT_TRUE(std::isinf(sched.nextDue()));
}

// Many calls scheduled and cancelled without time passing leave no work behind.
TEST_F(DelayedCalls, ChurnOfCancelledCallsLeavesNothingDue) {
    int ran = 0;
    for (int i = 0; i < 5000; ++i) {
        const uint64_t id = sched.schedule(tA, "x", 1.0 + i * 0.001, [&] { ++ran; });
        if (i % 100 != 0) sched.cancel(id);
    }
    EXPECT_EQ(sched.pendingCalls(), 50u);
    clock.advance(10.0);
    EXPECT_EQ(ran, 50);
    EXPECT_TRUE(std::isinf(sched.nextDue()));
}

// A running call is no longer pending: it may reschedule itself under its own key, and removing
// its key from inside removes only what is still to come.
TEST_F(DelayedCalls, RunningCallIsNoLongerPending) {
    int runs = 0;
    std::function<void()> tick = [&] {
        ++runs;
        EXPECT_FALSE(sched.isScheduled(tA, "tick"));
        EXPECT_EQ(sched.pendingCalls(), 0u);
        sched.unschedule(tA, "tick");  // nothing to remove: must not touch the running call
        if (runs < 3) sched.schedule(tA, "tick", 1.0, tick);
        EXPECT_EQ(sched.isScheduled(tA, "tick"), runs < 3);
    };
    sched.schedule(tA, "tick", 1.0, tick);
    clock.advance(10.0);
    EXPECT_EQ(runs, 3);
}

namespace {
// A clock whose time is set by hand, standing for the real clock between two frames.
class HandClock final : public rt::Clock {
public:
    double t = 0.0;
    double now() const override { return t; }
    int64_t wallMillis() const override { return 0; }
};
} // namespace

// Outside callbacks the scheduler's time is the last advanced time, not the clock's live time.
TEST(DelayedCallsOnAFreeClock, DelaysCountFromTheLastAdvance) {
    HandClock clock;
    rt::Scheduler s(clock);
    clock.t = 1.0;
    s.advanceTo(clock.t);
    clock.t = 1.7;  // time goes on; the next frame has not come yet
    EXPECT_EQ(s.now(), 1.0);
    s.schedule(tA, "x", 1.0, [] {});
    EXPECT_EQ(s.nextDue(), 2.0);
}
