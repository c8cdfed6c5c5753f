#pragma once
#include "runtime/Geometry.hpp"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rt {

// Pictures resampled at the transform they are drawn with (scale, turn and place within a pixel)
// and kept, so that a scaled picture standing still is copied on whole pixels instead of filtered
// again on every frame. A picture is kept when the frame that last drew its source drew it with
// the same transform: one on the move (a new place every frame, even one it passes again and
// again) is drawn as it is. A picture drawn at whole-pixel places (a node on the move is drawn so)
// is kept for its scale and turn alone, whole, and copied to each new place: moving without
// turning or scaling, it is filtered once for the way. Kept pixels go when their source is gone or
// its pixels changed, when frames are drawn at another size or quality, and the least recently
// used ones when all of them hold more than the budget.
class ScaledPictures {
public:
    static constexpr size_t kDefaultBudget = size_t{24} << 20;
    explicit ScaledPictures(size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}
    ScaledPictures(const ScaledPictures&) = delete;
    ScaledPictures& operator=(const ScaledPictures&) = delete;

    // A picture as drawn: `owner` holds its pixels (a kept copy lives no longer than it and is
    // matched by it, not by address), `revision` moves when they change, `variant` tells how they
    // are sampled (filter, reduced level...), `bounds` is what it covers in the current user space;
    // `wholePixels`: cr's transform places it on whole pixels, and it may be copied from a picture
    // kept at another whole-pixel place.
    struct Source {
        std::shared_ptr<const void> owner;
        uint64_t revision = 0;
        int variant = 0;
        Rect bounds;
        bool wholePixels = false;
    };
    // Draws the source through its kept picture at cr's current transform and clip with opacity
    // `alpha`; `paint` draws the source itself at full opacity in that user space (into the kept
    // picture). Answers false when the caller is to draw it itself: first seen at this transform,
    // or too large to keep.
    bool draw(cairo_t* cr, const Source& s, double alpha, const std::function<void(cairo_t*)>& paint);

    // Before each frame of `width` x `height` pixels: everything goes when the size or the quality
    // changed (every picture is drawn at another scale or filter now), the pictures whose source
    // is gone, and those kept for a way that the last frame did not draw (it has stopped).
    void startFrame(int width, int height, bool lowQuality);
    void clear();

    size_t bytes() const { return bytes_; }  // held by kept pixels
    size_t kept() const;                     // pictures holding pixels
    size_t budget() const { return budget_; }

private:
    // Kept pixels, and for an opaque picture the same pixels seen as RGB24 (which cairo copies
    // instead of blending).
    struct Pixels {
        cairo_surface_t* argb = nullptr;
        cairo_surface_t* rgb = nullptr;
        ~Pixels();
        cairo_surface_t* view() const { return rgb ? rgb : argb; }
    };
    struct Entry {
        std::weak_ptr<const void> owner;
        uint64_t revision = 0;
        int variant = 0;
        double m[6] = {0, 0, 0, 0, 0, 0};  // the transform to device pixels
        int targetW = 0, targetH = 0;      // the extents of the surface drawn into
        std::unique_ptr<Pixels> pixels;  // null: seen once, or nothing shows
        int x = 0, y = 0;                // where the pixels' corner goes, in device pixels
        bool built = false;              // drawn into the kept picture (seen at least twice)
        bool unkeepable = false;         // too large: always drawn as it is
        bool wholePixels = false;        // seen at a whole-pixel place, and matched at any such place
        bool whole = false;              // its pixels hold all of the picture, not only what lay in the surface
        size_t size = 0;
        uint64_t lastUse = 0;
        uint64_t frameSeen = 0;  // the frame it was last drawn in
        bool stays = false;      // drawn in the frame before that which drew its source
    };
    // The pictures of one source, and the last two frames that drew it.
    struct Entries {
        std::vector<Entry> list;
        uint64_t lastFrame = 0, frameBefore = 0;
    };
    bool build(cairo_t* cr, Entry& e, const Source& s, const std::function<void(cairo_t*)>& paint);
    void evictFor(const Entry* keep);
    void forget(Entry& e);

    size_t budget_;
    size_t bytes_ = 0;
    uint64_t tick_ = 0;
    uint64_t frame_ = 0;
    int frameW_ = -1, frameH_ = -1;
    bool frameLow_ = false;
    std::unordered_map<const void*, Entries> bySource_;
};

}  // namespace rt
