#pragma once
#include <cairo.h>

#include <cstdint>

namespace rt {

class ScaledPictures;
class Stage;

// Drawing state carried on a cairo context while a tree is rendered: the opacity a node's own
// content is painted with and whether pictures are smoothed. drawSelf implementations paint with
// alpha(cr) and pick picture filters with pictureFilter(cr, smoothing).
struct RenderContext {
    double alpha = 1.0;
    bool lowQuality = false;
    // The stage's window frame being drawn (0: any other drawing), and where the drawn surface's
    // top-left corner lies in the window: nodes remember what that frame shows of them.
    uint64_t frame = 0;
    double originX = 0.0, originY = 0.0;
    // In a part frame, the window rectangle being drawn: subtrees that lie wholly outside it are
    // passed over. Empty: everything is drawn.
    double visibleX0 = 0.0, visibleY0 = 0.0, visibleX1 = 0.0, visibleY1 = 0.0;
    bool limited() const { return visibleX1 > visibleX0; }
    // Where scaled pictures drawn into the stage's frames are kept (null: sampled on every draw).
    ScaledPictures* pictures = nullptr;
    // The stage's frame step (0: none), telling the nodes on the move, and whether the subtree
    // being drawn is on the move: its pictures are then drawn at whole-pixel places.
    uint64_t step = 0;
    bool snap = false;
    bool snapped = false;  // a picture was drawn off its place within a pixel
    const Stage* stage = nullptr;

    static RenderContext* of(cairo_t* cr);  // null when none is attached
    static void attach(cairo_t* cr, RenderContext* rc);  // rc must outlive the drawing (or detach)
    static void detach(cairo_t* cr);
    static double alphaOf(cairo_t* cr);
    static cairo_filter_t pictureFilter(cairo_t* cr, bool smoothing);
    static ScaledPictures* picturesOf(cairo_t* cr);
    static bool snapsPlaces(cairo_t* cr);
    static void noteSnapped(cairo_t* cr);

};

// Attaches a default context for the scope when the cairo context has none.
class RenderScope {
public:
    explicit RenderScope(cairo_t* cr);
    ~RenderScope();
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;
    RenderContext& get() { return *rc_; }

private:
    cairo_t* cr_;
    RenderContext own_;
    RenderContext* rc_;
    bool attached_ = false;
};

// cairo_matrix_t of our Matrix (x' = a x + c y + tx, y' = b x + d y + ty).
inline cairo_matrix_t toCairoMatrix(double a, double b, double c, double d, double tx, double ty) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, a, b, c, d, tx, ty);
    return m;
}

} // namespace rt
