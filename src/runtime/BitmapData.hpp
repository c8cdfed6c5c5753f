#pragma once
#include "runtime/FileLoader.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class DisplayObject;

// Pixels in memory (a Cairo ARGB32 image surface, premultiplied). Released explicitly with
// dispose() or when the last reference goes.
class BitmapData {
public:
    BitmapData(int width, int height, uint32_t argb = 0x00000000);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    static std::shared_ptr<BitmapData> create(int w, int h, uint32_t argb = 0) {
        return std::make_shared<BitmapData>(w, h, argb);
    }
    // Any picture: a larger side is refused rather than allocated.
    static constexpr int kMaxSide = 8192;
    // Decodes PNG or JPEG by content (SDL2_image); null when the bytes are no picture, or when the
    // size the header declares has a side above kMaxSide or more than maxPixels pixels (checked
    // before the decoder allocates anything).
    static std::shared_ptr<BitmapData> decode(const Bytes& bytes, long maxPixels = long{kMaxSide} * kMaxSide);
    int width() const { return w_; }
    int height() const { return h_; }
    bool disposed() const { return surface_ == nullptr; }
    void dispose();
    // Unpremultiplied 0xAARRGGBB.
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t argb);
    void fill(uint32_t argb);
    // Off-screen drawing: the subtree `src` (with its own transform ignored, drawn from its local
    // space) translated by (tx, ty) and scaled by `scale`, into this bitmap: a local point p of src
    // lands on pixel p * scale + (tx, ty). Its own alpha and visibility are ignored too; its filters
    // and mask apply. Drawn over what the bitmap holds.
    void draw(const DisplayObject& src, double tx = 0, double ty = 0, bool smoothing = true, double scale = 1.0);
    bool savePng(const std::string& path) const;
    Bytes encodePng() const;
    cairo_surface_t* surface() const { return surface_; }
    // Call after writing to the surface directly.
    void markDirty();
    // Bumped on every change; views use it to know they must redraw.
    uint64_t revision() const { return rev_; }
    // True when every pixel is fully opaque (found once per revision).
    bool opaque() const;
    // The surface to paint from: for an opaque picture the same pixels seen as RGB24, which cairo
    // copies instead of blending.
    cairo_surface_t* paintSurface() const;
    // The picture halved `level` times (each pixel the mean of four), for drawing it far below its
    // size with a cheap filter; level 0 is paintSurface(). Made on first use once per revision;
    // null past the last level (1 x 1).
    cairo_surface_t* reduced(int level) const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    uint64_t rev_ = 0;
    mutable uint64_t opaqueRev_ = ~uint64_t{0};
    mutable bool opaque_ = false;
    mutable cairo_surface_t* rgbView_ = nullptr;
    mutable std::vector<cairo_surface_t*> levels_;  // levels 1, 2, ...
    mutable uint64_t levelsRev_ = 0;
    void dropLevels() const;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

} // namespace rt
