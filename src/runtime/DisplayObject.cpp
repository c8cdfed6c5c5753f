#include "runtime/DisplayObject.hpp"

#include "runtime/Stage.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    for (auto& [key, fn] : destroyHooks_)
        if (fn) fn();
    // Undo the mask links both ways so that no raw pointer outlives its node.
    if (mask_) {
        mask_->isMaskOf_ = false;
        mask_->maskOwner_ = nullptr;
        mask_->markOwnStageDirty();
        mask_ = nullptr;
    }
    if (maskOwner_) {
        maskOwner_->mask_ = nullptr;
        maskOwner_->markOwnStageDirty();
        maskOwner_ = nullptr;
    }
    // Children that live on elsewhere lose their parent (and the stage) without events: no
    // listener should run against a node that is half destroyed.
    for (auto& c : children_) {
        c->parent_ = nullptr;
        if (c->onStage_) c->clearStageSilently();
    }
    children_.clear();
}

void DisplayObject::onDestroyed(const void* key, std::function<void()> fn) {
    for (auto& h : destroyHooks_)
        if (h.first == key) {
            h.second = std::move(fn);
            return;
        }
    destroyHooks_.emplace_back(key, std::move(fn));
}

void DisplayObject::clearStageSilently() {
    onStage_ = false;
    for (auto& c : children_) c->clearStageSilently();
}

// --- transform

void DisplayObject::setX(double v) {
    if (x_ == v) return;
    x_ = v;
    invalidatePlacement();
    moved();
}

void DisplayObject::setY(double v) {
    if (y_ == v) return;
    y_ = v;
    invalidatePlacement();
    moved();
}

void DisplayObject::setPosition(double x, double y) {
    if (x_ == x && y_ == y) return;
    x_ = x;
    y_ = y;
    invalidatePlacement();
    moved();
}

void DisplayObject::moved() {
    Stage* st = stage();
    if (!st) return;
    const uint64_t step = st->step_ + 1;
    if (movedAt_ == step) return;
    movedBefore_ = movedAt_;
    movedAt_ = step;
}

void DisplayObject::setScaleX(double v) {
    if (scaleX_ == v) return;
    scaleX_ = v;
    invalidatePlacement();
}

void DisplayObject::setScaleY(double v) {
    if (scaleY_ == v) return;
    scaleY_ = v;
    invalidatePlacement();
}

void DisplayObject::setScale(double v) {
    if (scaleX_ == v && scaleY_ == v) return;
    scaleX_ = scaleY_ = v;
    invalidatePlacement();
}

void DisplayObject::setRotation(double deg) {
    if (rotation_ == deg) return;
    rotation_ = deg;
    invalidatePlacement();
}

void DisplayObject::setAlpha(double v) {
    v = std::clamp(v, 0.0, 1.0);
    if (alpha_ == v) return;
    alpha_ = v;
    invalidatePlacement();
}

void DisplayObject::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    invalidatePlacement();
}

double DisplayObject::width() const { return boundsIn(nullptr).w; }
double DisplayObject::height() const { return boundsIn(nullptr).h; }

namespace {

// The scale magnitude that makes the parent-space extent along one axis equal `target`:
// extent = |m1| * own1 * |s1| + |m2| * own2 * |s2|, solved for |s1| (m1, m2: sine or cosine parts
// of the rotation; own1, own2: the content's own width and height). Returns -1 when s1 has no
// influence or the other axis alone is already wider.
double solveScale(double target, double m1, double own1, double m2, double own2, double s2) {
    double k = std::abs(m1) * own1;
    if (k <= 1e-12) return -1.0;
    double rest = std::abs(m2) * own2 * std::abs(s2);
    double s = (target - rest) / k;
    return s < 0 ? -1.0 : s;
}

double withSign(double magnitude, double like) { return like < 0 ? -magnitude : magnitude; }

} // namespace

// Like the classic display list: the axis scale changes so that the bounds in the parent's space
// reach the asked size; for a rotated node the other axis' share of the extent stays.
void DisplayObject::setWidth(double w) {
    Rect own = contentBounds();
    if (own.empty() || w < 0) return;
    Matrix r = Matrix::compose(0, 0, 1, 1, rotation_);  // exact at quarter turns
    double cs = r.a, sn = r.b;
    double sx = solveScale(w, cs, own.w, sn, own.h, scaleY_);
    if (sx >= 0) {
        setScaleX(withSign(sx, scaleX_));
        return;
    }
    double sy = solveScale(w, sn, own.h, cs, own.w, scaleX_);
    if (sy >= 0) setScaleY(withSign(sy, scaleY_));
}

void DisplayObject::setHeight(double h) {
    Rect own = contentBounds();
    if (own.empty() || h < 0) return;
    Matrix r = Matrix::compose(0, 0, 1, 1, rotation_);  // exact at quarter turns
    double cs = r.a, sn = r.b;
    double sy = solveScale(h, cs, own.h, sn, own.w, scaleX_);
    if (sy >= 0) {
        setScaleY(withSign(sy, scaleY_));
        return;
    }
    double sx = solveScale(h, sn, own.w, cs, own.h, scaleY_);
    if (sx >= 0) setScaleX(withSign(sx, scaleX_));
}

Matrix DisplayObject::localMatrix() const { return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_); }

Matrix DisplayObject::globalMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return globalMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }

Rect DisplayObject::contentBounds() const {
    Rect r = selfBounds();
    for (const auto& c : children_) {
        if (!c->visible_ || c->isMaskOf_) continue;  // masks are not drawn
        Rect cb = c->contentBounds();
        if (cb.empty()) continue;
        r = r.united(c->localMatrix().applyToRect(cb));
    }
    return r;
}

Rect DisplayObject::boundsIn(const DisplayObject* space) const {
    Rect own = contentBounds();
    if (own.empty()) return {};
    if (space == this) return own;
    if (!space || space == parent_) return localMatrix().applyToRect(own);
    Matrix m = space->globalMatrix().inverted() * globalMatrix();
    return m.applyToRect(own);
}

// --- tree

Stage* DisplayObject::stage() const {
    const DisplayObject* n = this;
    while (n->parent_) n = n->parent_;
    return n->isStage() ? static_cast<Stage*>(const_cast<DisplayObject*>(n)) : nullptr;
}

DisplayObject* DisplayObject::addChild(std::shared_ptr<DisplayObject> c) {
    return addChildAt(std::move(c), children_.size());
}

DisplayObject* DisplayObject::addChildAt(std::shared_ptr<DisplayObject> c, size_t index) {
    if (!c || c.get() == this || c->contains(this)) return nullptr;  // no cycles
    DisplayObject* raw = c.get();
    if (raw->parent_ == this) {
        setChildIndex(raw, std::min(index, children_.size() - 1));
        return raw;
    }
    // A RemovedFromStage listener may place it somewhere else again; try a few times, then give up.
    for (int tries = 0; raw->parent_ && raw->parent_ != this && tries < 4; ++tries)
        raw->parent_->removeChild(raw);
    if (raw->parent_ == this) {
        setChildIndex(raw, std::min(index, children_.size() - 1));
        return raw;
    }
    if (raw->parent_ || raw->contains(this)) return nullptr;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), c);
    raw->parent_ = this;
    if (const Stage* st = stage()) {
        // nothing of it is in the last frame here
        raw->shownRect_ = {};
        raw->shownFrame_ = st->shownCount_;
    }
    raw->invalidatePlacement();
    if (onStage_ && !raw->onStage_) raw->setStageRecursive(true);
    return raw;
}

std::shared_ptr<DisplayObject> DisplayObject::removeChild(DisplayObject* c) {
    int i = childIndex(c);
    if (i < 0) return nullptr;
    std::shared_ptr<DisplayObject> keep = children_[static_cast<size_t>(i)];
    // Listeners of RemovedFromStage still see the node in its place.
    if (c->onStage_) c->setStageRecursive(false);
    i = childIndex(c);
    if (i < 0) return keep;  // a listener moved it meanwhile
    c->invalidatePlacement();  // where it stood is drawn again
    children_.erase(children_.begin() + i);
    c->parent_ = nullptr;
    if (c->onStage_) c->clearStageSilently();
    return keep;
}

void DisplayObject::removeChildren() {
    std::vector<std::shared_ptr<DisplayObject>> snapshot = children_;
    for (auto& c : snapshot) removeChild(c.get());
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

int DisplayObject::childIndex(const DisplayObject* c) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == c) return static_cast<int>(i);
    return -1;
}

void DisplayObject::setChildIndex(DisplayObject* c, size_t index) {
    int i = childIndex(c);
    if (i < 0) return;
    index = std::min(index, children_.size() - 1);
    size_t from = static_cast<size_t>(i);
    if (from == index) return;
    std::shared_ptr<DisplayObject> keep = children_[from];
    children_.erase(children_.begin() + i);
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->invalidatePlacement();  // only its own area shows another order
}

void DisplayObject::bringToFront() {
    if (parent_) parent_->setChildIndex(this, parent_->children_.size() - 1);
}

bool DisplayObject::contains(const DisplayObject* d) const {
    for (; d; d = d->parent_)
        if (d == this) return true;
    return false;
}

DisplayObject* DisplayObject::getChildByName(const std::string& n) const {
    for (const auto& c : children_)
        if (c->name_ == n) return c.get();
    return nullptr;
}

DisplayObject* DisplayObject::findByPath(const std::string& dottedPath) const {
    if (dottedPath.empty()) return nullptr;
    const DisplayObject* n = this;
    size_t start = 0;
    while (n) {
        size_t dot = dottedPath.find('.', start);
        std::string part = dottedPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty()) return nullptr;
        n = n->getChildByName(part);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return const_cast<DisplayObject*>(n);
}

void DisplayObject::setStageRecursive(bool on) {
    if (onStage_ == on) return;
    std::shared_ptr<DisplayObject> keep = weak_from_this().lock();
    onStage_ = on;
    if (on) {
        if (Stage* st = stage()) st->watch(*this);
        onAddedToStage();
    } else {
        onRemovedFromStage();
    }
    Event e{on ? EventType::AddedToStage : EventType::RemovedFromStage};
    e.target = this;
    dispatch(e);
    if (onStage_ != on) return;  // a listener moved the node again; that move told the subtree
    std::vector<std::shared_ptr<DisplayObject>> snapshot = children_;
    for (auto& c : snapshot) {
        if (c->parent_ != this || onStage_ != on) continue;
        c->setStageRecursive(on);
    }
}

// --- touch

bool DisplayObject::hitSelf(Point local) const {
    Rect b = selfBounds();
    return !b.empty() && b.contains(local.x, local.y);
}

DisplayObject* DisplayObject::hitTest(Point stagePoint) {
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (!p->visible_) return nullptr;
    Matrix parentToStage = parent_ ? parent_->globalMatrix() : Matrix{};
    Point parentPoint = parentToStage.inverted().apply(stagePoint);
    return hitTestLocal(parentPoint, parentToStage, stagePoint);
}

DisplayObject* DisplayObject::hitTestLocal(Point parentPoint, const Matrix& parentToStage, Point stagePoint) {
    return pick(parentPoint, parentToStage, stagePoint, true);
}

DisplayObject* DisplayObject::pick(Point parentPoint, const Matrix& parentToStage, Point stagePoint, bool flags,
                                   bool asMask) {
    // A mask's own visibility and role do not matter when it is tested as a mask (it is drawn so).
    if (!asMask && (!visible_ || isMaskOf_)) return nullptr;
    if (flags && !mouseEnabled_ && !mouseChildren_) return nullptr;
    Matrix local = localMatrix();
    Point p = local.inverted().apply(parentPoint);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return nullptr;  // collapsed to a line or point
    // Touches pass only where the mask's drawn shape is (a mask holding this node is ignored, as
    // when drawing).
    if (mask_ && !mask_->contains(this)) {
        const Matrix maskParentToStage = mask_->parent_ ? mask_->parent_->globalMatrix() : Matrix{};
        const Point mp = maskParentToStage.inverted().apply(stagePoint);
        if (!mask_->pick(mp, maskParentToStage, stagePoint, false, true)) return nullptr;
    }
    Matrix toStage = parentToStage * local;
    // Children answer for themselves only when this node lets them; otherwise any hit in the
    // subtree is this node's.
    bool childFlags = flags && mouseChildren_;
    for (size_t i = children_.size(); i-- > 0;) {
        DisplayObject* c = children_[i].get();
        if (DisplayObject* h = c->pick(p, toStage, stagePoint, childFlags)) return childFlags ? h : this;
    }
    bool own = hitArea_ ? hitArea_->contains(p.x, p.y) : hitSelf(p);
    if (!own) return nullptr;
    return (!flags || mouseEnabled_) ? this : nullptr;
}

// --- events

ListenerId DisplayObject::on(EventType t, Listener l) {
    ListenerId id = nextListenerId_++;
    listeners_.push_back({id, t, std::make_shared<Listener>(std::move(l))});
    return id;
}

void DisplayObject::off(ListenerId id) {
    std::erase_if(listeners_, [id](const Slot& s) { return s.id == id; });
}

void DisplayObject::offAll(EventType t) {
    std::erase_if(listeners_, [t](const Slot& s) { return s.type == t; });
}

bool DisplayObject::hasListener(EventType t) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [t](const Slot& s) { return s.type == t; });
}

void DisplayObject::dispatch(Event& e) {
    // Owners may drop the node from a listener: keep it alive until the last listener returned.
    std::shared_ptr<DisplayObject> keep = weak_from_this().lock();
    std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> due;
    for (const Slot& s : listeners_)
        if (s.type == e.type) due.emplace_back(s.id, s.fn);
    for (auto& [id, fn] : due) {
        // Listeners removed by an earlier one in this round do not run.
        bool live = std::any_of(listeners_.begin(), listeners_.end(), [id = id](const Slot& s) { return s.id == id; });
        if (!live) continue;
        e.currentTarget = this;
        (*fn)(e);
    }
}

// --- filters and mask

void DisplayObject::setColorAdjust(const ColorAdjust& c) {
    if (color_ && color_->hue == c.hue && color_->saturation == c.saturation && color_->brightness == c.brightness)
        return;
    color_ = c;
    invalidatePlacement();
}

void DisplayObject::clearColorAdjust() {
    if (!color_) return;
    color_.reset();
    invalidatePlacement();
}

void DisplayObject::setBlur(double radius) {
    radius = std::max(0.0, radius);
    if (blur_ == radius) return;
    blur_ = radius;
    invalidatePlacement();
}

void DisplayObject::clearFilters() {
    bool changed = color_.has_value() || blur_ != 0.0;
    color_.reset();
    blur_ = 0.0;
    if (changed) invalidatePlacement();
}

void DisplayObject::setMask(DisplayObject* m) {
    if (m == this || m == mask_) return;
    if (mask_) {
        DisplayObject* old = mask_;
        old->isMaskOf_ = false;
        old->maskOwner_ = nullptr;
        mask_ = nullptr;
        old->invalidate();  // drawn again as itself
    }
    if (m) {
        if (m->maskOwner_) {  // one node masks one other node at a time
            m->maskOwner_->mask_ = nullptr;
            m->maskOwner_->invalidate();
        }
        m->isMaskOf_ = true;
        m->maskOwner_ = this;
        mask_ = m;
        m->invalidate();
    }
    invalidate();
}

// --- drawing

void DisplayObject::markOwnStageDirty() {
    const DisplayObject* n = this;
    while (n->parent_) n = n->parent_;
    if (n->isStage()) static_cast<Stage*>(const_cast<DisplayObject*>(n))->markDirty();
}

void DisplayObject::invalidate() {
    dropCaches(this);
    changed();
}

void DisplayObject::invalidatePlacement() {
    dropCaches(parent_);
    changed();
}

void DisplayObject::changed() {
    damage();
    // A mask's change (or its ancestors') alters the masked node's look too, wherever that is, and
    // the kept pictures holding it.
    for (DisplayObject* n = this; n; n = n->parent_) {
        if (n->maskOwner_) {
            dropCaches(n->maskOwner_);
            n->maskOwner_->damage();
        }
    }
}

void DisplayObject::damage() {
    Stage* st = stage();
    if (!st) return;
    st->dirty_ = true;
    boundsDue_ = true;
    // Ancestors above a marked one are marked already (a subtree joining the tree is marked
    // itself, and its new ancestors from here).
    for (DisplayObject* p = parent_; p && !p->descendantsDue_; p = p->parent_) p->descendantsDue_ = true;
    // The old place: what the last frame showed of this node, or of the nearest ancestor whose
    // rectangle is of that frame (a kept picture or a filter drew this node inside its own).
    for (const DisplayObject* n = this; n; n = n->parent_) {
        if (n->shownFrame_ == st->shownCount_) {
            if (!n->shownRect_.empty()) st->damage(n->shownRect_, n->ancestorsBlurPad(st->fitScale()));
            return;
        }
    }
    st->damageAll();  // no rectangle of the last frame holds it
}

int DisplayObject::ancestorsBlurPad(double fitScale) const {
    int pad = 0;
    for (const DisplayObject* p = parent_; p; p = p->parent_)
        if (p->blur_ > 0.0) pad += 3 * blurBoxRadius(p->blur_ * fitScale) + 1;
    return pad;
}

void DisplayObject::dropCaches(DisplayObject* from) {
    for (DisplayObject* n = from; n; n = n->parent_)
        if (n->cache_) n->cache_->pixels.reset();
}

void DisplayObject::dropCachesBelow() {
    if (cache_) cache_->pixels.reset();
    for (auto& c : children_) c->dropCachesBelow();
}

void DisplayObject::setCacheAsBitmap(bool on) {
    if (on == (cache_ != nullptr)) return;
    if (on)
        cache_ = std::make_unique<DrawCache>();
    else
        cache_.reset();
    invalidatePlacement();
}

} // namespace rt
