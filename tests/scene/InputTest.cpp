/*
 * Drives a stage with pointer and key input and checks who hears what, and in which order. The
 * table tests build a Scene, let a setup function adjust it, hang recorders on its nodes, play a
 * list of pointer steps and compare the whole log with the expected one. A press, move or release
 * goes to the topmost node that can be hit and then bubbles through its parents to the stage.
 * Later tests change listeners, nodes and key handlers in the middle of a dispatch. The last ones
 * ask for the cursor and hit-test drawn shapes and masks.
 */
#include "scene/Box.hpp"

#include "runtime/Stage.hpp"
#include "runtime/Shape.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace rt;
using scenetest::Box;
using scenetest::box;

namespace {

// Short words for the expected logs. An event type without a case here would be logged as a
// question mark.
const char* typeName(EventType t) {
    switch (t) {
    case EventType::MouseDown: return "down";
    case EventType::MouseUp: return "up";
    case EventType::Click: return "click";
    case EventType::MouseOver: return "over";
    case EventType::MouseOut: return "out";
    case EventType::MouseMove: return "move";
    case EventType::AddedToStage: return "added";
    case EventType::RemovedFromStage: return "removed";
    case EventType::RollOver: return "rollover";
    case EventType::RollOut: return "rollout";
    }
    return "?";
}

// Keeps a null node and an unnamed node apart in the log, so a wrong target shows up as text and
// not as a crash.
std::string nameOf(const DisplayObject* n) { return n ? (n->name().empty() ? "?" : n->name()) : "null"; }

// Stage units:
//   panel  100..400 x 100..400 (own content)
//     btn    110..210 x 110..160
//       label  120..170 x 120..140
//     other  250..350 x 110..160
//   ghost  500..600 x 100..200 (alpha 0)
//   hidden 500..600 x 300..400 (invisible)
struct Scene {
    // Three points recur in the tests. 130,150 lies in btn but below label, which ends at y 140;
    // 130,130 lies in label; 300,150 lies in other.
    Stage stage;
    std::shared_ptr<Box> panel = box("panel", 100, 100, 300, 300);
    std::shared_ptr<Box> btn = box("btn", 10, 10, 100, 50);
    std::shared_ptr<Box> label = box("label", 10, 10, 50, 20);
    std::shared_ptr<Box> other = box("other", 150, 10, 100, 50);
    std::shared_ptr<Box> ghost = box("ghost", 500, 100, 100, 100);
    std::shared_ptr<Box> hidden = box("hidden", 500, 300, 100, 100);
    std::vector<std::string> log;

    Scene() {
        stage.setName("stage");
        stage.addChild(panel);
        panel->addChild(btn);
        btn->addChild(label);
        panel->addChild(other);
        stage.addChild(ghost);
        // Alpha 0 and invisible look the same on screen but differ for input: ghost still takes
        // hits, hidden doesn't.
        ghost->setAlpha(0);
        stage.addChild(hidden);
        hidden->setVisible(false);
    }

    // Writes entries as type:target>currentTarget, so one press on btn gives down:btn>btn, then
    // down:btn>panel, then down:btn>stage. The listeners hold a pointer to this Scene, so it must
    // stay in place while events are sent.
    void record(DisplayObject& n, const std::set<EventType>& types) {
        for (EventType t : types)
            n.on(t, [this](Event& e) {
                log.push_back(std::string(typeName(e.type)) + ":" + nameOf(e.target) + ">" + nameOf(e.currentTarget));
            });
    }
    // Covers the nodes that Scene builds. A setup that adds a node must call record on it to see
    // events arrive there; without that, its name can still appear as the target in a parent's
    // entry.
    void recordAll(const std::set<EventType>& types) {
        for (DisplayObject* n : std::initializer_list<DisplayObject*>{&stage, panel.get(), btn.get(), label.get(),
                                                                      other.get(), ghost.get(), hidden.get()})
            record(*n, types);
    }
};

// Pointer script: 'd' down, 'm' move, 'u' up at a point.
struct Step {
    // Any letter other than d and m is played as a release.
    char what;
    double x, y;
};

struct InputCase {
    const char* name;
    std::function<void(Scene&)> setup;
    std::set<EventType> recorded;
    std::vector<Step> steps;
    // The full log in order, so an extra event fails the case just as a missing one does.
    std::vector<std::string> want;
};

void none(Scene&) {}

const std::set<EventType> kPress{EventType::MouseDown, EventType::MouseUp, EventType::Click};
const std::set<EventType> kHover{EventType::MouseOver, EventType::MouseOut};
const std::set<EventType> kDown{EventType::MouseDown};
const std::set<EventType> kClick{EventType::Click};
const std::set<EventType> kRoll{EventType::RollOver, EventType::RollOut};

class InputRules : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputRules, Delivery) {
    const InputCase& c = GetParam();
    Scene s;
    // Setup comes before the recorders, so its listeners run first on a shared node. The
    // stopPropagation cases rely on this: the recorder on the same node still has to log after
    // propagation was stopped.
    c.setup(s);
    s.recordAll(c.recorded);
    for (const Step& st : c.steps) {
        if (st.what == 'd') s.stage.pointerDown(st.x, st.y);
        else if (st.what == 'm') s.stage.pointerMove(st.x, st.y);
        else s.stage.pointerUp(st.x, st.y);
    }
    EXPECT_EQ(s.log, c.want);
}

// A click goes to the nearest common ancestor of the pressed and the released node: btn and other
// meet in panel, label and btn in btn, panel and ghost in the stage. Over and out bubble, so
// moving from btn to label sends an out and then an over that passes btn again. Roll events don't
// bubble and fire just for nodes whose subtree was entered or left, so the same move gives a
// single rollover on label. A press also updates what the pointer is over, which is why
// rollWhileButtonHeld starts with rollovers.
INSTANTIATE_TEST_SUITE_P(
    Pointer, InputRules,
    ::testing::Values(
        InputCase{"clickOnSameNodeBubblesToStage", none, kPress, {{'d', 130, 150}, {'u', 135, 155}},
                  {"down:btn>btn", "down:btn>panel", "down:btn>stage", "up:btn>btn", "up:btn>panel", "up:btn>stage",
                   "click:btn>btn", "click:btn>panel", "click:btn>stage"}},
        InputCase{"downAndUpOnSiblingsClicksTheirParent", none, kPress,
                  {{'d', 130, 150}, {'m', 300, 150}, {'u', 300, 150}},
                  {"down:btn>btn", "down:btn>panel", "down:btn>stage", "up:other>other", "up:other>panel",
                   "up:other>stage", "click:panel>panel", "click:panel>stage"}},
        InputCase{"downOnAChildUpOnItsParentsSiblingClicksTheCommonAncestor", none, kClick,
                  {{'d', 130, 130}, {'u', 300, 150}}, {"click:panel>panel", "click:panel>stage"}},
        InputCase{"upOnChildOfPressedNodeClicksPressedNode", none, kClick, {{'d', 130, 150}, {'u', 130, 130}},
                  {"click:btn>btn", "click:btn>panel", "click:btn>stage"}},
        InputCase{"upOnParentOfPressedNodeClicksTheParent", none, kClick, {{'d', 130, 130}, {'u', 130, 150}},
                  {"click:btn>btn", "click:btn>panel", "click:btn>stage"}},
        InputCase{"leaveAndComeBackBeforeUpStillClicks", none, kClick,
                  {{'d', 130, 150}, {'m', 300, 150}, {'m', 130, 150}, {'u', 130, 150}},
                  {"click:btn>btn", "click:btn>panel", "click:btn>stage"}},
        InputCase{"upWithoutDownNoClick", none, kPress, {{'u', 130, 150}},
                  {"up:btn>btn", "up:btn>panel", "up:btn>stage"}},
        InputCase{"nothingUnderPointerStageIsTarget", none, kPress, {{'d', 700, 900}, {'u', 700, 900}},
                  {"down:stage>stage", "up:stage>stage", "click:stage>stage"}},
        InputCase{"pressOnNothingReleaseOnNodeClicksTheStage", none, kClick, {{'d', 700, 900}, {'u', 130, 150}},
                  {"click:stage>stage"}},
        InputCase{"subtreesSharingOnlyTheStageClickTheStage", none, kClick, {{'d', 130, 150}, {'u', 550, 150}},
                  {"click:stage>stage"}},
        // Roll-over / roll-out: once per subtree entered or left, outermost first in, innermost first out.
        InputCase{"rollFollowsWholeSubtrees", none, kRoll,
                  {{'m', 130, 130}, {'m', 130, 150}, {'m', 131, 151}, {'m', 300, 150}, {'m', 700, 900}},
                  {"rollover:panel>panel", "rollover:btn>btn", "rollover:label>label", "rollout:label>label",
                   "rollout:btn>btn", "rollover:other>other", "rollout:other>other", "rollout:panel>panel"}},
        InputCase{"rollWhileButtonHeld", none, kRoll, {{'d', 130, 150}, {'m', 550, 150}, {'u', 550, 150}},
                  {"rollover:panel>panel", "rollover:btn>btn", "rollout:btn>btn", "rollout:panel>panel",
                   "rollover:ghost>ghost"}},
        InputCase{"rollNoneBetweenPartsOfOneNode", [](Scene& s) { s.btn->setMouseChildren(true); }, kRoll,
                  {{'m', 130, 150}, {'m', 130, 130}, {'m', 130, 150}, {'m', 135, 155}},
                  {"rollover:panel>panel", "rollover:btn>btn", "rollover:label>label", "rollout:label>label"}},
        InputCase{"overOutWhileButtonHeld", none, kHover, {{'d', 130, 150}, {'m', 300, 150}, {'m', 700, 900}},
                  {"over:btn>btn", "over:btn>panel", "over:btn>stage", "out:btn>btn", "out:btn>panel", "out:btn>stage",
                   "over:other>other", "over:other>panel", "over:other>stage", "out:other>other", "out:other>panel",
                   "out:other>stage"}},
        InputCase{"overOutWithoutButton", none, kHover, {{'m', 130, 150}, {'m', 131, 151}, {'m', 130, 130}},
                  {"over:btn>btn", "over:btn>panel", "over:btn>stage", "out:btn>btn", "out:btn>panel", "out:btn>stage",
                   "over:label>label", "over:label>btn", "over:label>panel", "over:label>stage"}},
        InputCase{"moveGoesToTarget", none, {EventType::MouseMove}, {{'m', 300, 150}},
                  {"move:other>other", "move:other>panel", "move:other>stage"}},
        InputCase{"alphaZeroIsHit", none, kDown, {{'d', 550, 150}}, {"down:ghost>ghost", "down:ghost>stage"}},
        InputCase{"invisibleIsNotHit", none, kDown, {{'d', 550, 350}}, {"down:stage>stage"}},
        InputCase{"invisibleParentHidesChildren", [](Scene& s) { s.panel->setVisible(false); }, kDown,
                  {{'d', 130, 130}}, {"down:stage>stage"}},
        InputCase{"stopPropagationAtParent",
                  [](Scene& s) { s.panel->on(EventType::MouseDown, [](Event& e) { e.stopPropagation(); }); }, kDown,
                  {{'d', 130, 130}}, {"down:label>label", "down:label>btn", "down:label>panel"}},
        InputCase{"stopPropagationLetsSameNodeListenersRun",
                  [](Scene& s) { s.btn->on(EventType::MouseDown, [](Event& e) { e.stopPropagation(); }); }, kDown,
                  {{'d', 130, 150}}, {"down:btn>btn"}},
        InputCase{"fullScreenLayerSwallows",
                  [](Scene& s) {
                      // A bare node draws nothing, so the hit area alone makes it catch the
                      // pointer.
                      auto layer = std::make_shared<DisplayObject>();
                      layer->setName("layer");
                      layer->setHitArea(Rect{0, 0, 768, 1024});
                      // Added last, so it lies above panel and takes the press that btn would get
                      // otherwise. The event still bubbles to the stage, but not to the nodes
                      // underneath.
                      s.stage.addChild(layer);
                      // recordAll doesn't know this node, so it gets its recorder here.
                      s.record(*layer, kPress);
                  },
                  kPress, {{'d', 130, 150}, {'u', 130, 150}},
                  {"down:layer>layer", "down:layer>stage", "up:layer>layer", "up:layer>stage", "click:layer>layer",
                   "click:layer>stage"}},
        InputCase{"mouseDisabledNodePassesToWhatIsBelow", [](Scene& s) { s.btn->setMouseEnabled(false); }, kDown,
                  {{'d', 130, 150}}, {"down:panel>panel", "down:panel>stage"}},
        InputCase{"mouseDisabledNodeKeepsTouchableChildren", [](Scene& s) { s.btn->setMouseEnabled(false); }, kDown,
                  {{'d', 130, 130}}, {"down:label>label", "down:label>btn", "down:label>panel", "down:label>stage"}},
        InputCase{"mouseChildrenOffTakesSubtreeHits", [](Scene& s) { s.btn->setMouseChildren(false); }, kDown,
                  {{'d', 130, 130}}, {"down:btn>btn", "down:btn>panel", "down:btn>stage"}},
        InputCase{"mouseChildrenOffCountsChildOutsideOwnContent",
                  [](Scene& s) {
                      s.label->setX(150);  // 260..310 x 120..140: outside btn's own content, over other
                      // Siblings added later lie on top, so without this step other would take the
                      // press at 270,125.
                      s.panel->setChildIndex(s.btn.get(), 1);  // btn above other
                      // A hit on label now counts as a hit on btn, even where btn itself has no
                      // content.
                      s.btn->setMouseChildren(false);
                  },
                  kDown, {{'d', 270, 125}}, {"down:btn>btn", "down:btn>panel", "down:btn>stage"}},
        InputCase{"bothFlagsOffSubtreeUntouchable",
                  [](Scene& s) {
                      // With children off, label can't be a target; with btn off as well, nothing
                      // in the subtree can, and the press falls through to panel.
                      s.btn->setMouseChildren(false);
                      s.btn->setMouseEnabled(false);
                  },
                  kDown, {{'d', 130, 130}}, {"down:panel>panel", "down:panel>stage"}},
        InputCase{"hitAreaReplacesOwnContent", [](Scene& s) { s.other->setHitArea(Rect{0, 0, 100, 200}); }, kDown,
                  {{'d', 300, 250}}, {"down:other>other", "down:other>panel", "down:other>stage"}},
        InputCase{"hitAreaExcludesOwnContentOutside", [](Scene& s) { s.other->setHitArea(Rect{0, 0, 10, 10}); },
                  kDown, {{'d', 300, 150}}, {"down:panel>panel", "down:panel>stage"}},
        InputCase{"maskLimitsHits",
                  [](Scene& s) {
                      // Covers y 100..140 of panel, so a press at y 150 misses panel and lands on
                      // the stage, while 130,130 gets through to label.
                      auto m = box("mask", 100, 100, 300, 40);
                      // The mask now lies above panel, yet it must not become the target itself:
                      // the second press has to reach label.
                      s.stage.addChild(m);
                      s.panel->setMask(m.get());
                  },
                  kDown, {{'d', 130, 150}, {'d', 130, 130}},
                  {"down:stage>stage", "down:label>label", "down:label>btn", "down:label>panel", "down:label>stage"}},
        InputCase{"topmostSiblingWins",
                  [](Scene& s) {
                      // At 180,150 both nodes are under the pointer, and other wins because it was
                      // added after btn.
                      s.other->setX(50);  // 150..250 overlaps btn, on top of it
                  },
                  kDown, {{'d', 180, 150}}, {"down:other>other", "down:other>panel", "down:other>stage"}},
        InputCase{"rotatedNodeHitInItsOwnSpace",
                  [](Scene& s) {
                      // Unrotated it would cover 600..700 x 600..620. The press at 650,610 lies in
                      // that old area and has to miss, while 590,690 hits just because of the
                      // turn.
                      auto r = box("rot", 600, 600, 100, 20);
                      r->setRotation(90);  // covers 580..600 x 600..700
                      s.stage.addChild(r);
                      s.record(*r, kDown);
                  },
                  kDown, {{'d', 590, 690}, {'d', 650, 610}}, {"down:rot>rot", "down:rot>stage", "down:stage>stage"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Input, PixelInputGoesThroughTheFit) {
    Scene s;
    s.recordAll(kDown);
    // Half the design size on both axes, so a pixel counts for two stage units.
    s.stage.setWindowSize(384, 512);
    s.stage.pointerDownPx(65, 75);  // 130, 150 in design units
    EXPECT_EQ(s.log, (std::vector<std::string>{"down:btn>btn", "down:btn>panel", "down:btn>stage"}));
    EXPECT_TRUE(s.stage.isPointerDown());
    s.stage.pointerUpPx(65, 75);
    EXPECT_FALSE(s.stage.isPointerDown());
    // The last position stays readable after the release, and in stage units, not pixels.
    EXPECT_DOUBLE_EQ(s.stage.pointer().x, 130);
}

TEST(Input, ButtonStateInEvents) {
    Scene s;
    std::vector<bool> held;
    // The move stays within btn, so all three events arrive at the same node. The button already
    // counts as held in the down event and as released in the up event.
    for (EventType t : {EventType::MouseDown, EventType::MouseMove, EventType::MouseUp})
        s.btn->on(t, [&](Event& e) { held.push_back(e.buttonDown); });
    s.stage.pointerDown(130, 150);
    s.stage.pointerMove(131, 150);
    s.stage.pointerUp(131, 150);
    EXPECT_EQ(held, (std::vector<bool>{true, true, false}));
}

// --- listeners changing during a dispatch

TEST(Dispatch, AddedListenerWaitsForTheNextEvent) {
    Scene s;
    std::vector<std::string> log;
    s.btn->on(EventType::MouseDown, [&](Event&) {
        log.push_back("first");
        // The listener list can grow while it is being run. The new entry must wait, so the first
        // press logs just "first". The second press runs "late" once, although it adds another
        // copy, which waits in turn.
        s.btn->on(EventType::MouseDown, [&](Event&) { log.push_back("late"); });
    });
    s.stage.pointerDown(130, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    s.stage.pointerDown(130, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(Dispatch, ListenerRemovedBeforeItsTurnDoesNotRun) {
    Scene s;
    std::vector<std::string> log;
    // Declared ahead and captured by reference: the first listener is registered before this id is
    // known and reads it when the press comes.
    ListenerId second = 0;
    s.btn->on(EventType::MouseDown, [&](Event&) {
        log.push_back("first");
        // Removal works at once, even for a listener whose turn in the running dispatch is still
        // to come. The third one must not be skipped because of the gap.
        s.btn->off(second);
    });
    second = s.btn->on(EventType::MouseDown, [&](Event&) { log.push_back("second"); });
    s.btn->on(EventType::MouseDown, [&](Event&) { log.push_back("third"); });
    s.stage.pointerDown(130, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
}

TEST(Dispatch, OffAllInsideAListenerStopsTheRestOfItsType) {
    Scene s;
    int downs = 0, clicks = 0;
    s.btn->on(EventType::MouseDown, [&](Event&) {
        ++downs;
        // The call names one type, so the click listener has to survive it and still run on the
        // release below.
        s.btn->offAll(EventType::MouseDown);
    });
    s.btn->on(EventType::MouseDown, [&](Event&) { ++downs; });
    s.btn->on(EventType::Click, [&](Event&) { ++clicks; });
    EXPECT_TRUE(s.btn->hasListener(EventType::MouseDown));
    s.stage.pointerDown(130, 150);
    s.stage.pointerUp(130, 150);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(s.btn->hasListener(EventType::MouseDown));
}

TEST(Dispatch, NodeDroppedByItsOwnListenerStillBubblesSafely) {
    Scene s;
    std::vector<std::string> log;
    // A weak pointer sees the node die without keeping it alive.
    std::weak_ptr<DisplayObject> watch = s.btn;
    s.btn->on(EventType::MouseDown, [&](Event& e) {
        s.btn->removeFromParent();
        // From here the dispatch alone keeps btn alive. It has to do so until the event has
        // bubbled to the stage, since later listeners still read the target's name, and the path
        // to panel must hold although btn has no parent any more.
        s.btn.reset();  // the last owner lets go
        log.push_back("btn:" + nameOf(e.currentTarget));
    });
    s.btn->on(EventType::MouseDown, [&](Event&) { log.push_back("btn-second"); });
    s.panel->on(EventType::MouseDown, [&](Event& e) { log.push_back("panel:" + nameOf(e.target)); });
    s.stage.on(EventType::MouseDown, [&](Event&) { log.push_back("stage"); });
    s.stage.pointerDown(130, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"btn:btn", "btn-second", "panel:btn", "stage"}));
    // The node has to go as soon as the press has been delivered, so the stage may not own the
    // node it remembers as pressed or hovered.
    EXPECT_TRUE(watch.expired());
    s.stage.pointerUp(130, 150);  // no click on a node that is gone
    s.stage.pointerMove(135, 150);
    // Just other is left under panel.
    EXPECT_EQ(s.panel->numChildren(), 1u);
}

TEST(Dispatch, UpListenerRemovingTheButtonKeepsItsClick) {
    Scene s;
    int clicks = 0;
    // The node leaves the stage between up and click but stays alive through s.btn, so its click
    // must still arrive. In the test before this one the node was destroyed and got none.
    s.btn->on(EventType::MouseUp, [&](Event&) { s.btn->removeFromParent(); });
    s.btn->on(EventType::Click, [&](Event&) { ++clicks; });
    s.stage.pointerDown(130, 150);
    s.stage.pointerUp(130, 150);
    EXPECT_EQ(clicks, 1);
}

TEST(Dispatch, OverTargetRemovedGetsItsOutOnce) {
    Scene s;
    std::vector<std::string> log;
    s.btn->on(EventType::MouseOut, [&](Event& e) { log.push_back("out:" + nameOf(e.target)); });
    s.stage.pointerMove(130, 150);
    // The pointer is over btn at this moment, so an out event is still owed to a node that has no
    // way to the stage.
    s.btn->removeFromParent();
    s.stage.pointerMove(131, 150);
    // The second move would bring out a repeated event if the stage still remembered btn as
    // hovered.
    s.stage.pointerMove(132, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"out:btn"}));
}

TEST(Dispatch, ListenerIdsAreDistinctPerNode) {
    Scene s;
    ListenerId a = s.btn->on(EventType::Click, [](Event&) {});
    ListenerId b = s.btn->on(EventType::MouseDown, [](Event&) {});
    // off takes an id without a type, so ids must differ between the types of one node, or
    // removing one listener could hit another.
    EXPECT_NE(a, b);
    s.btn->off(a);
    EXPECT_FALSE(s.btn->hasListener(EventType::Click));
    EXPECT_TRUE(s.btn->hasListener(EventType::MouseDown));
}

// --- keys

TEST(Keys, NewestHandlerFirstAndConsumptionStops) {
    Stage stage;
    std::vector<std::string> log;
    // A handler that returns true consumes the key. Back is consumed by the oldest handler, so all
    // three run; Enter is consumed by the newest, so the others never see it.
    stage.onKey([&](Key k) { log.push_back("old"); return k == Key::Back; });
    ListenerId mid = stage.onKey([&](Key) { log.push_back("mid"); return false; });
    stage.onKey([&](Key k) { log.push_back("new"); return k == Key::Enter; });
    stage.keyDown(Key::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"new", "mid", "old"}));
    log.clear();
    stage.keyDown(Key::Enter);
    EXPECT_EQ(log, (std::vector<std::string>{"new"}));
    log.clear();
    stage.offKey(mid);
    // No handler consumes Space, so it passes through the whole list, now without the middle one.
    stage.keyDown(Key::Space);
    EXPECT_EQ(log, (std::vector<std::string>{"new", "old"}));
}

TEST(Keys, HandlersChangedDuringAKey) {
    Stage stage;
    std::vector<std::string> log;
    ListenerId older = stage.onKey([&](Key) { log.push_back("older"); return false; });
    stage.onKey([&](Key) {
        log.push_back("closer");
        // The older handler would be next in line for this key, so its removal must take effect
        // within the running dispatch.
        stage.offKey(older);
        // Being the newest, this handler would come first, but it must wait for the next key.
        // There it consumes the key, so "closer" doesn't run again and adds no second copy.
        stage.onKey([&](Key) { log.push_back("added"); return true; });
        return false;
    });
    stage.keyDown(Key::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"closer"}));
    log.clear();
    stage.keyDown(Key::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

} // namespace

// --- cursor

// The cursor of the node under the pointer, else of its nearest ancestor setting one.
TEST(Input, CursorOfTheNodeUnderThePointerOrItsAncestors) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> set;
        // A negative x means that the set function has moved the pointer itself.
        double x, y;
        Cursor want;
    };
    const Case cases[] = {
        {"none set", [](Scene&) {}, 130, 150, Cursor::Default},
        {"on the node itself", [](Scene& s) { s.btn->setCursor(Cursor::Hand); }, 130, 150, Cursor::Hand},
        {"on an ancestor", [](Scene& s) { s.btn->setCursor(Cursor::Hand); }, 130, 130, Cursor::Hand},
        {"on a sibling only", [](Scene& s) { s.other->setCursor(Cursor::Hand); }, 130, 150, Cursor::Default},
        {"nothing under the pointer", [](Scene& s) { s.panel->setCursor(Cursor::Hand); }, 700, 900, Cursor::Default},
        {"the node left the stage",
         [](Scene& s) {
             s.btn->setCursor(Cursor::Hand);
             s.stage.pointerMove(130, 150);
             // No move follows, so the stage must notice by itself that the node under the pointer
             // is gone and not keep showing its hand.
             s.btn->removeFromParent();
         },
         -1, -1, Cursor::Default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each row, since a cursor set in one row would carry over to the next.
        Scene s;
        c.set(s);
        if (c.x >= 0) s.stage.pointerMove(c.x, c.y);
        EXPECT_EQ(s.stage.pointerCursor(), c.want);
    }
}

// --- hits by drawn shape

// A shape takes touches where its paths are drawn (fills even-odd, lines by their width), not over
// its whole box; a mask lets them through only where its own shape is.
TEST(HitTest, ShapesAndMasksByTheirDrawnPaths) {
    struct Probe {
        // Stage units, which are the shape's own units too, as the shape is neither moved nor
        // scaled.
        double x, y;
        bool hit;
    };
    struct Case {
        const char* what;
        std::function<void(Shape&, Stage&)> draw;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"disc of radius 45 at 100,100",
         [](Shape& s, Stage&) {
             s.graphics().beginFill(0xFF0000);
             // Probes at 141.7,141.7 and 56,56 lie inside the circle's box, which spans 55..145,
             // but about 59 and 62 from the centre, so a test by box would wrongly hit. 144,100 is
             // 44 away and hits.
             s.graphics().drawCircle(100, 100, 45);
             s.graphics().endFill();
         },
         {{100, 100, true}, {144, 100, true}, {141.7, 141.7, false}, {56, 56, false}, {147, 100, false}}},
        {"ring: two circles, the inner one a hole",
         [](Shape& s, Stage&) {
             s.graphics().beginFill(0x00FF00);
             s.graphics().drawCircle(100, 100, 45);
             // Drawn within the same fill, so points inside both circles are covered twice and
             // even-odd leaves them empty. 138,100 is 38 from the centre, between the radii 30 and
             // 45, and hits.
             s.graphics().drawCircle(100, 100, 30);
             s.graphics().endFill();
         },
         {{100, 100, false}, {138, 100, true}, {100, 62, true}}},
        {"a line 10 wide, no fill",
         [](Shape& s, Stage&) {
             // Half the width lies on either side, so the line covers y 95..105: 103 hits and 108
             // misses.
             s.graphics().lineStyle(10, 0x0000FF);
             s.graphics().moveTo(50, 100);
             s.graphics().lineTo(150, 100);
         },
         {{100, 103, true}, {100, 108, false}, {52, 97, true}}},
        {"fill of alpha 0 still takes touches",
         [](Shape& s, Stage&) {
             // Touches follow the path and not the paint, so an unseen fill can serve as a touch
             // area.
             s.graphics().beginFill(0x000000, 0.0);
             s.graphics().drawRect(50, 50, 100, 100);
             s.graphics().endFill();
         },
         {{60, 60, true}, {160, 60, false}}},
        {"painted content by its stated bounds",
         [](Shape& s, Stage&) { s.setPainter([](cairo_t*) {}, Rect{50, 50, 20, 20}); },
         {{55, 55, true}, {75, 55, false}}},
        {"rotated mask: its box is not its shape",
         [](Shape& s, Stage& st) {
             s.graphics().beginFill(0xFF0000);
             s.graphics().drawRect(0, 0, 200, 200);
             s.graphics().endFill();
             auto m = std::make_shared<Shape>();
             m->graphics().beginFill(0xFFFFFF);
             // Centred on the origin, so the rotation below turns the bar about its middle.
             m->graphics().drawRect(-50, -10, 100, 20);
             m->graphics().endFill();
             m->setPosition(100, 100);
             // 130,130 lies along the bar, about 42 from its middle and within its half length of
             // 50. 130,70 is just as far but straight across, where the bar reaches just 10, so it
             // misses although it lies in the box.
             m->setRotation(45);  // a diagonal bar; its box spans 57..143 on both axes
             // The stage keeps the mask alive. setMask gets a raw pointer, and the link would be
             // cleared once m went out of scope with no other owner.
             st.addChild(m);
             s.setMask(m.get());
         },
         {{100, 100, true}, {130, 130, true}, {130, 70, false}, {65, 135, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        auto s = std::make_shared<Shape>();
        s->setName("shape");
        stage.addChild(s);
        // The probes come after the drawing is complete, and the stage is passed along for the row
        // that adds a mask to it.
        c.draw(*s, stage);
        for (const auto& p : c.probes)
            EXPECT_EQ(stage.hitTest({p.x, p.y}) == s.get(), p.hit) << "at " << p.x << "," << p.y;
    }
}
