/*
 * Builds scheduler tweens for the numeric properties of one display object. The constructor opens
 * a tween on the node and registers a destroy hook; each property method then hands a getter, a
 * setter and an end value through add() to the same builder, so the properties share its duration,
 * delay and ease. The getters and setters hold a NodeRef rather than the NodeTween, and resolve
 * the node anew on each call.
 */
#include "runtime/NodeTween.hpp"

namespace rt {

namespace {

// Resolves the tweened node: through the weak reference when the node is owned by a shared_ptr
// (a node that is gone is skipped), else the plain pointer (such a node must outlive its tweens).
struct NodeRef {
    DisplayObject* raw;
    std::weak_ptr<DisplayObject> weak;
    bool owned;
    std::shared_ptr<DisplayObject> lock() const {
        // The aliasing constructor with an empty owner gives a pointer that tests as non-null yet
        // counts no references, so callers handle both kinds of node with the same null check and
        // the node is not deleted here.
        if (!owned) return std::shared_ptr<DisplayObject>(std::shared_ptr<DisplayObject>{}, raw);  // non-owning
        return weak.lock();
    }
};

using Get = double (*)(const DisplayObject&);
using Set = void (*)(DisplayObject&, double);

std::function<double()> getter(NodeRef ref, Get g) {
    return [ref, g] {
        auto n = ref.lock();
        return n ? g(*n) : 0.0;
    };
}

std::function<void(double)> setter(NodeRef ref, Set s) {
    return [ref, s](double v) {
        if (auto n = ref.lock()) s(*n, v);
    };
}

ColorAdjust colorOf(const DisplayObject& n) { return n.colorAdjust().value_or(ColorAdjust{}); }

} // namespace

// A destroyed node's tweens stop with it: none of their updates or completions runs afterwards.
NodeTween::NodeTween(Scheduler& s, DisplayObject& n, double duration)
    : n_(&n), life_(n.weak_from_this()), b_(s.tween(&n, duration)) {
    // The hook may run after the scheduler is gone, so the raw pointer is used behind the life
    // token check. The node's address serves as a key here and is the one the tween was opened
    // with.
    n.onDestroyed(&s, [sched = &s, alive = s.lifeToken(), node = static_cast<const void*>(&n)] {
        if (!alive.expired()) sched->killTweensOf(node);
    });
}

NodeTween& NodeTween::add(const char* name, std::function<double()> get, std::function<void(double)> set, double to) {
    b_.prop(TweenProperty{name, std::move(get), std::move(set), to});
    return *this;
}

namespace {
// An empty weak reference, as a node outside any shared_ptr gives, reads as expired and selects
// the plain pointer. So the node must still be alive when a property method is called: a reference
// that has expired by then looks the same.
NodeRef refOf(DisplayObject* n, const std::weak_ptr<DisplayObject>& w) { return {n, w, !w.expired()}; }
} // namespace

NodeTween& NodeTween::x(double v) {
    auto r = refOf(n_, life_);
    return add("x", getter(r, [](const DisplayObject& n) { return n.x(); }),
               setter(r, [](DisplayObject& n, double a) { n.setX(a); }), v);
}

NodeTween& NodeTween::y(double v) {
    auto r = refOf(n_, life_);
    return add("y", getter(r, [](const DisplayObject& n) { return n.y(); }),
               setter(r, [](DisplayObject& n, double a) { n.setY(a); }), v);
}

NodeTween& NodeTween::scaleX(double v) {
    auto r = refOf(n_, life_);
    return add("scaleX", getter(r, [](const DisplayObject& n) { return n.scaleX(); }),
               setter(r, [](DisplayObject& n, double a) { n.setScaleX(a); }), v);
}

NodeTween& NodeTween::scaleY(double v) {
    auto r = refOf(n_, life_);
    return add("scaleY", getter(r, [](const DisplayObject& n) { return n.scaleY(); }),
               setter(r, [](DisplayObject& n, double a) { n.setScaleY(a); }), v);
}

// Two properties with one end value: from scaleX 1 and scaleY 2, scale(3) takes the axes over
// different distances to 3.
NodeTween& NodeTween::scale(double v) {
    scaleX(v);
    return scaleY(v);
}

NodeTween& NodeTween::rotation(double v) {
    auto r = refOf(n_, life_);
    return add("rotation", getter(r, [](const DisplayObject& n) { return n.rotation(); }),
               setter(r, [](DisplayObject& n, double a) { n.setRotation(a); }), v);
}

NodeTween& NodeTween::alpha(double v) {
    auto r = refOf(n_, life_);
    return add("alpha", getter(r, [](const DisplayObject& n) { return n.alpha(); }),
               setter(r, [](DisplayObject& n, double a) { n.setAlpha(a); }), v);
}

// Colour components start from the node's adjustment, or the neutral values when it has none.
NodeTween& NodeTween::hue(double v) {
    auto r = refOf(n_, life_);
    return add("hue", getter(r, [](const DisplayObject& n) { return colorOf(n).hue; }),
               setter(r, [](DisplayObject& n, double a) {
                   // The whole adjustment is read back at each write and one component replaced,
                   // so hue, saturation and brightness tweens on one node keep each other's
                   // values; a copy captured at the start would undo theirs.
                   ColorAdjust c = colorOf(n);
                   c.hue = a;
                   n.setColorAdjust(c);
               }), v);
}

NodeTween& NodeTween::saturation(double v) {
    auto r = refOf(n_, life_);
    return add("saturation", getter(r, [](const DisplayObject& n) { return colorOf(n).saturation; }),
               setter(r, [](DisplayObject& n, double a) {
                   ColorAdjust c = colorOf(n);
                   c.saturation = a;
                   n.setColorAdjust(c);
               }), v);
}

NodeTween& NodeTween::brightness(double v) {
    auto r = refOf(n_, life_);
    return add("brightness", getter(r, [](const DisplayObject& n) { return colorOf(n).brightness; }),
               setter(r, [](DisplayObject& n, double a) {
                   ColorAdjust c = colorOf(n);
                   c.brightness = a;
                   n.setColorAdjust(c);
               }), v);
}

NodeTween& NodeTween::blur(double v) {
    auto r = refOf(n_, life_);
    return add("blur", getter(r, [](const DisplayObject& n) { return n.blur(); }),
               setter(r, [](DisplayObject& n, double a) { n.setBlur(a); }), v);
}

} // namespace rt
