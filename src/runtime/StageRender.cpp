// Frames of the stage: the background, the fit transform, the tree; drawn only after a change.
#include "runtime/Stage.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/RenderContext.hpp"

#include <cairo.h>

namespace rt {

void Stage::setQuality(Quality q) {
    if (q == quality_) return;
    quality_ = q;
    dropCachesBelow();  // kept pictures were drawn with the old smoothing
    markDirty();
}

bool Stage::takeContentChanges() {
    // Pixels drawn into a shown bitmap change the frame without touching the tree.
    bool changed = false;
    auto poll = [&changed](auto& self, DisplayObject& n) -> void {
        if (auto* b = dynamic_cast<Bitmap*>(&n); b && b->takeContentChange()) {
            changed = true;
            b->invalidate();  // a kept picture holding it is due again
        }
        for (const auto& c : n.children_) self(self, *c);
    };
    poll(poll, *this);
    return changed;
}

void Stage::renderTo(BitmapData& target) {
    cairo_surface_t* s = target.surface();
    if (!s) return;
    takeContentChanges();
    cairo_t* cr = cairo_create(s);
    RenderContext rc;
    rc.lowQuality = quality_ == Quality::Low;
    RenderContext::attach(cr, &rc);
    if (rc.lowQuality) cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, ((bg_ >> 16) & 0xFF) / 255.0, ((bg_ >> 8) & 0xFF) / 255.0, (bg_ & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    render(cr, Matrix{scale_, 0, 0, scale_, offX_, offY_}, 1.0);
    RenderContext::detach(cr);
    cairo_destroy(cr);
    target.markDirty();
    dirty_ = false;
    ++framesDrawn_;
}

bool Stage::renderIfNeeded(BitmapData& target) {
    const bool changed = takeContentChanges();
    if (!dirty_ && !changed) return false;
    renderTo(target);
    return true;
}

bool Stage::saveScreenshot(const std::string& path) {
    BitmapData shot(windowWidth(), windowHeight());
    if (shot.disposed()) return false;
    // A screenshot is no window frame: what the window still has to show stays due.
    const bool wasDirty = takeContentChanges() || dirty_;
    const uint64_t frames = framesDrawn_;
    renderTo(shot);
    dirty_ = wasDirty;
    framesDrawn_ = frames;
    return shot.savePng(path);
}

} // namespace rt
