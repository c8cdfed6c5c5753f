#include "runtime/Bitmap.hpp"

#include "runtime/RenderContext.hpp"

#include <cairo.h>

#include <cmath>

namespace rt {

void Bitmap::setData(BitmapDataPtr d) {
    if (d == data_) return;
    data_ = std::move(d);
    invalidate();
}

void Bitmap::setSmoothing(bool s) {
    if (s == smoothing_) return;
    smoothing_ = s;
    invalidate();
}

void Bitmap::release() {
    if (!data_) return;
    data_.reset();
    invalidate();
}

bool Bitmap::takeContentChange() {
    const BitmapData* d = data_.get();
    const uint64_t rev = d ? d->revision() : 0;
    const bool changed = d != seenData_ || rev != seenRev_;
    seenData_ = d;
    seenRev_ = rev;
    return changed;
}

void Bitmap::drawSelf(cairo_t* cr) const {
    if (!data_ || data_->disposed() || data_->width() == 0 || data_->height() == 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_filter_t filter = RenderContext::pictureFilter(cr, smoothing_);
    // Whole-pixel placement at scale 1 samples exactly: the cheapest filter gives the same pixels.
    const bool aligned = m.xx == 1.0 && m.yy == 1.0 && m.xy == 0.0 && m.yx == 0.0 && m.x0 == std::floor(m.x0) &&
                         m.y0 == std::floor(m.y0);
    if (aligned) filter = CAIRO_FILTER_FAST;
    cairo_set_source_surface(cr, data_->paintSurface(), 0, 0);
    cairo_pattern_t* src = cairo_get_source(cr);
    cairo_pattern_set_filter(src, filter);
    // Edge pixels repeat outwards and the rectangle cuts them: a scaled picture keeps its edge
    // colours instead of fading into the clear beyond it.
    cairo_pattern_set_extend(src, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
    const double a = RenderContext::alphaOf(cr);
    if (a >= 1.0) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, a);
    }
}

Rect Bitmap::selfBounds() const {
    if (!data_ || data_->disposed()) return {};
    return {0, 0, double(data_->width()), double(data_->height())};
}

} // namespace rt
