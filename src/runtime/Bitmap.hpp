#pragma once
#include "runtime/BitmapData.hpp"
#include "runtime/DisplayObject.hpp"

namespace rt {

// Shows a BitmapData at (0, 0) in its own space. An empty view (no data) draws nothing.
class Bitmap : public DisplayObject {
public:
    Bitmap() = default;
    explicit Bitmap(BitmapDataPtr d, bool smoothing = true) : data_(std::move(d)), smoothing_(smoothing) {}
    const BitmapDataPtr& data() const { return data_; }
    void setData(BitmapDataPtr d);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s);
    // Releases the pixels (the view becomes empty).
    void release();

protected:
    void drawSelf(cairo_t* cr) const override;
    Rect selfBounds() const override;

private:
    BitmapDataPtr data_;
    bool smoothing_ = true;
};

} // namespace rt
