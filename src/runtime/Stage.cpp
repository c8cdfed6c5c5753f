#include "runtime/Stage.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

Stage::Stage(double designWidth, double designHeight)
    : dw_(designWidth), dh_(designHeight),
      winW_(static_cast<int>(std::lround(designWidth))), winH_(static_cast<int>(std::lround(designHeight))) {
    onStage_ = true;
    setWindowSize(winW_, winH_);
}

// --- window fit

void Stage::setWindowSize(int pixelsW, int pixelsH) {
    pixelsW = std::max(1, pixelsW);
    pixelsH = std::max(1, pixelsH);
    if (pixelsW != winW_ || pixelsH != winH_) markDirty();
    winW_ = pixelsW;
    winH_ = pixelsH;
    scale_ = std::min(winW_ / dw_, winH_ / dh_);
    offX_ = (winW_ - dw_ * scale_) / 2.0;
    offY_ = (winH_ - dh_ * scale_) / 2.0;
}

Point Stage::windowToStage(double px, double py) const { return {(px - offX_) / scale_, (py - offY_) / scale_}; }

Rect Stage::visibleArea() const { return {-offX_ / scale_, -offY_ / scale_, winW_ / scale_, winH_ / scale_}; }

// --- input

void Stage::deliver(EventType t, DisplayObject* target, Point p) {
    if (!target) target = this;
    // The path is fixed before any listener runs; holding the nodes keeps removals during the
    // dispatch harmless.
    std::vector<DisplayObject*> path;
    std::vector<std::shared_ptr<DisplayObject>> hold;
    for (DisplayObject* n = target; n; n = n->parent_) {
        path.push_back(n);
        if (auto s = n->weak_from_this().lock()) hold.push_back(std::move(s));
    }
    if (path.back() != this) path.push_back(this);  // a detached target still reaches the stage
    Event e{t};
    e.target = target;
    e.stageX = p.x;
    e.stageY = p.y;
    e.buttonDown = down_;
    for (DisplayObject* n : path) {
        n->dispatch(e);
        if (e.propagationStopped) break;
    }
}

void Stage::updateOver(DisplayObject* target, Point p) {
    std::shared_ptr<DisplayObject> old = over_.lock();
    if (old.get() == target) return;
    std::shared_ptr<DisplayObject> now = target ? target->weak_from_this().lock() : nullptr;
    over_ = now;
    if (old) deliver(EventType::MouseOut, old.get(), p);
    updateRoll(now.get(), p, true);
    // An out listener may have taken the new target away; then it gets no over.
    if (now && now->stage() == this) deliver(EventType::MouseOver, now.get(), p);
    updateRoll(now && now->stage() == this ? now.get() : nullptr, p, false);
}

// Roll-outs (leaving) to the nodes of the old chain that the new one lacks, innermost first, then
// (entering) roll-overs to the new chain's nodes that the old one lacked, outermost first.
void Stage::updateRoll(DisplayObject* target, Point p, bool leaving) {
    std::vector<std::shared_ptr<DisplayObject>> chain;
    for (DisplayObject* n = target; n && n != this; n = n->parent_)
        if (auto s = n->weak_from_this().lock()) chain.push_back(std::move(s));
    auto inChain = [&chain](const DisplayObject* n) {
        return std::any_of(chain.begin(), chain.end(), [n](const auto& c) { return c.get() == n; });
    };
    auto send = [this, p](EventType t, DisplayObject* n) {
        Event e{t};
        e.target = n;
        e.stageX = p.x;
        e.stageY = p.y;
        e.buttonDown = down_;
        n->dispatch(e);
    };
    if (leaving) {
        std::vector<std::shared_ptr<DisplayObject>> old;
        for (auto& w : rolled_)
            if (auto s = w.lock()) old.push_back(std::move(s));
        std::vector<std::weak_ptr<DisplayObject>> kept;
        for (auto& n : old) {
            if (inChain(n.get())) kept.push_back(n);
            else send(EventType::RollOut, n.get());
        }
        rolled_ = std::move(kept);
        return;
    }
    auto wasRolled = [this](const DisplayObject* n) {
        return std::any_of(rolled_.begin(), rolled_.end(), [n](const auto& w) { return w.lock().get() == n; });
    };
    std::vector<std::shared_ptr<DisplayObject>> entering;
    for (auto& n : chain)
        if (!wasRolled(n.get())) entering.push_back(n);
    rolled_.assign(chain.begin(), chain.end());
    for (auto it = entering.rbegin(); it != entering.rend(); ++it) send(EventType::RollOver, it->get());
}

namespace {
// The nearest node holding both (each counts as holding itself), or null when they share none.
DisplayObject* commonAncestor(DisplayObject* a, DisplayObject* b) {
    for (DisplayObject* n = a; n; n = n->parent())
        if (n->contains(b)) return n;
    return nullptr;
}
} // namespace

// The target is found once per input; it is held alive while over / out listeners run, and
// receives its event even when one of them took it off the stage.
void Stage::pointerDown(double x, double y) {
    pointer_ = {x, y};
    down_ = true;
    DisplayObject* t = hitTest(pointer_);
    std::shared_ptr<DisplayObject> hold = t ? t->weak_from_this().lock() : nullptr;
    updateOver(t, pointer_);
    downTarget_ = hold;
    downOnStage_ = t == nullptr;
    deliver(EventType::MouseDown, t, pointer_);
}

void Stage::pointerMove(double x, double y) {
    pointer_ = {x, y};
    DisplayObject* t = hitTest(pointer_);
    std::shared_ptr<DisplayObject> hold = t ? t->weak_from_this().lock() : nullptr;
    updateOver(t, pointer_);
    deliver(EventType::MouseMove, t, pointer_);
}

void Stage::pointerUp(double x, double y) {
    pointer_ = {x, y};
    bool wasDown = down_;
    down_ = false;
    DisplayObject* t = hitTest(pointer_);
    std::shared_ptr<DisplayObject> hold = t ? t->weak_from_this().lock() : nullptr;
    std::shared_ptr<DisplayObject> pressed = downTarget_.lock();
    downTarget_.reset();
    // The click goes to the nearest common ancestor of the pressed node and the released one (the
    // stage stands for nothing under the pointer, and for nodes sharing no ancestor below it). A
    // pressed node that is gone, or no longer on this stage, gets none. Decided before the listeners
    // run, so an up listener that removes the node does not cancel its click.
    DisplayObject* down = downOnStage_ ? this : (pressed && pressed->stage() == this ? pressed.get() : nullptr);
    DisplayObject* up = t ? t : this;
    DisplayObject* clicked = wasDown && down ? commonAncestor(down, up) : nullptr;
    std::shared_ptr<DisplayObject> holdClicked = clicked ? clicked->weak_from_this().lock() : nullptr;
    downOnStage_ = false;
    updateOver(t, pointer_);
    deliver(EventType::MouseUp, t, pointer_);
    if (clicked) deliver(EventType::Click, clicked == this ? nullptr : clicked, pointer_);
}

Cursor Stage::pointerCursor() const {
    std::shared_ptr<DisplayObject> over = over_.lock();
    for (const DisplayObject* n = over && over->stage() == this ? over.get() : nullptr; n; n = n->parent_)
        if (n->cursor_ != Cursor::Default) return n->cursor_;
    return Cursor::Default;
}

void Stage::pointerDownPx(double px, double py) {
    Point p = windowToStage(px, py);
    pointerDown(p.x, p.y);
}

void Stage::pointerMovePx(double px, double py) {
    Point p = windowToStage(px, py);
    pointerMove(p.x, p.y);
}

void Stage::pointerUpPx(double px, double py) {
    Point p = windowToStage(px, py);
    pointerUp(p.x, p.y);
}

ListenerId Stage::onKey(std::function<bool(Key)> h) {
    ListenerId id = nextKeyId_++;
    keyHandlers_.push_back({id, std::move(h)});
    return id;
}

void Stage::offKey(ListenerId id) {
    std::erase_if(keyHandlers_, [id](const KeySlot& s) { return s.id == id; });
}

void Stage::keyDown(Key k) {
    std::vector<KeySlot> due(keyHandlers_.rbegin(), keyHandlers_.rend());  // newest first
    for (KeySlot& s : due) {
        bool live = std::any_of(keyHandlers_.begin(), keyHandlers_.end(), [&](const KeySlot& o) { return o.id == s.id; });
        if (live && s.fn(k)) return;
    }
}

} // namespace rt
