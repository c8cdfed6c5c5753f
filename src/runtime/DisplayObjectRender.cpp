// Drawing of the display tree: own content, children, group opacity, colour adjust, blur, mask.
#include "runtime/DisplayObject.hpp"

#include "runtime/RenderContext.hpp"
#include "runtime/ScaledPictures.hpp"
#include "runtime/Stage.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// A rectangle of whole device pixels.
struct PixRect {
    // Half-open: x1 and y1 lie just past the last pixel, so the default of all zeros is empty.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
    // Growing an empty rectangle gives a non-empty one ({0,0,0,0} grown by 3 is 6 by 6), so
    // emptiness must be tested before growing.
    PixRect grown(int p) const { return {x0 - p, y0 - p, x1 + p, y1 + p}; }
    // Rectangles that do not meet give x1 < x0 or y1 < y0, which empty() also accepts; w() and h()
    // may then be negative.
    PixRect intersected(const PixRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// Converting a double outside the range of int is undefined, so huge bounds are cut first; 1e7
// leaves ample room for adding blur padding.
int clampCoord(double v) { return static_cast<int>(std::clamp(v, -1e7, 1e7)); }

PixRect outward(const Rect& r) {
    if (r.empty()) return {};
    return {clampCoord(std::floor(r.x)), clampCoord(std::floor(r.y)), clampCoord(std::ceil(r.right())),
            clampCoord(std::ceil(r.bottom()))};
}

// The signed factor by which areas grow; its sign flips for a mirrored node, so callers take the
// absolute value, and its square root serves as the length scale.
double det(const Matrix& m) { return m.a * m.d - m.b * m.c; }

// Cairo refuses (and stays broken after) a transform that maps the plane onto a line.
bool usable(const Matrix& m) {
    const double d = det(m);
    return std::isfinite(d) && std::abs(d) > 1e-12 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

cairo_matrix_t toCairo(const Matrix& m) { return toCairoMatrix(m.a, m.b, m.c, m.d, m.tx, m.ty); }

// Cairo reports clip extents in user space, so the identity matrix is set for the query to get
// device pixels.
PixRect deviceClip(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    return outward({x1, y1, x2 - x1, y2 - y1});
}

// Expects the identity matrix, since the rectangle is in device pixels. The clip only narrows what
// is already set, so callers wrap it in cairo_save and cairo_restore.
void clipTo(cairo_t* cr, const PixRect& r) {
    cairo_rectangle(cr, r.x0, r.y0, r.w(), r.h());
    cairo_clip(cr);
}

}  // namespace

Rect DisplayObject::render(cairo_t* cr, const Matrix& parentToDevice, double parentAlpha) const {
    Rect shown;
    if (const RenderContext* rc = RenderContext::of(cr); rc && rc->limited()) {
        // a part frame: a subtree wholly outside the rectangle drawn is passed over
        const Rect& n = nowRect_;
        // Rectangles that merely touch the drawn area count as outside. The full rectangle is
        // still returned, so the parent's united bounds do not shrink in a part frame.
        if (n.empty() || n.right() <= rc->visibleX0 || n.x >= rc->visibleX1 || n.bottom() <= rc->visibleY0 ||
            n.y >= rc->visibleY1) {
            noteShown(cr, n);
            return n;
        }
    }
    // A hidden, fully transparent or masking node falls through with an empty rectangle, which is
    // recorded too, so an old place does not linger as shown.
    if (visible_ && !isMaskOf_) {
        const double a = std::min(1.0, alpha_ * parentAlpha);
        if (a > 0.0) {
            // On the move, the subtree's pictures are drawn at whole-pixel places.
            RenderContext* rc = RenderContext::of(cr);
            // (Only a node the stage can follow until it stops, one owned by a shared pointer.)
            const bool snapHere = rc && rc->stage && !rc->snap && onTheMove(rc->step) && !weak_from_this().expired();
            // Only the topmost moving node sets snap, and it clears it again; moving descendants
            // find it set and leave it alone. snapped starts false to learn whether anything below
            // really was shifted.
            if (snapHere) {
                rc->snap = true;
                rc->snapped = false;
            }
            shown = renderNode(cr, parentToDevice * localMatrix(), a);
            if (snapHere) {
                rc->snap = false;
                // drawn off its place: drawn again where it stands once it has stopped
                if (rc->snapped) rc->stage->noteMoving(*this);
            }
        }
    }
    noteShown(cr, shown);
    return shown;
}

void DisplayObject::noteShown(cairo_t* cr, const Rect& deviceRect) const {
    const RenderContext* rc = RenderContext::of(cr);
    if (!rc || rc->frame == 0) return;
    // Inside an off-screen picture the coordinates start at that picture's corner; adding the
    // context's origin turns them back into window pixels.
    shownRect_ = deviceRect.empty() ? Rect{}
                                    : Rect{deviceRect.x + rc->originX, deviceRect.y + rc->originY, deviceRect.w, deviceRect.h};
    shownFrame_ = rc->frame;
}

Rect DisplayObject::renderContent(cairo_t* cr, const Matrix& toDevice, double alpha) const {
    if (!usable(toDevice)) return {};
    Rect covered;
    // While the picture is being made, renderCached calls this method on the same node; the
    // building flag sends that call on to the real drawing instead of recursing without end. A
    // false answer also falls through to direct drawing.
    if (cache_ && !cache_->building && renderCached(cr, toDevice, alpha, covered)) return covered;
    RenderScope scope(cr);
    const cairo_matrix_t m = toCairo(toDevice);
    cairo_set_matrix(cr, &m);
    scope.get().alpha = alpha;
    // Keeps whatever drawSelf does to the matrix, clip or source from reaching the children.
    cairo_save(cr);
    drawSelf(cr);
    cairo_restore(cr);
    const Rect sb = selfBounds();
    if (!sb.empty()) covered = toDevice.applyToRect(sb);
    // Drawn in list order, so later children lie on top. Each child applies its own local matrix
    // and alpha to the values passed here.
    for (const auto& c : children_) covered = covered.united(c->render(cr, toDevice, alpha));
    return covered;
}

// Device pixels per design unit at this node drawn with `m` (blur radii are in design units).
double DisplayObject::perDesign(const Matrix& m) const {
    // Dividing out the node's global scale leaves only the scale from the stage to the device: a
    // node at global scale 2 drawn at device scale 3 gives 1.5. Enlarging a node therefore does
    // not widen its blur.
    const double dev = std::sqrt(std::abs(det(m)));
    const double own = std::sqrt(std::abs(det(globalMatrix())));
    return own > 1e-9 && std::isfinite(own) ? dev / own : dev;
}

int DisplayObject::blurPad(const Matrix& m) const {
    // Three box radii plus one spare pixel on each side: a box radius of 4 gives 13.
    return blur_ > 0.0 ? 3 * blurBoxRadius(blur_ * perDesign(m)) + 1 : 0;
}

// This node's own blur is left out, and callers add blurPad where they need it. Masks do not
// narrow the result, so it may be larger than what finally shows.
Rect DisplayObject::drawnBounds(const Matrix& m) const {
    Rect r;
    const Rect sb = selfBounds();
    if (!sb.empty()) r = m.applyToRect(sb);
    for (const auto& c : children_) {
        // The same conditions under which render draws nothing; the two must agree, or pictures
        // are sized for the wrong content.
        if (!c->visible_ || c->isMaskOf_ || !(c->alpha_ > 0.0)) continue;
        const Matrix cm = m * c->localMatrix();
        if (!usable(cm)) continue;
        Rect cb = c->drawnBounds(cm);
        if (cb.empty()) continue;
        if (const int p = c->blurPad(cm)) cb = {cb.x - p, cb.y - p, cb.w + 2 * p, cb.h + 2 * p};
        r = r.united(cb);
    }
    return r;
}

Rect DisplayObject::renderNode(cairo_t* cr, const Matrix& toDevice, double alpha) const {
    if (!usable(toDevice)) return {};
    RenderScope scope(cr);
    const bool colour = color_ && !color_->isIdentity();
    const bool blur = blur_ > 0.0;
    // A mask holding this node would draw it inside its own mask without end: it is ignored.
    const DisplayObject* mask = mask_ && !mask_->contains(this) ? mask_ : nullptr;
    bool group = false;
    if (alpha < 1.0) {
        // Group opacity: with two or more drawn parts, overlaps must not show through each other.
        int parts = selfBounds().empty() ? 0 : 1;
        // A child counts as one part however much it holds, because its own renderNode decides
        // about grouping inside it. For example, two overlapping opaque squares at alpha 0.5 would
        // cover 0.75 where they overlap if drawn one by one; grouped, they cover 0.5 throughout.
        for (const auto& c : children_) {
            if (!c->visible_ || c->isMaskOf_ || !(c->alpha_ > 0.0)) continue;
            if (++parts > 1) break;
        }
        group = parts > 1;
    }
    // The cheap path: no intermediate surface, with the alpha handed down to the drawing itself.
    if (!colour && !blur && !mask && !group) return renderContent(cr, toDevice, alpha);

    const PixRect clip = deviceClip(cr);
    const int pad = blur ? blurPad(toDevice) : 0;
    const double blurDevice = blur ? blur_ * perDesign(toDevice) : 0.0;
    const PixRect drawn = outward(drawnBounds(toDevice));
    const PixRect area = drawn.grown(pad).intersected(clip);
    // Tests the unpadded bounds, because padding would make an empty rectangle look filled.
    if (drawn.empty()) return {};
    const PixRect spread = drawn.grown(pad);
    // The answer ignores the clip, as render promises, so it is also returned when nothing falls
    // inside the clip or no image can be made.
    const Rect covered{double(spread.x0), double(spread.y0), double(spread.w()), double(spread.h())};
    if (area.empty()) return covered;

    cairo_pattern_t* content = nullptr;
    if (colour || blur) {
        // Off-screen: the subtree in an image of its device bounds (with room for the blur to
        // spread from just outside the clip), then the pixel passes.
        const PixRect src = drawn.grown(pad).intersected(clip.grown(pad));
        cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, src.w(), src.h());
        if (cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surf);
            return covered;
        }
        cairo_t* off = cairo_create(surf);
        // A copy, so that moving the origin to the image's corner does not disturb the context of
        // the outer drawing.
        RenderContext rc = scope.get();
        rc.originX += src.x0;
        rc.originY += src.y0;
        rc.visibleX0 = rc.visibleX1 = 0.0;  // the picture holds only what is drawn
        RenderContext::attach(off, &rc);
        cairo_set_antialias(off, cairo_get_antialias(cr));
        // Drawn at full opacity; the node's alpha is applied once, when the finished picture is
        // painted.
        renderContent(off, Matrix::translation(-src.x0, -src.y0) * toDevice, 1.0);
        RenderContext::detach(off);
        // The flag was set on the copy; without passing it back, render would not list the node
        // for redrawing after it stops.
        if (rc.snapped) scope.get().snapped = true;
        cairo_destroy(off);
        // Cairo requires a flush before the pixels are changed directly, as the passes below do.
        // Colour comes first, so the blur spreads the adjusted colours.
        cairo_surface_flush(surf);
        if (colour) applyColorMatrix(surf, ColorMatrix::from(*color_));
        if (blur) blurSurface(surf, blurDevice);
        content = cairo_pattern_create_for_surface(surf);
        // The pattern holds its own reference, so the image lives until the pattern is destroyed.
        cairo_surface_destroy(surf);
        cairo_matrix_t pm;
        // A pattern matrix maps from user space to the picture, hence the minus: with src.x0 at
        // 40, device x 40 reads picture column 0.
        cairo_matrix_init_translate(&pm, -src.x0, -src.y0);
        cairo_pattern_set_matrix(content, &pm);
        // The offset is in whole pixels, so no smoothing is needed.
        cairo_pattern_set_filter(content, CAIRO_FILTER_FAST);
    } else {
        // A group the size of the drawn area only.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        // The group takes its size from the clip, so this must come before the push.
        clipTo(cr, area);
        cairo_push_group(cr);
        renderContent(cr, toDevice, 1.0);
        content = cairo_pop_group(cr);
        cairo_restore(cr);
    }

    cairo_save(cr);
    cairo_identity_matrix(cr);
    clipTo(cr, area);
    if (mask) {
        // The mask's subtree where it stands relative to this node, as coverage.
        const Matrix toMask = toDevice * (globalMatrix().inverted() * mask->globalMatrix());
        // Only alpha is kept, so the mask's colours do not matter. Calling renderContent directly
        // passes over render's isMaskOf_ test, as well as the mask's own visibility, alpha and
        // filters.
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
        mask->renderContent(cr, toMask, 1.0);
        cairo_pattern_t* coverage = cairo_pop_group(cr);
        // cairo_mask takes no opacity, so a translucent result is first composed in a second group
        // and then painted with alpha.
        if (alpha < 1.0) cairo_push_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, coverage);
        if (alpha < 1.0) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_pattern_destroy(coverage);
    } else {
        cairo_set_source(cr, content);
        if (alpha < 1.0)
            cairo_paint_with_alpha(cr, alpha);
        else
            cairo_paint(cr);
    }
    cairo_restore(cr);
    cairo_pattern_destroy(content);
    return covered;
}

Matrix DisplayObject::maskPlace(const DisplayObject& masked) const {
    // Relative to this node, so the mask's place changes only when the two move against each
    // other.
    return globalMatrix().inverted() * masked.mask_->globalMatrix();
}

// True means the subtree is dealt with, even if there was nothing to paint; false tells
// renderContent to draw it directly.
bool DisplayObject::renderCached(cairo_t* cr, const Matrix& toDevice, double alpha, Rect& covered) const {
    DrawCache& c = *cache_;
    const double s = std::sqrt(std::abs(det(toDevice)));
    if (!(s > 0.0) || !std::isfinite(s)) return false;
    // Small scale changes reuse the picture: one made at 2.0 still serves at 2.01 but is made anew
    // at 2.03. Rotation leaves s unchanged, so turning alone does not remake it.
    if (c.pixels && std::abs(c.scale - s) > 0.01 * s) c.pixels.reset();  // drawn at another size now
    if (c.pixels) {
        for (const auto& [masked, place] : c.outsideMasks) {
            const Matrix now = masked->mask_ ? maskPlace(*masked) : Matrix{};
            if (!masked->mask_ || now.a != place.a || now.b != place.b || now.c != place.c || now.d != place.d ||
                now.tx != place.tx || now.ty != place.ty) {
                c.pixels.reset();
                break;
            }
        }
    }
    if (!c.pixels) {
        // What the subtree draws at this scale, its children's blur included.
        const Rect b = drawnBounds(Matrix{s, 0, 0, s, 0, 0});
        if (b.empty()) {
            covered = {};
            return true;  // nothing to draw
        }
        constexpr int kPad = 2, kMaxSide = 4096;
        // Two clear pixels on each side let bilinear filtering fade the edges: content 100.3 wide
        // gets an image 105 wide.
        const double w = std::ceil(b.w) + 2 * kPad, h = std::ceil(b.h) + 2 * kPad;
        // Written as a negated test so that NaN sizes are refused too.
        if (!(w <= kMaxSide && h <= kMaxSide)) return false;
        cairo_surface_t* surf =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
        if (cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surf);
            return false;
        }
        cairo_t* off = cairo_create(surf);
        RenderContext rc;
        // Only the quality setting is taken over; the frame's movement and origin must not enter a
        // picture that later frames reuse.
        if (const RenderContext* outer = RenderContext::of(cr)) rc.lowQuality = outer->lowQuality;
        RenderContext::attach(off, &rc);
        cairo_set_antialias(off, cairo_get_antialias(cr));
        c.building = true;
        // Shifts the content's top-left corner to pixel (2, 2). Neither rotation nor alpha is
        // baked in, so both can change without remaking the picture.
        renderContent(off, Matrix{s, 0, 0, s, kPad - b.x, kPad - b.y}, 1.0);
        c.building = false;
        RenderContext::detach(off);
        cairo_destroy(off);
        cairo_surface_flush(surf);
        c.pixels = std::shared_ptr<cairo_surface_t>(surf, cairo_surface_destroy);
        c.outsideMasks.clear();
        // Walks the whole subtree, this node included, and records only masks standing outside it.
        auto collect = [this, &c](auto& self, const DisplayObject& n) -> void {
            if (n.mask_ && !contains(n.mask_)) c.outsideMasks.emplace_back(&n, maskPlace(n));
            for (const auto& ch : n.children_) self(self, *ch);
        };
        collect(collect, *this);
        c.scale = s;
        // The image's corner in own units: with b.x at -10 and s at 2 it is -6.
        c.origin = {(b.x - kPad) / s, (b.y - kPad) / s};
    }
    // From picture pixels to device: 1/s undoes the scale the picture was made at, so an unrotated
    // node at that same scale is drawn one to one.
    Matrix m = toDevice * Matrix{1 / s, 0, 0, 1 / s, c.origin.x, c.origin.y};
    const bool snap = RenderContext::snapsPlaces(cr);
    // A picture already at a whole-pixel place is not reported, which spares a needless redraw
    // once movement stops.
    if (snap && (m.tx != std::round(m.tx) || m.ty != std::round(m.ty))) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
        RenderContext::noteSnapped(cr);
    }
    const Rect size{0, 0, double(cairo_image_surface_get_width(c.pixels.get())),
                    double(cairo_image_surface_get_height(c.pixels.get()))};
    cairo_save(cr);
    const cairo_matrix_t cm = toCairo(m);
    cairo_set_matrix(cr, &cm);
    auto paint = [&c](cairo_t* to, double a) {
        cairo_set_source_surface(to, c.pixels.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(to), CAIRO_FILTER_BILINEAR);
        if (a < 1.0)
            cairo_paint_with_alpha(to, a);
        else
            cairo_paint(to);
    };
    // Between pixels or turned, the picture is filtered once for where it stands, not at every frame.
    const bool onPixels = m.a == 1.0 && m.d == 1.0 && m.b == 0.0 && m.c == 0.0 && m.tx == std::floor(m.tx) &&
                          m.ty == std::floor(m.ty);
    ScaledPictures* kept = onPixels ? nullptr : RenderContext::picturesOf(cr);
    // The callback paints at full opacity and alpha goes in separately, so a fade does not alter
    // the filtered picture. If draw declines, the picture is painted directly.
    if (!kept || !kept->draw(cr, {c.pixels, 0, CAIRO_FILTER_BILINEAR, size, snap}, alpha, [&](cairo_t* to) { paint(to, 1.0); }))
        paint(cr, alpha);
    cairo_restore(cr);
    covered = m.applyToRect(size);
    return true;
}

} // namespace rt
