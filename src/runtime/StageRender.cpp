// Frames of the stage: the background, the fit transform, the tree; drawn only after a change,
// and then only where something changed.
#include "runtime/Stage.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/RenderContext.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace rt {

namespace {

// Smoothing of kept pictures and of edges reaches a little beyond a node's bounds.
constexpr int kEdge = 2;
// More rectangles than this are merged when a frame is drawn: each one costs a walk of the tree.
constexpr size_t kMaxRects = 12;
// Rectangles due kept apart between two frames.
constexpr size_t kMaxPending = 32;
// Pixels drawn around each rectangle of a part frame and left out of it (see drawFrame): wider
// than the reach of the filters of pictures drawn at down to half their size.
constexpr int kSampleRing = 8;
// An area due larger than this share of the window is drawn as a whole frame.
constexpr double kWholeShare = 0.6;

double areaOf(const Rect& r) { return r.w * r.h; }

// Merges rectangles that overlap, or whose union wastes little, until few are left.
std::vector<Rect> merged(std::vector<Rect> rs) {
    bool again = true;
    while (again) {
        again = false;
        size_t bestI = 0, bestJ = 0;
        double bestWaste = 0;
        bool found = false;
        for (size_t i = 0; i < rs.size(); ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const double waste = areaOf(rs[i].united(rs[j])) - areaOf(rs[i]) - areaOf(rs[j]);
                if (!found || waste < bestWaste) {
                    found = true;
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        if (found && (bestWaste <= 0 || rs.size() > kMaxRects)) {
            rs[bestI] = rs[bestI].united(rs[bestJ]);
            rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(bestJ));
            again = true;
        }
    }
    return rs;
}

}  // namespace

void Stage::setQuality(Quality q) {
    if (q == quality_) return;
    quality_ = q;
    dropCachesBelow();  // kept pictures were drawn with the old smoothing
    markDirty();
}

void Stage::damage(const Rect& r, int pad) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h) || r.empty())
        return;
    const double p = pad + kEdge;
    const double x0 = std::max(0.0, std::floor(r.x - p)), y0 = std::max(0.0, std::floor(r.y - p));
    const double x1 = std::min(double(winW_), std::ceil(r.right() + p)),
                 y1 = std::min(double(winH_), std::ceil(r.bottom() + p));
    if (x1 <= x0 || y1 <= y0) return;
    dirty_ = true;
    const Rect add{x0, y0, x1 - x0, y1 - y0};
    // Many changes come between two frames (every step of every tween when frames are rare): the
    // list stays short, a rectangle inside another adds nothing, and past the limit the new one
    // joins the rectangle it grows least.
    auto holds = [](const Rect& o, const Rect& i) {
        return i.x >= o.x && i.y >= o.y && i.right() <= o.right() && i.bottom() <= o.bottom();
    };
    for (const Rect& r : damage_)
        if (holds(r, add)) return;
    std::erase_if(damage_, [&](const Rect& r) { return holds(add, r); });
    if (damage_.size() < kMaxPending) {
        damage_.push_back(add);
        return;
    }
    Rect* best = &damage_.front();
    double bestGrowth = 0;
    for (Rect& r : damage_) {
        const double growth = areaOf(r.united(add)) - areaOf(r);
        if (&r == &damage_.front() || growth < bestGrowth) {
            best = &r;
            bestGrowth = growth;
        }
    }
    *best = best->united(add);
}

void Stage::watch(DisplayObject& n) {
    auto* b = dynamic_cast<Bitmap*>(&n);
    if (!b) return;
    std::shared_ptr<DisplayObject> held = b->weak_from_this().lock();
    if (!held) return;
    bitmaps_.push_back(std::static_pointer_cast<Bitmap>(std::move(held)));
    // Between frames (or in runs that draw none) bitmaps may come and go many times: the list
    // keeps only those on the stage, once each, when it has grown to twice that.
    if (bitmaps_.size() >= 2 * watchedAfterPrune_ + 64) pruneWatched();
}

void Stage::pruneWatched() {
    std::unordered_set<const Bitmap*> seen;
    std::erase_if(bitmaps_, [this, &seen](const std::weak_ptr<Bitmap>& w) {
        std::shared_ptr<Bitmap> b = w.lock();
        return !b || b->stage() != this || !seen.insert(b.get()).second;
    });
    watchedAfterPrune_ = bitmaps_.size();
}

void Stage::collectChanges() {
    // Pixels drawn into a shown bitmap change the frame without touching the tree. Those that
    // left the stage are dropped (duplicates only when the list grows: a second poll finds nothing).
    std::erase_if(bitmaps_, [this](const std::weak_ptr<Bitmap>& w) {
        std::shared_ptr<Bitmap> b = w.lock();
        if (!b || b->stage() != this) return true;
        if (b->takeContentChange()) b->invalidate();
        return false;
    });
    measured_ = 0;
    if (!measureAll_ && !boundsDue_ && !descendantsDue_) return;
    // Bottom-up: what each subtree covers in the window now (its blur's spread included, that of
    // its ancestors' blur not), kept on the node for the frame, and added to the area due where
    // a node changed. A changed node is measured with all its subtree; an unchanged one on the
    // way to a changed one only joins what its children cover; the rest keep their rectangles.
    auto walk = [this](auto& self, DisplayObject& n, const Matrix& m, int pad, bool shownAbove, bool all) -> Rect {
        all = all || n.boundsDue_;
        n.descendantsDue_ = false;
        ++measured_;
        const double det = m.a * m.d - m.b * m.c;
        const bool shown = shownAbove && n.visible_ && !n.isMaskOf_ && n.alpha_ > 0.0 && std::isfinite(det) &&
                           std::abs(det) > 1e-12 && std::isfinite(m.tx) && std::isfinite(m.ty);
        Rect r;
        if (shown) {
            const Rect sb = n.selfBounds();
            if (!sb.empty()) r = m.applyToRect(sb);
        }
        const int own = shown ? n.blurPad(m) : 0;
        for (const auto& c : n.children_) {
            const bool visit = all || c->boundsDue_ || c->descendantsDue_;
            const Rect cr = visit ? self(self, *c, m * c->localMatrix(), pad + own, shown, all) : c->nowRect_;
            if (!cr.empty()) r = r.united(cr);
        }
        if (own && !r.empty()) r = {r.x - own, r.y - own, r.w + 2 * own, r.h + 2 * own};
        n.nowRect_ = shown ? r : Rect{};
        if (n.boundsDue_) {
            n.boundsDue_ = false;
            if (shown) damage(r, pad);
        }
        return n.nowRect_;
    };
    const bool all = measureAll_;
    measureAll_ = false;
    walk(walk, *this, Matrix{scale_, 0, 0, scale_, offX_, offY_} * localMatrix(), 0, true, all);
}

RenderContext Stage::rc(bool record) const {
    RenderContext c;
    c.lowQuality = quality_ == Quality::Low;
    c.frame = record ? shownCount_ + 1 : 0;
    c.pictures = pictures_.get();
    c.step = step_;
    c.stage = this;
    return c;
}

bool Stage::noteMoving(const DisplayObject& n) const {
    if (n.listedMoving_) return true;
    std::weak_ptr<const DisplayObject> w = n.weak_from_this();
    if (w.expired()) return false;
    n.listedMoving_ = true;
    moving_.push_back(std::move(w));
    return true;
}

void Stage::settleStopped() {
    std::erase_if(moving_, [this](const std::weak_ptr<const DisplayObject>& w) {
        std::shared_ptr<const DisplayObject> n = w.lock();
        if (!n) return true;
        if (n->movedAt_ >= step_) return false;  // moved since the last frame
        n->listedMoving_ = false;
        if (n->stage() == this) std::const_pointer_cast<DisplayObject>(n)->damage();
        return true;
    });
}

void Stage::drawTree(cairo_t* cr, RenderContext context) const {
    RenderContext::attach(cr, &context);
    if (context.lowQuality) cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, ((bg_ >> 16) & 0xFF) / 255.0, ((bg_ >> 8) & 0xFF) / 255.0, (bg_ & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    render(cr, Matrix{scale_, 0, 0, scale_, offX_, offY_}, 1.0);
    RenderContext::detach(cr);
}

void Stage::drawFrame(BitmapData& target, bool record) {
    cairo_surface_t* s = target.surface();
    if (!s) return;
    pictures_->startFrame(winW_, winH_, quality_ == Quality::Low);
    const double window = double(winW_) * winH_;
    bool whole = !record || damageAll_ || lastTarget_ != &target || lastTargetRevision_ != target.revision() ||
                 target.width() != winW_ || target.height() != winH_;
    std::vector<Rect> area;
    if (!whole) {
        area = merged(damage_);
        double sum = 0;
        for (const Rect& r : area) sum += areaOf(r);
        whole = sum > kWholeShare * window;
    }
    if (whole) area = {Rect{0, 0, double(winW_), double(winH_)}};

    // A frame with nothing due draws nothing, and what the nodes know of the last frame drawn
    // stays true.
    if (area.empty()) {
    } else if (whole) {
        cairo_t* cr = cairo_create(s);
        drawTree(cr, rc(record));
        cairo_destroy(cr);
    } else {
        // The rectangles, each with a ring around it, are drawn into a window-sized picture of
        // the stage's own, and only the rectangles are copied into the target. Scaled pictures
        // are filtered from their pixels around each point, and cairo samples them only for the
        // area a drawing covers: next to the edge of a clip that sampling differs from the whole
        // frame's, so the ring is left out.
        if (!scratch_ || cairo_image_surface_get_width(scratch_.get()) != winW_ ||
            cairo_image_surface_get_height(scratch_.get()) != winH_)
            scratch_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, winW_, winH_), cairo_surface_destroy);
        // One rectangle at a time: cairo draws inside a clip of many rectangles through a mask,
        // whose edges come out a little unlike those of a frame drawn whole.
        for (const Rect& r : area) {
            cairo_t* cr = cairo_create(scratch_.get());
            const Rect ringed{r.x - kSampleRing, r.y - kSampleRing, r.w + 2 * kSampleRing, r.h + 2 * kSampleRing};
            cairo_rectangle(cr, ringed.x, ringed.y, ringed.w, ringed.h);
            cairo_clip(cr);
            RenderContext c = rc(record);
            // a subtree reaching into the ring by the edge of smoothing is drawn too
            c.visibleX0 = ringed.x - kEdge;
            c.visibleY0 = ringed.y - kEdge;
            c.visibleX1 = ringed.right() + kEdge;
            c.visibleY1 = ringed.bottom() + kEdge;
            drawTree(cr, c);
            cairo_destroy(cr);
        }
        cairo_surface_flush(scratch_.get());
        cairo_t* out = cairo_create(s);
        cairo_set_operator(out, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(out, scratch_.get(), 0, 0);
        for (const Rect& r : area) cairo_rectangle(out, r.x, r.y, r.w, r.h);
        cairo_fill(out);
        cairo_destroy(out);
    }
    if (!area.empty()) target.markDirty();
    if (!record) return;
    if (!area.empty()) ++shownCount_;
    damage_.clear();
    damageAll_ = false;
    dirty_ = false;
    ++framesDrawn_;
    lastArea_ = std::move(area);
    lastTarget_ = &target;
    lastTargetRevision_ = target.revision();
}

void Stage::renderTo(BitmapData& target) {
    collectChanges();
    damageAll_ = true;
    drawFrame(target, true);
}

bool Stage::renderIfNeeded(BitmapData& target) {
    // A window frame: moves made since the last one count for this step. (A whole frame or a
    // screenshot drawn between two of them shows what the last one showed.)
    ++step_;
    settleStopped();
    collectChanges();
    if (!dirty_) return false;
    drawFrame(target, true);
    return true;
}

bool Stage::saveScreenshot(const std::string& path) {
    BitmapData shot(windowWidth(), windowHeight());
    if (shot.disposed()) return false;
    // A screenshot is no window frame: what the window still has to show stays due.
    collectChanges();
    drawFrame(shot, false);
    return shot.savePng(path);
}

} // namespace rt
