#include "runtime/ScaledPictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace rt {

namespace {

// Pictures of one source kept apart (one source may show at several places): past this, the
// least recently used one goes, those only seen once first.
constexpr size_t kPerSource = 16;
constexpr int kMaxSide = 4096;

bool sameOwner(const std::weak_ptr<const void>& w, const std::shared_ptr<const void>& s) {
    return !w.owner_before(s) && !s.owner_before(w);
}

bool allOpaque(cairo_surface_t* s) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        uint32_t acc = 0xFF000000u;
        for (int x = 0; x < w; ++x) acc &= row[x];
        if ((acc >> 24) != 0xFF) return false;
    }
    return true;
}

}  // namespace

ScaledPictures::Pixels::~Pixels() {
    if (rgb) cairo_surface_destroy(rgb);  // shares the pixels: goes first
    if (argb) cairo_surface_destroy(argb);
}

size_t ScaledPictures::kept() const {
    size_t n = 0;
    for (const auto& [src, of] : bySource_)
        for (const Entry& e : of.list) n += e.pixels != nullptr;
    return n;
}

void ScaledPictures::forget(Entry& e) {
    bytes_ -= e.size;
    e.size = 0;
    e.pixels.reset();
}

void ScaledPictures::clear() {
    bySource_.clear();
    bytes_ = 0;
}

void ScaledPictures::startFrame(int width, int height, bool lowQuality) {
    ++frame_;
    if (width != frameW_ || height != frameH_ || lowQuality != frameLow_) {
        clear();
        frameW_ = width;
        frameH_ = height;
        frameLow_ = lowQuality;
        return;
    }
    for (auto it = bySource_.begin(); it != bySource_.end();) {
        std::vector<Entry>& list = it->second.list;
        std::erase_if(list, [this](Entry& e) {
            // A picture kept for a way serves while it is on the move, drawn in every frame.
            const bool wayDone = e.wholePixels && e.frameSeen + 1 < frame_;
            if (!e.owner.expired() && !wayDone) return false;
            forget(e);
            return true;
        });
        it = list.empty() ? bySource_.erase(it) : std::next(it);
    }
}

bool ScaledPictures::draw(cairo_t* cr, const Source& s, double alpha, const std::function<void(cairo_t*)>& paint) {
    if (!s.owner || s.bounds.empty()) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    cairo_matrix_t cm;
    cairo_get_matrix(cr, &cm);
    const double m[6] = {cm.xx, cm.yx, cm.xy, cm.yy, cm.x0, cm.y0};

    Entries& of = bySource_[s.owner.get()];
    std::vector<Entry>& list = of.list;
    // Pictures of an owner gone (whose address now serves another) or of pixels since changed
    // show nothing that is still true.
    std::erase_if(list, [&](Entry& e) {
        if (sameOwner(e.owner, s.owner) && e.revision == s.revision) return false;
        forget(e);
        return true;
    });
    // At whole-pixel places, a picture kept whole serves any other such place: filtering is the
    // same at a shift of whole pixels.
    const bool shiftable = s.wholePixels && m[4] == std::round(m[4]) && m[5] == std::round(m[5]);
    auto same = [&](const Entry& e) {
        if (e.variant != s.variant || e.targetW != tw || e.targetH != th) return false;
        if (shiftable && e.wholePixels && (e.whole || !e.built)) return std::equal(m, m + 4, e.m);
        return std::equal(m, m + 6, e.m);
    };
    auto it = std::find_if(list.begin(), list.end(), same);
    ++tick_;
    if (of.lastFrame != frame_) {
        of.frameBefore = of.lastFrame;
        of.lastFrame = frame_;
    }
    if (it == list.end()) {
        if (list.size() >= kPerSource) {
            auto victim = std::min_element(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
                if (a.built != b.built) return !a.built;
                return a.lastUse < b.lastUse;
            });
            forget(*victim);
            list.erase(victim);
        }
        Entry e;
        e.owner = s.owner;
        e.revision = s.revision;
        e.variant = s.variant;
        e.wholePixels = shiftable;
        std::copy(m, m + 6, e.m);
        e.targetW = tw;
        e.targetH = th;
        e.lastUse = tick_;
        e.frameSeen = frame_;
        list.push_back(std::move(e));
        return false;  // seen once: drawn as it is
    }
    Entry& e = *it;
    e.lastUse = tick_;
    if (e.unkeepable) return false;
    if (e.frameSeen != frame_) {
        // Not drawn here by the last frame that drew the source: on the move, though it passes
        // here again. (A part frame may draw it more than once, once for each of its rectangles.)
        e.stays = e.frameSeen == of.frameBefore;
        e.frameSeen = frame_;
    }
    if (!e.built) {
        std::copy(m, m + 6, e.m);  // made where it stands now
        if (!e.stays || !build(cr, e, s, paint)) return false;
        evictFor(&e);
    }
    if (!e.pixels) return true;  // nothing of it lies inside the surface
    // Where it goes now against where it was made (whole pixels; none for an exact match).
    const double dx = m[4] - e.m[4], dy = m[5] - e.m[5];
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, e.pixels->view(), e.x + dx, e.y + dy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    if (alpha >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    return true;
}

bool ScaledPictures::build(cairo_t* cr, Entry& e, const Source& s, const std::function<void(cairo_t*)>& paint) {
    const Rect& b = s.bounds;
    double xs[4] = {b.x, b.right(), b.x, b.right()}, ys[4] = {b.y, b.y, b.bottom(), b.bottom()};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    // A pixel more all round: a filter reaches half a pixel past the picture's edge.
    const double l = std::floor(*std::min_element(xs, xs + 4)) - 1, r = std::ceil(*std::max_element(xs, xs + 4)) + 1;
    const double t = std::floor(*std::min_element(ys, ys + 4)) - 1, bt = std::ceil(*std::max_element(ys, ys + 4)) + 1;
    if (!std::isfinite(l) || !std::isfinite(r) || !std::isfinite(t) || !std::isfinite(bt)) {
        e.unkeepable = true;
        return false;
    }
    // Only what lies inside the surface drawn into is kept, but all of a picture that may be
    // copied to other places (when not too large).
    const bool whole = e.wholePixels && r - l <= kMaxSide && bt - t <= kMaxSide &&
                       (r - l) * (bt - t) * 4 <= double(budget_ / 2);
    const double loX = whole ? l : 0.0, hiX = whole ? r : double(e.targetW);
    const double loY = whole ? t : 0.0, hiY = whole ? bt : double(e.targetH);
    const int x0 = static_cast<int>(std::clamp(l, loX, hiX));
    const int x1 = static_cast<int>(std::clamp(r, loX, hiX));
    const int y0 = static_cast<int>(std::clamp(t, loY, hiY));
    const int y1 = static_cast<int>(std::clamp(bt, loY, hiY));
    e.whole = whole;
    e.built = true;
    if (x1 <= x0 || y1 <= y0) return true;
    const int w = x1 - x0, h = y1 - y0;
    const size_t size = size_t(w) * size_t(h) * 4;
    if (w > kMaxSide || h > kMaxSide || size > budget_ / 2) {
        e.unkeepable = true;
        return false;
    }
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surf);
        e.unkeepable = true;
        return false;
    }
    cairo_t* k = cairo_create(surf);
    cairo_set_antialias(k, cairo_get_antialias(cr));
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    m.x0 -= x0;
    m.y0 -= y0;
    cairo_set_matrix(k, &m);
    paint(k);
    cairo_destroy(k);
    cairo_surface_flush(surf);
    auto px = std::make_unique<Pixels>();
    px->argb = surf;
    if (allOpaque(surf)) {
        cairo_surface_t* rgb = cairo_image_surface_create_for_data(cairo_image_surface_get_data(surf), CAIRO_FORMAT_RGB24,
                                                                   w, h, cairo_image_surface_get_stride(surf));
        if (cairo_surface_status(rgb) == CAIRO_STATUS_SUCCESS)
            px->rgb = rgb;
        else
            cairo_surface_destroy(rgb);
    }
    e.pixels = std::move(px);
    e.x = x0;
    e.y = y0;
    e.size = size;
    bytes_ += size;
    return true;
}

void ScaledPictures::evictFor(const Entry* keep) {
    while (bytes_ > budget_) {
        Entry* oldest = nullptr;
        for (auto& [src, of] : bySource_)
            for (Entry& e : of.list)
                if (&e != keep && e.pixels && (!oldest || e.lastUse < oldest->lastUse)) oldest = &e;
        if (!oldest) return;
        // Its transform is remembered: drawn there again, it is kept again.
        forget(*oldest);
        oldest->built = false;
    }
}

}  // namespace rt
