#include "runtime/Bitmap.hpp"

#include "runtime/RenderContext.hpp"
#include "runtime/ScaledPictures.hpp"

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
    // On the move: at a whole-pixel place, so that the picture kept for its scale and turn serves
    // every frame of the way.
    const bool snap = RenderContext::snapsPlaces(cr);
    if (snap && (m.x0 != std::round(m.x0) || m.y0 != std::round(m.y0))) {
        m.x0 = std::round(m.x0);
        m.y0 = std::round(m.y0);
        cairo_set_matrix(cr, &m);
        RenderContext::noteSnapped(cr);
    }
    const bool upright = m.xy == 0.0 && m.yx == 0.0;
    // Whole-pixel placement at scale 1 samples exactly: the cheapest filter gives the same pixels.
    const bool aligned = upright && m.xx == 1.0 && m.yy == 1.0 && m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0);
    cairo_filter_t filter = RenderContext::pictureFilter(cr, smoothing_);
    int level = 0;
    if (aligned) {
        filter = CAIRO_FILTER_FAST;
    } else if (filter != CAIRO_FILTER_FAST) {
        // Far below its size a picture is sampled from a halved copy, so that bilinear sampling
        // (cheap) never skips source pixels; GOOD would convolve the full picture on every frame.
        const double s = std::min(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
        while (level < 16 && s * double(1 << (level + 1)) <= 1.0) ++level;
        filter = CAIRO_FILTER_BILINEAR;
    }
    cairo_surface_t* surf = data_->reduced(level);
    if (!surf) {
        surf = data_->paintSurface();
        level = 0;
    }
    const double w = data_->width(), h = data_->height();
    auto paint = [&](cairo_t* c, double a) {
        cairo_set_source_surface(c, surf, 0, 0);
        cairo_pattern_t* src = cairo_get_source(c);
        if (level > 0) {
            cairo_matrix_t pm;
            cairo_matrix_init_scale(&pm, 1.0 / double(1 << level), 1.0 / double(1 << level));
            cairo_pattern_set_matrix(src, &pm);
        }
        cairo_pattern_set_filter(src, filter);
        if (upright) {
            // Edge pixels repeat outwards and the rectangle cuts them: a scaled picture keeps its
            // edge colours instead of fading into the clear beyond it.
            cairo_pattern_set_extend(src, CAIRO_EXTEND_PAD);
            cairo_rectangle(c, 0, 0, w, h);
            if (a >= 1.0) {
                cairo_fill(c);
                return;
            }
            cairo_clip(c);
        }
        // Turned: the filter fading into the clear outside gives smooth edges, without the cost of
        // an outline mask.
        if (a >= 1.0)
            cairo_paint(c);
        else
            cairo_paint_with_alpha(c, a);
    };
    const double a = RenderContext::alphaOf(cr);
    // Scaled, turned or between pixels, a picture that stands still is filtered once, not at
    // every frame.
    if (ScaledPictures* kept = aligned ? nullptr : RenderContext::picturesOf(cr)) {
        const ScaledPictures::Source source{data_, data_->revision(), int(filter) | level << 8, {0, 0, w, h}, snap};
        if (kept->draw(cr, source, a, [&](cairo_t* c) { paint(c, 1.0); })) return;
    }
    paint(cr, a);
}

Rect Bitmap::selfBounds() const {
    if (!data_ || data_->disposed()) return {};
    return {0, 0, double(data_->width()), double(data_->height())};
}

} // namespace rt
