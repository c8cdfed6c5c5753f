/*
 * Checks when a stage asks to be drawn again. A change that alters the picture must raise the
 * redraw flag, while a call that sets the value already held, or that touches input alone, must
 * leave it down. The usual course is to build a small scene, draw it once with settle so that the
 * flag starts low, apply a change, and then read the flag, the result of renderIfNeeded and the
 * frame counter. The last test needs no stage: it follows the links between a node and its mask as
 * either one is destroyed.
 */
#include "scene/Box.hpp"

#include "runtime/BitmapData.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace rt;
using scenetest::Box;
using scenetest::box;

namespace {

// A small window keeps each drawn frame cheap.
struct Scene {
    Stage stage;
    BitmapData target{77, 103};
    std::shared_ptr<Box> a = box("a", 10, 10, 100, 100);
    std::shared_ptr<Box> b = box("b", 200, 10, 100, 100);
    std::shared_ptr<Box> mask = box("mask", 0, 0, 50, 50);
    std::shared_ptr<Clip> clip = std::make_shared<Clip>(3);
    // Never added to the stage, so changes to it must not ask for a frame.
    std::shared_ptr<Box> offStage = box("off", 0, 0, 10, 10);

    Scene() {
        stage.setWindowSize(77, 103);
        stage.addChild(a);
        a->addChild(box("inner", 5, 5, 10, 10));
        stage.addChild(b);
        stage.addChild(mask);
        stage.addChild(clip);
        // Sits on the frame that the nextFrame case moves to, so that step changes what is shown.
        clip->addToFrame(2, box("f2", 0, 0, 10, 10));
    }
    // Draws once, so the next question is only about what follows.
    void settle() {
        // Drawing is what lowers the flag. When the assertion below fails it leaves just this
        // helper, and the calling test goes on.
        stage.renderIfNeeded(target);
        ASSERT_FALSE(stage.needsRedraw());
    }
};

struct DirtyCase {
    const char* name;
    std::function<void(Scene&)> change;
    bool redraw;
};

class DirtyFlag : public ::testing::TestWithParam<DirtyCase> {};

TEST_P(DirtyFlag, OnlyChangesAskForAFrame) {
    const DirtyCase& c = GetParam();
    Scene s;
    s.settle();
    EXPECT_FALSE(s.stage.renderIfNeeded(s.target));  // unchanged tree: nothing drawn
    // Read after the idle call above, so the later comparison counts just the frame that the
    // change causes.
    uint64_t drawn = s.stage.framesDrawn();
    c.change(s);
    EXPECT_EQ(s.stage.needsRedraw(), c.redraw);
    EXPECT_EQ(s.stage.renderIfNeeded(s.target), c.redraw);
    EXPECT_EQ(s.stage.framesDrawn(), drawn + (c.redraw ? 1 : 0));
    EXPECT_FALSE(s.stage.needsRedraw());
}

// The quiet rows repeat values that Scene has set: a already sits at x 10 and at child index 0,
// and the clip starts on frame 1. Mouse flags, hit areas and listeners alter no pixels, so they
// are quiet too. The lambdas capture nothing and each row gets a new Scene, so no row can affect
// another.
INSTANTIATE_TEST_SUITE_P(
    Changes, DirtyFlag,
    ::testing::Values(
        DirtyCase{"nothing", [](Scene&) {}, false},
        DirtyCase{"sameX", [](Scene& s) { s.a->setX(10); }, false},
        DirtyCase{"samePosition", [](Scene& s) { s.a->setPosition(10, 10); }, false},
        DirtyCase{"sameVisibility", [](Scene& s) { s.a->setVisible(true); }, false},
        DirtyCase{"sameAlpha", [](Scene& s) { s.a->setAlpha(1); }, false},
        DirtyCase{"sameScale", [](Scene& s) { s.a->setScale(1); }, false},
        DirtyCase{"sameFrame", [](Scene& s) { s.clip->gotoAndStop(1); }, false},
        DirtyCase{"sameChildIndex", [](Scene& s) { s.a->parent()->setChildIndex(s.a.get(), 0); }, false},
        DirtyCase{"clearAbsentFilters", [](Scene& s) { s.a->clearFilters(); }, false},
        DirtyCase{"touchFlags", [](Scene& s) { s.a->setMouseEnabled(false); s.a->setHitArea(Rect{0, 0, 1, 1}); }, false},
        DirtyCase{"listeners", [](Scene& s) { s.a->on(EventType::Click, [](Event&) {}); }, false},
        DirtyCase{"offStageNodeChanges", [](Scene& s) { s.offStage->setX(99); s.offStage->addChild(box("k", 0, 0, 1, 1)); }, false},
        DirtyCase{"x", [](Scene& s) { s.a->setX(11); }, true},
        DirtyCase{"y", [](Scene& s) { s.a->setY(11); }, true},
        DirtyCase{"scaleX", [](Scene& s) { s.a->setScaleX(2); }, true},
        DirtyCase{"scaleY", [](Scene& s) { s.a->setScaleY(2); }, true},
        DirtyCase{"rotation", [](Scene& s) { s.a->setRotation(5); }, true},
        DirtyCase{"alpha", [](Scene& s) { s.a->setAlpha(0.5); }, true},
        DirtyCase{"visible", [](Scene& s) { s.a->setVisible(false); }, true},
        DirtyCase{"width", [](Scene& s) { s.a->setWidth(50); }, true},
        DirtyCase{"addChild", [](Scene& s) { s.a->addChild(box("k", 0, 0, 1, 1)); }, true},
        DirtyCase{"removeChild", [](Scene& s) { s.b->removeFromParent(); }, true},
        DirtyCase{"childOrder", [](Scene& s) { s.a->bringToFront(); }, true},
        DirtyCase{"frame", [](Scene& s) { s.clip->nextFrame(); }, true},
        DirtyCase{"colorAdjust", [](Scene& s) { s.a->setColorAdjust({10, 1, 1}); }, true},
        DirtyCase{"blur", [](Scene& s) { s.a->setBlur(3); }, true},
        DirtyCase{"mask", [](Scene& s) { s.a->setMask(s.mask.get()); }, true},
        DirtyCase{"deepChange", [](Scene& s) { s.a->childAt(0)->setY(3); }, true},
        DirtyCase{"ownLook", [](Scene& s) { s.b->setSize(20, 20); }, true},
        DirtyCase{"sameWindowSize", [](Scene& s) { s.stage.setWindowSize(77, 103); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DirtyFlag, NewStageDrawsItsFirstFrameAndAResizedWindow) {
    Scene s;
    EXPECT_TRUE(s.stage.needsRedraw());
    s.settle();
    // Just the width differs, 77 to 100, and that is enough to need a new frame.
    s.stage.setWindowSize(100, 103);
    EXPECT_TRUE(s.stage.needsRedraw());
}

TEST(DirtyFlag, FilterRemovalAndMaskChanges) {
    Scene s;
    s.a->setColorAdjust({10, 1, 1});
    s.a->setBlur(2);
    s.settle();
    // Equal filter values are no change, even while the filters are active.
    s.a->setColorAdjust({10, 1, 1});
    s.a->setBlur(2);
    EXPECT_FALSE(s.stage.needsRedraw());
    s.a->clearColorAdjust();
    EXPECT_TRUE(s.stage.needsRedraw());
    s.settle();
    s.a->clearFilters();  // the blur still was there
    EXPECT_TRUE(s.stage.needsRedraw());

    // A mask kept off the stage still changes what its masked node shows.
    auto freeMask = box("free", 0, 0, 20, 20);
    s.a->setMask(freeMask.get());
    s.settle();
    freeMask->setX(5);
    EXPECT_TRUE(s.stage.needsRedraw());
    s.settle();
    s.a->setMask(nullptr);
    EXPECT_TRUE(s.stage.needsRedraw());
    EXPECT_FALSE(freeMask->isMask());
}

TEST(Mask, LinksFollowTheNodesLifetimes) {
    auto owner = box("owner", 0, 0, 10, 10);
    auto other = box("other", 0, 0, 10, 10);
    {
        auto m = box("m", 0, 0, 5, 5);
        owner->setMask(m.get());
        EXPECT_TRUE(m->isMask());
        EXPECT_EQ(m->maskOwner(), owner.get());
        // This has to clear the old link on owner as well, or two nodes would claim the same mask.
        other->setMask(m.get());  // a node masks one node at a time
        EXPECT_EQ(owner->mask(), nullptr);
        EXPECT_EQ(other->mask(), m.get());
        owner->setMask(owner.get());  // refused
        EXPECT_EQ(owner->mask(), nullptr);
    }
    EXPECT_EQ(other->mask(), nullptr);  // the mask went away
    auto m2 = box("m2", 0, 0, 5, 5);
    {
        // The reverse order of death: the masked node goes first, and m2 must not keep a pointer
        // to it.
        auto shortLived = box("s", 0, 0, 5, 5);
        shortLived->setMask(m2.get());
    }
    EXPECT_FALSE(m2->isMask());
    EXPECT_EQ(m2->maskOwner(), nullptr);
}

} // namespace
