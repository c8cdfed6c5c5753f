// The duel's pending rule steps: when each runs and what it sees as now, which of them one call
// runs, what dropping them leaves, and the events the duel hands over with their model times.
#include "duel/Duel.hpp"
#include "duel/DuelTimeline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A timeline and a log of "name@now" of every step that ran.
struct Logged {
    DuelTimeline t;
    std::vector<std::string> log;
    DuelTimeline::Step note(std::string name) {
        return [this, name] { log.push_back(name + "@" + std::to_string(t.now())); };
    }
};

}  // namespace

TEST(DuelTimeline, AStepMadeInsideAStepCountsFromThatStepsDueNotFromTheTimeOutside) {
    Logged l;
    l.t.setNow(1.0);
    l.t.after(0.5, [&] {
        l.log.push_back("parent@" + std::to_string(l.t.now()));
        l.t.after(0.25, l.note("child"));
        l.t.afterTween(0.25, 0.5, l.note("tweenEnd"));
    });
    l.t.setNow(1.2);  // the outside time moving on does not move the child
    l.t.settle();
    EXPECT_EQ(l.log, (std::vector<std::string>{"parent@1.500000", "child@1.750000", "tweenEnd@2.250000"}));
    // outside time never runs backwards, also after steps ran beyond it
    l.t.setNow(0.1);
    EXPECT_EQ(l.t.now(), 2.25);
    l.t.setNow(std::nan(""));
    EXPECT_EQ(l.t.now(), 2.25);
}

TEST(DuelTimeline, NegativeAndUnreadableDelaysCountAsNone) {
    struct Case {
        double delay, duration, due;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{-1, -1, 3}, Case{nan, 0.5, 3.5}, Case{0.5, nan, 3.5}, Case{-0.2, 0.3, 3.3}}) {
        DuelTimeline t;
        t.setNow(3);
        t.afterTween(c.delay, c.duration, nullptr);
        EXPECT_EQ(t.nextDue(), c.due) << c.delay << " " << c.duration;
    }
    DuelTimeline t;
    t.after(-4, nullptr);
    EXPECT_EQ(t.nextDue(), 0.0);
}

TEST(DuelTimeline, EachCallRunsItsShareOfThePendingSteps) {
    // steps a@1 b@1 c@2 d@3; b makes e@1 (a zero delay) and f@2
    struct Case {
        const char* what;
        std::vector<std::string> ran;
        size_t left;
    };
    const std::vector<Case> cases = {
        {"runDue", {"a", "b", "e"}, 3},  // the next due time, with what it made for that time
        {"runNext", {"a"}, 3},
        {"runThrough c", {"a", "b", "e", "c"}, 2},  // what comes before c in order, then c; not f
        {"runThrough gone", {}, 4},
        {"settle", {"a", "b", "e", "c", "f", "d"}, 0},
    };
    for (const Case& c : cases) {
        DuelTimeline t;
        std::vector<std::string> ran;
        auto note = [&](const char* n) { return [&ran, n] { ran.push_back(n); }; };
        t.after(1, note("a"));
        t.after(1, [&] {
            ran.push_back("b");
            t.after(0, note("e"));
            t.after(1, note("f"));
        });
        const auto cId = t.after(2, note("c"));
        t.after(3, note("d"));
        const std::string what = c.what;
        if (what == "runDue") t.runDue();
        if (what == "runNext") {
            EXPECT_TRUE(t.runNext());
        }
        if (what == "runThrough c") t.runThrough(cId);
        if (what == "runThrough gone") t.runThrough(cId + 100);
        if (what == "settle") t.settle();
        EXPECT_EQ(ran, c.ran) << what;
        EXPECT_EQ(t.pending(), c.left) << what;
    }
}

TEST(DuelTimeline, DroppedStepsNeverRunAndTheirIdsAreNotReused) {
    DuelTimeline t;
    std::vector<std::string> ran;
    // a step that drops the rest: the others due at its time do not run either
    t.after(1, [&] {
        ran.push_back("a");
        t.clear();
    });
    const auto b = t.after(1, [&] { ran.push_back("b"); });
    t.after(2, [&] { ran.push_back("c"); });
    t.runThrough(b);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.nextDue(), DuelTimeline::kNever);
    EXPECT_FALSE(t.runNext());
    // a wake left over for b must not run a new step that could carry its id
    const auto fresh = t.after(0, [&] { ran.push_back("fresh"); });
    EXPECT_NE(fresh, b);
    t.runThrough(b);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(t.isPending(fresh));
}

TEST(DuelTimeline, TheListenerHearsEachStepWithTheOffsetThatReachesItsDue) {
    DuelTimeline t;
    t.setNow(2);
    std::vector<std::pair<DuelTimeline::StepId, double>> heard;
    t.setListener([&](DuelTimeline::StepId id, double offset) { heard.emplace_back(id, offset); });
    const auto a = t.after(0.4, nullptr);
    const auto b = t.afterTween(0.1, 0.2, nullptr);
    const auto c = t.after(-1, nullptr);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], std::make_pair(a, 0.4));
    EXPECT_EQ(heard[1], std::make_pair(b, 0.1 + 0.2));
    EXPECT_EQ(heard[2], std::make_pair(c, 0.0));
}

TEST(DuelTime, StepsReportEventsAtTheirOwnTimeAndANewDuelOrItsEndDropsWhatWasToCome) {
    Duel d;
    d.timeline().setNow(5);
    d.emit(DuelEvents::Notice{"now"});
    d.timeline().after(0.5, [&] { d.emit(DuelEvents::Hit{nullptr, 3}); });
    d.timeline().after(1.5, [&] { d.emit(DuelEvents::Voice{2}); });
    EXPECT_TRUE(d.isResolving());
    EXPECT_EQ(d.nextDue(), 5.5);
    auto first = d.runDue();
    ASSERT_EQ(first.size(), 2u);  // what was reported before the step comes first
    EXPECT_EQ(first[0].at, 5.0);
    EXPECT_EQ(std::get<DuelEvents::Notice>(first[0].what).key, "now");
    EXPECT_EQ(first[1].at, 5.5);
    EXPECT_EQ(std::get<DuelEvents::Hit>(first[1].what).amount, 3u);
    EXPECT_TRUE(d.isResolving());

    for (bool viaBegin : {false, true}) {
        d.timeline().after(1, [&] { d.emit(DuelEvents::Voice{9}); });
        d.emit(DuelEvents::Notice{"left"});
        if (viaBegin)
            d.begin();
        else
            d.end();
        EXPECT_FALSE(d.isResolving()) << viaBegin;
        auto rest = d.settle();
        // the end keeps what has already happened; a new duel starts without it
        EXPECT_EQ(rest.size(), viaBegin ? 0u : 1u) << viaBegin;
    }
}
