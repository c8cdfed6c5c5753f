/*
 * Tests the display tree: child order, moves between parents, lookups by name and path, and the
 * events sent when a subtree joins or leaves a stage. Nodes are held by shared pointers, so a test
 * can keep a child alive after its parent is gone and inspect it. The event tests use probe nodes
 * that write to one shared log, whose order shows how a join or leave travels through the subtree.
 */
#include "scene/Box.hpp"

#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rt;
using scenetest::Box;
using scenetest::box;

namespace {

// Joins the child names from bottom to top; with one-letter names the result reads as the draw
// order.
std::string order(const DisplayObject& p) {
    std::string s;
    for (size_t i = 0; i < p.numChildren(); ++i) s += p.childAt(i)->name();
    return s;
}

TEST(Tree, ChildOrderOperations) {
    auto root = box("root", 0, 0, 0, 0);
    auto a = box("a", 0, 0, 1, 1), b = box("b", 0, 0, 1, 1), c = box("c", 0, 0, 1, 1);
    root->addChild(a);
    root->addChild(b);
    root->addChildAt(c, 0);
    EXPECT_EQ(order(*root), "cab");
    // The index is the child's final place, counted with the child already taken out: "cab"
    // without c is "ab", and c at 2 gives "abc".
    root->setChildIndex(c.get(), 2);
    EXPECT_EQ(order(*root), "abc");
    root->setChildIndex(c.get(), 99);  // clamped
    EXPECT_EQ(order(*root), "abc");
    a->bringToFront();
    EXPECT_EQ(order(*root), "bca");
    root->addChild(b);  // already a child: moves on top
    EXPECT_EQ(order(*root), "cab");
    root->addChildAt(b, 0);
    EXPECT_EQ(order(*root), "bca");
    root->addChildAt(box("d", 0, 0, 1, 1), 99);  // past the end: on top
    EXPECT_EQ(order(*root), "bcad");
    EXPECT_EQ(root->childIndex(a.get()), 2);
    EXPECT_EQ(root->childIndex(root.get()), -1);

    // The caller gets ownership back, so the node survives its removal; for a node that is not a
    // child the result is null.
    std::shared_ptr<DisplayObject> removed = root->removeChild(c.get());
    EXPECT_EQ(removed, c);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(root->removeChild(c.get()), nullptr);
    EXPECT_EQ(order(*root), "bad");
    a->removeFromParent();
    EXPECT_EQ(order(*root), "bd");
    root->removeChildren();
    EXPECT_EQ(root->numChildren(), 0u);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(Tree, AddChildMovesFromOldParentAndRefusesCycles) {
    auto p1 = box("p1", 0, 0, 0, 0), p2 = box("p2", 0, 0, 0, 0);
    auto kid = box("kid", 0, 0, 1, 1);
    p1->addChild(kid);
    p2->addChild(kid);
    EXPECT_EQ(p1->numChildren(), 0u);
    EXPECT_EQ(kid->parent(), p2.get());

    // Refused adds return null and leave the tree as it was. A loop would make the nodes own each
    // other and never be freed.
    EXPECT_EQ(kid->addChild(p2), nullptr);  // p2 holds kid
    EXPECT_EQ(p2->addChild(p2), nullptr);
    EXPECT_EQ(p2->addChild(nullptr), nullptr);
    EXPECT_EQ(p2->parent(), nullptr);
    EXPECT_TRUE(p2->contains(kid.get()));
    EXPECT_TRUE(p2->contains(p2.get()));
    EXPECT_FALSE(kid->contains(p2.get()));
}

TEST(Tree, NamedLookups) {
    auto root = box("root", 0, 0, 0, 0);
    auto first = box("btn", 0, 0, 1, 1);
    auto second = box("btn", 0, 0, 1, 1);
    auto panel = box("panel", 0, 0, 1, 1);
    auto label = box("label", 0, 0, 1, 1);
    root->addChild(first);
    root->addChild(second);
    root->addChild(panel);
    panel->addChild(label);
    EXPECT_EQ(root->getChildByName("btn"), first.get());
    EXPECT_EQ(root->getChildByName("label"), nullptr);  // direct children only
    EXPECT_EQ(root->child<Box>("panel"), panel.get());
    // Each part between dots names a direct child of the node found so far, so an empty part
    // matches nothing here.
    EXPECT_EQ(root->findByPath("panel.label"), label.get());
    EXPECT_EQ(root->findByPath("panel"), panel.get());
    EXPECT_EQ(root->findByPath("panel.nothing"), nullptr);
    EXPECT_EQ(root->findByPath("panel..label"), nullptr);
    EXPECT_EQ(root->findByPath(""), nullptr);
}

TEST(Tree, DestroyedParentLeavesSurvivingChildDetached) {
    auto kid = box("kid", 0, 0, 1, 1);
    {
        Stage stage;
        // This local pointer goes first at the end of the block, then the stage releases p as its
        // last owner. The kid is still held outside, so its parent and stage pointers must be
        // cleared or they would dangle.
        auto p = box("p", 0, 0, 0, 0);
        stage.addChild(p);
        p->addChild(kid);
        EXPECT_EQ(kid->stage(), &stage);
    }
    EXPECT_EQ(kid->parent(), nullptr);
    EXPECT_EQ(kid->stage(), nullptr);
}

// Records the stage events and the virtual hooks of a node.
class Probe : public Box {
public:
    // The log is borrowed and must outlive the node; the tests declare it before the stage and the
    // probes.
    Probe(std::vector<std::string>* log) : log_(log) {}

protected:
    void onAddedToStage() override { log_->push_back("hook+" + name()); }
    void onRemovedFromStage() override { log_->push_back("hook-" + name()); }

private:
    std::vector<std::string>* log_;
};

std::shared_ptr<Probe> probe(const std::string& n, std::vector<std::string>& log) {
    auto p = std::make_shared<Probe>(&log);
    p->setName(n);
    // The name is captured by value because the listener outlives this call. Logging the target's
    // name shows that a node hears of its own joining, not of a child's.
    p->on(EventType::AddedToStage, [&log, n](Event& e) { log.push_back("+" + n + "(" + e.target->name() + ")"); });
    p->on(EventType::RemovedFromStage, [&log, n](Event& e) {
        // The node is still in place while it is told.
        log.push_back("-" + n + (e.target->stage() ? "@stage" : ""));
    });
    return p;
}

TEST(Tree, StageEventsReachTheWholeSubtreeOnce) {
    std::vector<std::string> log;
    Stage stage;
    auto outer = probe("outer", log);
    auto inner = probe("inner", log);
    outer->addChild(inner);
    EXPECT_TRUE(log.empty());  // not on a stage yet

    // Parents are told before children, and in each node the virtual hook runs before the
    // listeners.
    stage.addChild(outer);
    EXPECT_EQ(log, (std::vector<std::string>{"hook+outer", "+outer(outer)", "hook+inner", "+inner(inner)"}));
    log.clear();

    auto other = box("other", 0, 0, 0, 0);
    stage.addChild(other);
    other->addChild(outer);  // a move on the stage: left, then joined again
    EXPECT_EQ(log, (std::vector<std::string>{"hook-outer", "-outer@stage", "hook-inner", "-inner@stage", "hook+outer",
                                             "+outer(outer)", "hook+inner", "+inner(inner)"}));
    log.clear();

    other->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"hook-outer", "-outer@stage", "hook-inner", "-inner@stage"}));
    EXPECT_EQ(inner->stage(), nullptr);
    log.clear();
    // The probes are still children of the removed node, so this detaches them, but with no stage
    // to leave there is nothing to report.
    other->removeChildren();
    EXPECT_TRUE(log.empty());  // already off the stage
}

TEST(Tree, ListenerRemovingTheNodeWhileItJoinsIsSafe) {
    std::vector<std::string> log;
    Stage stage;
    auto outer = probe("outer", log);
    auto inner = probe("inner", log);
    outer->addChild(inner);
    std::weak_ptr<DisplayObject> watch = outer;
    outer->on(EventType::AddedToStage, [&](Event&) { outer->removeFromParent(); outer.reset(); });
    // The temporary copy keeps the node alive during the call, although the listener drops the
    // test's own pointer. It is gone by the end of the statement, so the weak pointer must have
    // expired.
    stage.addChild(std::shared_ptr<DisplayObject>(outer));
    EXPECT_TRUE(watch.expired());
    // inner never stayed on the stage: it was told nothing, or told both ways.
    int joins = 0, leaves = 0;
    for (auto& s : log) {
        if (s == "+inner(inner)") ++joins;
        // Tests for a prefix, since the entry may end in "@stage"; "hook-inner" does not match, so
        // hooks are not counted.
        if (s.rfind("-inner", 0) == 0) ++leaves;
    }
    EXPECT_EQ(joins, leaves);
    EXPECT_EQ(inner->stage(), nullptr);
    EXPECT_EQ(stage.numChildren(), 0u);
}

} // namespace
