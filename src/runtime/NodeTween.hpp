/*
 * Chains property targets and timing onto one scheduler tween of a display object. The constructor
 * opens the tween, the chained calls forward to the same builder and return this object, and
 * handle() or the conversion yields the tween's handle.
 */
#pragma once
#include "runtime/DisplayObject.hpp"
#include "runtime/Scheduler.hpp"

namespace rt {

// Typed tweens of display-object properties: tweenOf(sched, node, 0.3).x(100).alpha(0).ease(...).
// Filter values (hue, saturation, brightness, blur) tween from their current (or neutral) values.
class NodeTween {
public:
    NodeTween(Scheduler& s, DisplayObject& n, double duration);
    NodeTween& x(double v);
    NodeTween& y(double v);
    NodeTween& scaleX(double v);
    NodeTween& scaleY(double v);
    NodeTween& scale(double v);
    NodeTween& rotation(double v);
    NodeTween& alpha(double v);
    NodeTween& hue(double v);
    NodeTween& saturation(double v);
    NodeTween& brightness(double v);
    NodeTween& blur(double v);
    NodeTween& delay(double s) { b_.delay(s); return *this; }
    NodeTween& ease(Ease e) { b_.ease(e); return *this; }
    NodeTween& onUpdate(Callback f) { b_.onUpdate(std::move(f)); return *this; }
    NodeTween& onComplete(Callback f) { b_.onComplete(std::move(f)); return *this; }
    NodeTween& overwriteAll() { b_.overwriteAll(); return *this; }
    TweenHandle handle() const { return b_.handle(); }
    operator TweenHandle() const { return handle(); }

private:
    NodeTween& add(const char* name, std::function<double()> get, std::function<void(double)> set, double to);
    DisplayObject* n_;
    // Empty for a node not owned by a shared_ptr; n_ is then used instead.
    std::weak_ptr<DisplayObject> life_;
    TweenBuilder b_;
};

// Returned by value: the references the chained calls give point to this temporary, so keep a
// handle or a copy past the full expression, not a reference.
inline NodeTween tweenOf(Scheduler& s, DisplayObject& n, double duration) { return NodeTween(s, n, duration); }

} // namespace rt
