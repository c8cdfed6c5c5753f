#pragma once
#include "Colour.hpp"

#include <cairo.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// How a piece of text is set.
struct TextStyle {
    std::string family = "DejaVu Sans";
    bool bold = true;
    bool condensed = false;
    double size = 24;            // pixel size; shrunk to fit the box when needed
    double minSize = 9;
    Colour colour{1, 1, 1};
    double alpha = 1.0;
    double outline = 0;          // stroke width around the glyphs, 0 for none
    Colour outlineColour{0, 0, 0};
    double shadow = 0;           // drop shadow offset, 0 for none
    double shadowAlpha = 0.45;
    double letterSpacing = 0;    // pixels
    enum class Align { Left, Centre, Right } align = Align::Centre;
    bool wrap = false;           // wrap at the box width instead of shrinking the line
};

// An ARGB drawing surface with the path and text helpers the pictures share.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void colour(const Colour& c, double alpha = 1.0) const;
    // Strokes the current path with the given width and colour.
    void stroke(double width, const Colour& c, double alpha = 1.0) const;
    void linear(double x0, double y0, double x1, double y1,
                const std::vector<std::pair<double, Colour>>& stops, double alpha = 1.0) const;
    void radial(double cx, double cy, double r0, double r1,
                const std::vector<std::pair<double, Colour>>& stops, const std::vector<double>& alphas = {}) const;

    void roundedRect(double x, double y, double w, double h, double r) const;
    // Pointy-top hexagon of the given width and height, centred.
    void hexagon(double cx, double cy, double w, double h) const;
    void star(double cx, double cy, double rOut, double rIn, int points, double turn = 0) const;
    void ellipse(double cx, double cy, double rx, double ry) const;

    void fillPreserveStroke(const Colour& fill, const Colour& line, double width, double fillAlpha = 1.0) const;

    // Sets text in the box (x, y, w, h), centred vertically; returns the height used.
    double text(const std::string& text, const TextStyle& style, double x, double y, double w, double h) const;

    // Grain over the painted pixels (keeps transparency).
    void grain(double amount, unsigned seed) const;
    // Darkens towards the edges.
    void vignette(double strength) const;

    bool savePng(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};
