/*
 * Hangs a RenderContext on a cairo context as user data, so drawing code handed just the cairo_t
 * can ask for opacity, filter and snapping. The queries go through of() and fall back to defaults
 * when nothing is attached: alpha 1.0, no kept pictures, no snapping.
 */
#include "runtime/RenderContext.hpp"

namespace rt {

namespace {
// Cairo tells user data apart by the key's address only; the key holds nothing.
const cairo_user_data_key_t kRenderContextKey{};
}  // namespace

RenderContext* RenderContext::of(cairo_t* cr) {
    return static_cast<RenderContext*>(cairo_get_user_data(cr, &kRenderContextKey));
}

// The null destroy function leaves ownership with the caller.
void RenderContext::attach(cairo_t* cr, RenderContext* rc) { cairo_set_user_data(cr, &kRenderContextKey, rc, nullptr); }

void RenderContext::detach(cairo_t* cr) { cairo_set_user_data(cr, &kRenderContextKey, nullptr, nullptr); }

double RenderContext::alphaOf(cairo_t* cr) {
    RenderContext* rc = of(cr);
    return rc ? rc->alpha : 1.0;
}

cairo_filter_t RenderContext::pictureFilter(cairo_t* cr, bool smoothing) {
    RenderContext* rc = of(cr);
    if (!smoothing || (rc && rc->lowQuality)) return CAIRO_FILTER_FAST;
    return CAIRO_FILTER_GOOD;
}

ScaledPictures* RenderContext::picturesOf(cairo_t* cr) {
    RenderContext* rc = of(cr);
    return rc ? rc->pictures : nullptr;
}

bool RenderContext::snapsPlaces(cairo_t* cr) {
    const RenderContext* rc = of(cr);
    return rc && rc->snap;
}

void RenderContext::noteSnapped(cairo_t* cr) {
    if (RenderContext* rc = of(cr)) rc->snapped = true;
}

RenderScope::RenderScope(cairo_t* cr) : cr_(cr), rc_(RenderContext::of(cr)) {
    if (!rc_) {
        // Only a scope that finds no context attaches its own, so a nested scope shares the outer
        // one and its end leaves it attached.
        rc_ = &own_;
        RenderContext::attach(cr, rc_);
        attached_ = true;
    }
}

RenderScope::~RenderScope() {
    if (attached_) RenderContext::detach(cr_);
}

} // namespace rt
