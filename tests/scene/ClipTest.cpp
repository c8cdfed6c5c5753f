#include "scene/Box.hpp"

#include "runtime/Clip.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace rt;
using scenetest::box;

namespace {

class LoggingClip : public Clip {
public:
    explicit LoggingClip(int n) : Clip(n) {}
    std::vector<int> seen;

protected:
    void onFrame(int f) override { seen.push_back(f); }
};

struct FrameCase {
    const char* name;
    int start;
    void (*act)(Clip&);
    int want;
};

class ClipFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ClipFrames, Navigation) {
    const FrameCase& c = GetParam();
    Clip clip(4);
    clip.gotoAndStop(c.start);
    c.act(clip);
    EXPECT_EQ(clip.currentFrame(), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ClipFrames,
    ::testing::Values(FrameCase{"gotoInRange", 1, [](Clip& c) { c.gotoAndStop(3); }, 3},
                      FrameCase{"gotoPastEndClamps", 1, [](Clip& c) { c.gotoAndStop(9); }, 4},
                      FrameCase{"gotoZeroClamps", 3, [](Clip& c) { c.gotoAndStop(0); }, 1},
                      FrameCase{"nextFrame", 2, [](Clip& c) { c.nextFrame(); }, 3},
                      FrameCase{"nextAtEndStays", 4, [](Clip& c) { c.nextFrame(); }, 4},
                      FrameCase{"prevFrame", 2, [](Clip& c) { c.prevFrame(); }, 1},
                      FrameCase{"prevAtStartStays", 1, [](Clip& c) { c.prevFrame(); }, 1},
                      FrameCase{"shrinkingMovesIntoRange", 4, [](Clip& c) { c.setTotalFrames(2); }, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Clip, FrameChildrenShowOnlyOnTheirFrames) {
    Clip clip(3);
    auto always = box("always", 0, 0, 1, 1);
    auto one = box("one", 0, 0, 1, 1);
    auto two = box("two", 0, 0, 1, 1);
    auto twoAndThree = box("both", 0, 0, 1, 1);
    clip.addChild(always);
    clip.addToFrame(1, one);
    clip.addToFrame(2, two);
    clip.addToFrame(2, twoAndThree);
    clip.addToFrame(3, twoAndThree);
    EXPECT_EQ(clip.child<DisplayObject>("two"), two.get());  // also a normal named child
    EXPECT_EQ(clip.numChildren(), 4u);

    struct Want { int frame; bool always, one, two, both; };
    for (const Want& w : {Want{1, true, true, false, false}, Want{2, true, false, true, true},
                          Want{3, true, false, false, true}, Want{1, true, true, false, false}}) {
        clip.gotoAndStop(w.frame);
        SCOPED_TRACE(w.frame);
        EXPECT_EQ(always->visible(), w.always);
        EXPECT_EQ(one->visible(), w.one);
        EXPECT_EQ(two->visible(), w.two);
        EXPECT_EQ(twoAndThree->visible(), w.both);
    }
}

TEST(Clip, RemovedFrameChildIsLeftAlone) {
    Clip clip(2);
    auto kept = box("kept", 0, 0, 1, 1);
    clip.addToFrame(2, kept);
    {
        auto gone = box("gone", 0, 0, 1, 1);
        clip.addToFrame(2, gone);
        clip.removeChild(gone.get());
    }
    kept->removeFromParent();
    kept->setVisible(true);
    clip.gotoAndStop(2);
    clip.gotoAndStop(1);
    EXPECT_TRUE(kept->visible());  // no longer the clip's
}

TEST(Clip, HooksRunOnlyOnAChange) {
    LoggingClip clip(3);
    std::vector<int> handled;
    clip.setFrameHandler([&](int f) { handled.push_back(f); });
    clip.gotoAndStop(2);
    clip.gotoAndStop(2);
    clip.nextFrame();
    clip.nextFrame();  // at the end: no change
    clip.gotoAndStop(1);
    EXPECT_EQ(clip.seen, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(handled, clip.seen);
}

TEST(Clip, HandlerMayReplaceItselfAndMoveOn) {
    Clip clip(3);
    std::vector<int> log;
    clip.setFrameHandler([&](int f) {
        log.push_back(f);
        clip.setFrameHandler([&](int g) { log.push_back(100 + g); });
        if (f == 2) clip.gotoAndStop(3);
    });
    clip.gotoAndStop(2);
    EXPECT_EQ(log, (std::vector<int>{2, 103}));
    EXPECT_EQ(clip.currentFrame(), 3);
}

} // namespace
