#pragma once
#include "runtime/BitmapData.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/RenderContext.hpp"
#include "runtime/ScaledPictures.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// The root of the display tree: a design space (768 x 1024 by default) scaled to fit a window of
// pixels whole and centred. Pointer input comes in window pixels or design units; key input as Key.
// Rendering happens only when something changed since the last frame.
class Bitmap;

class Stage : public DisplayObject {
public:
    explicit Stage(double designWidth = 768, double designHeight = 1024);
    double designWidth() const { return dw_; }
    double designHeight() const { return dh_; }

    // --- window fit
    void setWindowSize(int pixelsW, int pixelsH);
    int windowWidth() const { return winW_; }
    int windowHeight() const { return winH_; }
    double fitScale() const { return scale_; }        // pixels per design unit
    Point windowToStage(double px, double py) const;
    Rect visibleArea() const;                           // in design units

    // --- input (design units); the dispatch rules:
    // target = deepest touchable node under the pointer (ancestors with mouseChildren false take it);
    // listeners run on the target, then its ancestors, then the stage; over/out follow the pointer
    // also while the button is held; the click goes to the nearest common ancestor of the down and
    // the up target (the stage when they share none). Nothing under the pointer: the stage is the
    // target. Over / out go to the old and the new target and bubble like the others. Roll-over /
    // roll-out go, without bubbling, to each node whose subtree the pointer entered / left: moving
    // between parts of one node gives it none.
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    void pointerDownPx(double px, double py);
    void pointerMovePx(double px, double py);
    void pointerUpPx(double px, double py);
    // Key handlers run newest first; a handler answering true consumes the key.
    ListenerId onKey(std::function<bool(Key)> h);
    void offKey(ListenerId id);
    void keyDown(Key k);
    bool isPointerDown() const { return down_; }
    // The cursor for where the pointer is: that of the node under it or of its nearest ancestor
    // that sets one.
    Cursor pointerCursor() const;
    Point pointer() const { return pointer_; }

    // --- frames
    void setFrameRate(int fps) { fps_ = fps; }
    int frameRate() const { return fps_; }
    enum class Quality { Low, Medium, High };
    void setQuality(Quality q);
    Quality quality() const { return quality_; }
    // Something changed, or a node drawn on the move in the last frame is to be drawn where it
    // stopped.
    bool needsRedraw() const { return dirty_ || !moving_.empty(); }
    // The whole window is drawn again in the next frame.
    void markDirty() {
        dirty_ = true;
        damageAll_ = true;
        measureAll_ = true;
    }
    uint64_t framesDrawn() const { return framesDrawn_; }
    // Draws the window into `target` (window-sized) when something changed; answers whether it
    // drew. When `target` holds the last frame drawn, only the area that changed since is drawn
    // again: the places that changed nodes showed in that frame and the places they take now.
    bool renderIfNeeded(BitmapData& target);
    void renderTo(BitmapData& target);  // always draws, the whole window
    // The window pixels the last frame drew (all of the window for a whole frame).
    const std::vector<Rect>& lastDrawnArea() const { return lastArea_; }
    // Nodes whose place in the window was found again before the last frame: those that changed,
    // their subtrees and their ancestors (a cost figure for tests and benchmarks).
    size_t nodesMeasured() const { return measured_; }
    // Scaled pictures kept for the window's frames (and screenshots).
    const ScaledPictures& scaledPictures() const { return *pictures_; }
    // Renders the current frame at the window size to a PNG file.
    bool saveScreenshot(const std::string& path);

    // Background colour outside and behind the design area.
    void setBackground(uint32_t rgb) { bg_ = rgb; markDirty(); }

protected:
    bool isStage() const override { return true; }
    bool hitSelf(Point) const override { return false; }

private:
    void deliver(EventType t, DisplayObject* target, Point p);
    // Marks the bitmaps whose pixels changed since they were last drawn, and adds the places that
    // changed nodes take now to the area due. Only marked nodes and their ancestors are visited.
    void collectChanges();
    // A node came onto this stage: a bitmap among them is polled for pixels drawn into it.
    void watch(DisplayObject& n);
    void pruneWatched();
    // Window pixels that the next frame draws again (grown by `pad` and the edge of smoothing).
    void damage(const Rect& windowRect, int pad);
    void damageAll() { damageAll_ = true; }
    // Draws the frame: all of it, or only inside the area due; `record` for a window frame.
    void drawFrame(BitmapData& target, bool record);
    // The background and the tree, inside the clip of `cr`.
    void drawTree(cairo_t* cr, RenderContext context) const;
    // `n`, on the move, drew pictures at whole-pixel places: it is drawn again once it has stopped.
    // False when it cannot be followed (it is then drawn where it stands, moving or not).
    bool noteMoving(const DisplayObject& n) const;
    // At each window frame: nodes on the move in the last frame that did not move since have
    // stopped, and are drawn again where they stand.
    void settleStopped();
    RenderContext rc(bool record) const;
    void updateOver(DisplayObject* target, Point p);
    void updateRoll(DisplayObject* target, Point p, bool leaving);
    double dw_, dh_;
    int winW_, winH_;
    double scale_ = 1.0, offX_ = 0.0, offY_ = 0.0;
    bool dirty_ = true;
    bool down_ = false;
    Point pointer_;
    std::weak_ptr<DisplayObject> downTarget_;
    bool downOnStage_ = false;  // pressed where no node takes touches
    std::weak_ptr<DisplayObject> over_;  // the node the pointer is over
    std::vector<std::weak_ptr<DisplayObject>> rolled_;  // it and its ancestors below the stage, innermost first
    struct KeySlot { ListenerId id; std::function<bool(Key)> fn; };
    std::vector<KeySlot> keyHandlers_;
    ListenerId nextKeyId_ = 1;
    int fps_ = 40;
    Quality quality_ = Quality::Medium;
    uint32_t bg_ = 0x000000;
    uint64_t framesDrawn_ = 0;
    uint64_t shownCount_ = 0;  // frames that drew anything: the numbers nodes note what they show by
    std::vector<Rect> damage_;  // due in the next frame, in window pixels
    bool damageAll_ = true;
    bool measureAll_ = true;  // every node's place is found again (the fit or the drawing changed)
    std::vector<std::weak_ptr<Bitmap>> bitmaps_;  // bitmaps that came onto the stage, polled per frame
    size_t watchedAfterPrune_ = 0;
    size_t measured_ = 0;
    std::vector<Rect> lastArea_;
    const void* lastTarget_ = nullptr;  // the bitmap holding the last frame, and its revision then
    uint64_t lastTargetRevision_ = 0;
    std::shared_ptr<cairo_surface_t> scratch_;  // where part frames are drawn before they are copied
    std::unique_ptr<ScaledPictures> pictures_ = std::make_unique<ScaledPictures>();
    // Window frames counted for the nodes' moves (a node moved since frame step k moved in step
    // k + 1), and the nodes on the move.
    uint64_t step_ = 1;
    mutable std::vector<std::weak_ptr<const DisplayObject>> moving_;
    friend class DisplayObject;
};

} // namespace rt
