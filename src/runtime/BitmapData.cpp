/*
 * Keeps a picture's pixels in a cairo ARGB32 surface and derives cheaper forms for painting on
 * demand: an RGB24 view of the same memory when the picture is opaque, and a chain of halved
 * copies. Changes bump a revision counter, and the cached opacity and halved copies remember the
 * revision they were made at, so stale ones are recognised by comparison. Code that touches the
 * pixel memory flushes the surface first and marks it dirty after writing. Once the surface is
 * gone, reads give zero or empty results and drawing does nothing.
 */
#include "runtime/BitmapData.hpp"

#include "runtime/DisplayObject.hpp"
#include "runtime/RenderContext.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace rt {

namespace {

// Adding 127 before the division rounds to nearest: 0x80FF4000 becomes 0x80802000, since 255 * 128
// / 255 is 128 and 64 * 128 / 255 is about 32.
uint32_t premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul((argb >> 16) & 0xFF) << 16 | mul((argb >> 8) & 0xFF) << 8 | mul(argb & 0xFF);
}

// Alpha 0 has no colour left to recover and would divide by zero. Low alpha loses colour for good:
// at alpha 1 a channel of 100 is stored as 0 and reads back as 0. The cap at 255 keeps a channel
// larger than its alpha from spilling into the next one.
uint32_t unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | div((p >> 16) & 0xFF) << 16 | div((p >> 8) & 0xFF) << 8 | div(p & 0xFF);
}

}  // namespace

// Negative sides count as 0. The sides are kept even when the surface can't be made, so callers
// must ask disposed() and not judge by width().
BitmapData::BitmapData(int width, int height, uint32_t argb)
    : w_(std::max(0, width)), h_(std::max(0, height)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_)) {
    // Cairo reports failure through the status of a non-null error surface; the pointer alone
    // tells nothing.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);  // too large: stays disposed
        surface_ = nullptr;
        return;
    }
    if (argb != 0) fill(argb);  // a new surface is clear already
}

BitmapData::~BitmapData() { dispose(); }

// May be called repeatedly: the revision moves only when a surface was really released, which lets
// views notice the loss.
void BitmapData::dispose() {
    dropLevels();
    if (rgbView_) cairo_surface_destroy(rgbView_);  // shares the pixels: goes first
    rgbView_ = nullptr;
    if (!surface_) return;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    ++rev_;
}

// Outside the picture the answer is 0, the same as for a clear pixel.
uint32_t BitmapData::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // The stride is in bytes, so the row is found on the byte pointer before the cast to pixels.
    return unpremultiply(reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x]);
}

// Replaces the pixel without blending. Each call makes the cached opacity and halved copies stale.
void BitmapData::setPixel(int x, int y, uint32_t argb) {
    if (!surface_ || x < 0 || y < 0 || x >= w_ || y >= h_) return;
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x] = premultiply(argb);
    cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
    ++rev_;
}

void BitmapData::fill(uint32_t argb) {
    if (!surface_) return;
    cairo_t* cr = cairo_create(surface_);
    // SOURCE replaces what is there, alpha included; the default operator would let old pixels
    // show through a translucent colour. Cairo takes the colour unpremultiplied here.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ++rev_;
}

void BitmapData::draw(const DisplayObject& src, double tx, double ty, bool smoothing, double scale) {
    if (!surface_ || w_ == 0 || h_ == 0) return;
    // A zero scale has no inverse matrix, which cairo treats as an error.
    if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(scale) || scale == 0.0) return;
    cairo_t* cr = cairo_create(surface_);
    RenderContext rc;
    rc.lowQuality = !smoothing;
    // rc is a local, so it is attached only while src draws and detached before cr goes.
    RenderContext::attach(cr, &rc);
    if (!smoothing) cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    src.renderNode(cr, Matrix{scale, 0, 0, scale, tx, ty}, 1.0);
    RenderContext::detach(cr);
    cairo_destroy(cr);
    markDirty();
}

bool BitmapData::savePng(const std::string& path) const {
    if (!surface_) return false;
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Bytes BitmapData::encodePng() const {
    Bytes out;
    if (!surface_) return out;
    cairo_surface_flush(surface_);
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* b = static_cast<Bytes*>(closure);
        b->insert(b->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    // A failure midway discards the part already written, so the result is a whole PNG or empty.
    if (cairo_surface_write_to_png_stream(surface_, write, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

void BitmapData::markDirty() {
    if (surface_) cairo_surface_mark_dirty(surface_);
    ++rev_;
}

bool BitmapData::opaque() const {
    if (!surface_) return false;
    // opaqueRev_ starts at the highest value, so the first call scans.
    if (opaqueRev_ == rev_) return opaque_;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    bool all = true;
    for (int y = 0; y < h_ && all; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        // ANDing a row keeps the top byte at 0xFF only if every alpha is 0xFF; a single 0xFE
        // leaves 0xFE, and the scan ends after that row.
        uint32_t acc = 0xFF000000u;
        for (int x = 0; x < w_; ++x) acc &= row[x];
        all = (acc >> 24) == 0xFF;
    }
    opaque_ = all;
    opaqueRev_ = rev_;
    return opaque_;
}

// The result stays owned by this object. Opacity is asked on every call, so a picture that gains
// transparency goes back to its ARGB32 surface though the view is kept.
cairo_surface_t* BitmapData::paintSurface() const {
    if (!surface_ || !opaque()) return surface_;
    if (!rgbView_) {
        rgbView_ = cairo_image_surface_create_for_data(cairo_image_surface_get_data(surface_), CAIRO_FORMAT_RGB24, w_,
                                                       h_, cairo_image_surface_get_stride(surface_));
        if (cairo_surface_status(rgbView_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(rgbView_);
            rgbView_ = nullptr;
            return surface_;
        }
    }
    return rgbView_;
}

// Pointers handed out by reduced() carry no reference of their own, so they must not be held past
// this.
void BitmapData::dropLevels() const {
    for (cairo_surface_t* l : levels_) cairo_surface_destroy(l);
    levels_.clear();
}

namespace {

// Halves an image: each pixel the mean of (up to) four, premultiplied as they are.
cairo_surface_t* halve(cairo_surface_t* src) {
    const int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
    // Rounds up so that an odd last row or column is kept: width 5 gives 3, and the last pixel
    // averages column 4 with itself.
    const int w = (sw + 1) / 2, h = (sh + 1) / 2;
    cairo_surface_t* dst = cairo_image_surface_create(cairo_image_surface_get_format(src), w, h);
    if (cairo_surface_status(dst) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(dst);
        return nullptr;
    }
    cairo_surface_flush(src);
    const unsigned char* in = cairo_image_surface_get_data(src);
    unsigned char* out = cairo_image_surface_get_data(dst);
    const int is = cairo_image_surface_get_stride(src), os = cairo_image_surface_get_stride(dst);
    for (int y = 0; y < h; ++y) {
        const auto* r0 = reinterpret_cast<const uint32_t*>(in + static_cast<std::ptrdiff_t>(2 * y) * is);
        const auto* r1 = reinterpret_cast<const uint32_t*>(in + static_cast<std::ptrdiff_t>(std::min(2 * y + 1, sh - 1)) * is);
        auto* o = reinterpret_cast<uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * os);
        for (int x = 0; x < w; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, sw - 1);
            const uint32_t p[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
            uint32_t res = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Starting at 2 rounds the mean: 10, 11, 11, 11 gives 45 / 4 = 11, where 43 / 4
                // would give 10.
                uint32_t sum = 2;
                for (uint32_t q : p) sum += (q >> shift) & 0xFF;
                res |= (sum / 4) << shift;
            }
            o[x] = res;
        }
    }
    cairo_surface_mark_dirty(dst);
    return dst;
}

}  // namespace

cairo_surface_t* BitmapData::reduced(int level) const {
    if (level <= 0) return paintSurface();
    cairo_surface_t* base = paintSurface();
    if (!base) return nullptr;
    // The format can differ within one revision if making the RGB24 view failed once and later
    // worked.
    if (levelsRev_ != rev_ || (!levels_.empty() && cairo_image_surface_get_format(levels_[0]) !=
                                                       cairo_image_surface_get_format(base))) {
        dropLevels();
        levelsRev_ = rev_;
    }
    // Each level is halved from the one before, and only the lacking ones are made: 100 x 60 gives
    // 50 x 30, 25 x 15, then 13 x 8.
    while (static_cast<int>(levels_.size()) < level) {
        cairo_surface_t* prev = levels_.empty() ? base : levels_.back();
        if (cairo_image_surface_get_width(prev) <= 1 && cairo_image_surface_get_height(prev) <= 1) return nullptr;
        cairo_surface_t* next = halve(prev);
        if (!next) return nullptr;
        levels_.push_back(next);
    }
    return levels_[static_cast<size_t>(level - 1)];
}

} // namespace rt
