#pragma once
#include <cairo.h>
#include "runtime/DisplayObject.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

// Vector drawing commands, recorded and replayed on every draw (code-drawn artwork).
class Graphics {
public:
    Graphics() = default;
    // Copies the drawing, not the owner link: assigning redraws the owner of the target.
    Graphics(const Graphics& o);
    Graphics& operator=(const Graphics& o);
    void clear();
    void beginFill(uint32_t rgb, double alpha = 1.0);
    // Linear gradient from (x0,y0) to (x1,y1) across the given colour stops (offset 0..1).
    struct Stop { double offset; uint32_t rgb; double alpha; };
    void beginLinearGradient(double x0, double y0, double x1, double y1, std::vector<Stop> stops);
    void beginRadialGradient(double cx, double cy, double r, std::vector<Stop> stops);
    void endFill();
    void lineStyle(double width, uint32_t rgb = 0, double alpha = 1.0);  // width 0: no line
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double x, double y);  // quadratic
    void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void closePath();
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double radius);
    void drawCircle(double cx, double cy, double r);
    void drawEllipse(double x, double y, double w, double h);
    void drawPolygon(const std::vector<Point>& pts);
    Rect bounds() const;
    bool empty() const { return cmds_.empty(); }
    // Fills and strokes in order; fills close their shapes (even-odd), lines are painted above the
    // fill they were drawn with. `alpha` scales every colour.
    void replay(cairo_t* cr, double alpha = 1.0) const;
    // More than one paint (two fills, or a fill and a line): opacity then needs a group.
    bool overlapsPaints() const;
    // Lines, gradients or curved outlines: costly to work out at every frame, unlike plain
    // rectangles of one colour.
    bool costly() const;
    // Whether a point (own space) lies inside a fill (even-odd, as drawn) or on a line.
    bool hits(Point p) const;

    struct Cmd;
private:
    // Paints into `cr`, or with a probe only tests it against the fills and lines.
    bool walk(cairo_t* cr, double alpha, const Point* probe) const;
    std::vector<std::shared_ptr<Cmd>> cmds_;
    Rect bounds_;
    bool hasBounds_ = false;
    double lineWidth_ = 0.0;  // while recording, for the bounds
    Point pen_;               // while recording: a moveTo counts once a segment starts there
    bool penPending_ = false;
    void grow(double x, double y, double pad = 0);
    void growSegmentStart();
    void add(std::shared_ptr<Cmd> c);
    std::function<void()> onChange_;
    friend class Shape;
};

// A node with code-drawn content: Graphics commands, or a painter callback with stated bounds.
class Shape : public DisplayObject {
public:
    Shape();
    Graphics& graphics();  // changing it redraws
    using Painter = std::function<void(cairo_t*)>;
    void setPainter(Painter p, Rect bounds);

protected:
    void drawSelf(cairo_t* cr) const override;
    Rect selfBounds() const override;
    // By the drawn paths; a painter's content by its stated bounds.
    bool hitSelf(Point local) const override;

private:
    // Costly art takes far longer to draw than to copy: drawn at full opacity, the shape keeps its pixels
    // and copies them while it is drawn at the same size, turn and place within a pixel (from the
    // second time on). False when it is to be drawn as it is.
    bool drawKept(cairo_t* cr) const;
    Graphics g_;
    Painter painter_;
    Rect painterBounds_;
    struct Kept {
        std::shared_ptr<cairo_surface_t> pixels;
        double xx = 0, yx = 0, xy = 0, yy = 0, fx = 0, fy = 0;  // the transform, its place within the pixel
        cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
        int w = 0, h = 0;  // the picture's size
    };
    mutable Kept kept_;
};

} // namespace rt
