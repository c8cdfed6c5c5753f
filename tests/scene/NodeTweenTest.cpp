/*
 * Tests tweens that drive a scene node's position, alpha, rotation, scale, colour adjustment and
 * blur on virtual time. A test makes a node, a clock and a scheduler, starts tweens through
 * tweenOf and advances the clock; the node changes during that advance, so its values can be read
 * right after. The later tests cover nodes and schedulers that die before a tween ends, and tweens
 * that compete for one property.
 */
#include "scene/Box.hpp"

#include "runtime/Clock.hpp"
#include "runtime/NodeTween.hpp"

#include <gtest/gtest.h>

using namespace rt;
using scenetest::Box;
using scenetest::box;

namespace {

// The scheduler refers to the clock, so the clock is declared first: it is built before the
// scheduler and destroyed after it.
struct Fixture {
    VirtualClock clock;
    Scheduler sched{clock};
};

TEST(NodeTween, DrivesTransformToExactEnds) {
    Fixture f;
    auto n = box("n", 10, 20, 10, 10);
    bool done = false;
    tweenOf(f.sched, *n, 1.0).x(110).y(-20).alpha(0).rotation(90).scale(3).ease(Ease::Linear).onComplete([&] {
        done = true;
    });
    // Halfway, each value is midway between the node's own start and the target: x from 10 to 110
    // gives 60, y from 20 to -20 gives 0.
    f.clock.advance(0.5);
    EXPECT_NEAR(n->x(), 60, 1e-9);
    EXPECT_NEAR(n->y(), 0, 1e-9);
    EXPECT_NEAR(n->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(n->rotation(), 45, 1e-9);
    EXPECT_NEAR(n->scaleX(), 2, 1e-9);
    EXPECT_NEAR(n->scaleY(), 2, 1e-9);
    EXPECT_FALSE(done);
    // Time is now 1.1, past the end at 1.0. The comparisons are exact because the last update must
    // land on the target itself, without overshoot or rounding residue.
    f.clock.advance(0.6);
    EXPECT_EQ(n->x(), 110);
    EXPECT_EQ(n->y(), -20);
    EXPECT_EQ(n->alpha(), 0);
    EXPECT_EQ(n->rotation(), 90);
    EXPECT_EQ(n->scaleX(), 3);
    EXPECT_EQ(n->scaleY(), 3);
    EXPECT_TRUE(done);
}

TEST(NodeTween, ColourComponentsStartNeutralWithoutAnAdjustment) {
    Fixture f;
    auto n = box("n", 0, 0, 10, 10);
    // Without an adjustment, hue starts at 0 and saturation and brightness at 1, so half of the 2
    // seconds gives 45, 0.5 and 1.5.
    tweenOf(f.sched, *n, 2.0).hue(90).saturation(0).brightness(2).blur(8).ease(Ease::Linear);
    f.clock.advance(1.0);
    ASSERT_TRUE(n->colorAdjust().has_value());
    EXPECT_NEAR(n->colorAdjust()->hue, 45, 1e-9);
    EXPECT_NEAR(n->colorAdjust()->saturation, 0.5, 1e-9);
    EXPECT_NEAR(n->colorAdjust()->brightness, 1.5, 1e-9);
    EXPECT_NEAR(n->blur(), 4, 1e-9);
    f.clock.advance(1.0);
    EXPECT_EQ(n->colorAdjust()->hue, 90);
    EXPECT_EQ(n->colorAdjust()->saturation, 0);
    EXPECT_EQ(n->colorAdjust()->brightness, 2);
    EXPECT_EQ(n->blur(), 8);
}

TEST(NodeTween, ColourComponentStartsFromTheCurrentAdjustmentAndKeepsTheOthers) {
    Fixture f;
    auto n = box("n", 0, 0, 10, 10);
    n->setColorAdjust({30, 0.2, 1.0});
    tweenOf(f.sched, *n, 1.0).brightness(0).ease(Ease::Linear);
    f.clock.advance(0.5);
    EXPECT_EQ(n->colorAdjust()->hue, 30);
    EXPECT_EQ(n->colorAdjust()->saturation, 0.2);
    EXPECT_NEAR(n->colorAdjust()->brightness, 0.5, 1e-9);
}

TEST(NodeTween, StartsFromTheValueAtTheEndOfTheDelay) {
    Fixture f;
    auto n = box("n", 0, 0, 10, 10);
    tweenOf(f.sched, *n, 1.0).x(100).delay(1.0).ease(Ease::Linear);
    f.clock.advance(0.5);
    EXPECT_EQ(n->x(), 0);
    // Moved during the delay: a start value read at creation would give 50 here, not 50 + 0.5 * 50
    // = 75.
    n->setX(50);
    f.clock.advance(1.0);  // 0.5 into the tween from 50
    EXPECT_NEAR(n->x(), 75, 1e-9);
}

TEST(NodeTween, NodeGoneMeanwhileIsSkipped) {
    Fixture f;
    auto n = box("n", 0, 0, 10, 10);
    tweenOf(f.sched, *n, 1.0).x(100).alpha(0).hue(10);
    f.clock.advance(0.3);
    n.reset();
    f.clock.advance(1.0);  // must not touch the freed node (the sanitizer build sees it)
    EXPECT_FALSE(f.sched.isTweening(nullptr));
}

// Once its node is destroyed, a tween's updates and completion no longer run: whether the node was
// shared and released, a plain object going out of scope, or released by its own update.
TEST(NodeTween, DestroyedNodeStopsItsTweens) {
    enum class How { Released, OutOfScope, ByItsOwnUpdate };
    const struct {
        const char* what;
        How how;
    } cases[] = {{"released", How::Released}, {"out of scope", How::OutOfScope}, {"by its own update", How::ByItsOwnUpdate}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        int updates = 0, completes = 0, updatesAfter = -1;
        const void* addr = nullptr;
        std::shared_ptr<Box> n = box("n", 0, 0, 10, 10);
        {
            // Built in each case but tweened in the out-of-scope one alone, where it dies at the
            // end of this block while n lives on.
            Box plain;
            DisplayObject& node = c.how == How::OutOfScope ? static_cast<DisplayObject&>(plain) : *n;
            addr = &node;
            tweenOf(f.sched, node, 1.0).x(100).onUpdate([&] {
                ++updates;
                // The second update comes with the second advance, so here the node is destroyed
                // from inside its own tween's callback.
                if (c.how == How::ByItsOwnUpdate && updates == 2) n.reset();
            }).onComplete([&] { ++completes; });
            tweenOf(f.sched, node, 2.0).alpha(0).delay(0.5).onComplete([&] { ++completes; });
            f.clock.advance(0.25);
            f.clock.advance(0.25);
            if (c.how == How::Released) n.reset();
        }
        updatesAfter = updates;
        EXPECT_FALSE(f.sched.isTweening(addr));
        // Goes past both natural ends, 1.0 and 0.5 + 2.0 = 2.5, so a surviving tween would show in
        // the counts.
        f.clock.advance(3.0);
        EXPECT_EQ(updates, updatesAfter);
        EXPECT_EQ(completes, 0);
    }
}

// A node outliving its scheduler is destroyed without touching it.
TEST(NodeTween, NodeOutlivesItsScheduler) {
    auto n = box("n", 0, 0, 10, 10);
    {
        Fixture f;
        tweenOf(f.sched, *n, 1.0).x(100);
        f.clock.advance(0.5);
    }
    n.reset();  // the sanitizer build sees a use of the gone scheduler
}

TEST(NodeTween, ScaleSharesNamesWithTheAxes) {
    Fixture f;
    auto n = box("n", 0, 0, 10, 10);
    // Drives both axes: at 0.5 each has gone from 1 to 2.5. The next tween takes scaleX from there
    // to 1 while scaleY carries on to 4.
    tweenOf(f.sched, *n, 1.0).scale(4).ease(Ease::Linear);
    f.clock.advance(0.5);
    tweenOf(f.sched, *n, 1.0).scaleX(1).ease(Ease::Linear);  // takes scaleX over from the first
    f.clock.advance(2.0);
    EXPECT_EQ(n->scaleX(), 1);
    EXPECT_EQ(n->scaleY(), 4);

    bool xDone = false, yDone = false;
    tweenOf(f.sched, *n, 1.0).scaleX(2).onComplete([&] { xDone = true; });
    tweenOf(f.sched, *n, 1.0).scaleY(2).onComplete([&] { yDone = true; });
    tweenOf(f.sched, *n, 1.0).scale(0.5);  // replaces both
    f.clock.advance(2.0);
    EXPECT_FALSE(xDone);
    EXPECT_FALSE(yDone);
    EXPECT_EQ(n->scaleX(), 0.5);
    EXPECT_EQ(n->scaleY(), 0.5);
}

TEST(NodeTween, HandleKillsWithoutCompleting) {
    Fixture f;
    auto n = box("n", 0, 0, 10, 10);
    bool done = false;
    TweenHandle h = tweenOf(f.sched, *n, 1.0).x(100).ease(Ease::Linear).onComplete([&] { done = true; });
    f.clock.advance(0.25);
    EXPECT_TRUE(h.active());
    // Killing leaves x where the last update put it, a quarter of the way to 100, instead of
    // jumping to the end.
    h.kill();
    f.clock.advance(1.0);
    EXPECT_FALSE(done);
    EXPECT_NEAR(n->x(), 25, 1e-9);
}

} // namespace
