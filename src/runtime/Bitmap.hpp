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
    // Releases the pixels (the view becomes empty); they are freed with their last holder.
    void release();
    // True once after the shown pixels changed in place (the data's revision moved) since the last
    // call; the stage polls it so that drawing into a shown bitmap redraws the frame.
    bool takeContentChange();

protected:
    void drawSelf(cairo_t* cr) const override;
    Rect selfBounds() const override;

private:
    BitmapDataPtr data_;
    bool smoothing_ = true;
    const BitmapData* seenData_ = nullptr;
    uint64_t seenRev_ = 0;
};

} // namespace rt
