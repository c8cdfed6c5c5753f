#pragma once
#include "runtime/Event.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace rt {

class Stage;
class BitmapCache;

// The pointer's look over a node (and its subtree, unless a descendant sets its own).
enum class Cursor { Default, Hand };

// A node of the retained display tree: transform, alpha, visibility, named children in z-order,
// touch flags, a colour adjustment and blur, an optional mask. Every change that alters what is
// shown marks the stage for redrawing; an unchanged tree is not drawn again.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // --- identity
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // --- transform (rotation in degrees, clockwise)
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v);
    void setRotation(double deg);
    void setAlpha(double v);
    void setVisible(bool v);
    // Size in the parent's space; the setters change the scale to reach it (content bounds).
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);
    Matrix localMatrix() const;
    Matrix globalMatrix() const;  // to the stage (root) space
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Bounds of this subtree in its own space, in `space`'s space, or its parent's when null.
    Rect contentBounds() const;
    Rect boundsIn(const DisplayObject* space) const;

    // --- tree
    DisplayObject* parent() const { return parent_; }
    Stage* stage() const;  // the stage this node is on, or null
    size_t numChildren() const { return children_.size(); }
    DisplayObject* childAt(size_t i) const { return children_.at(i).get(); }
    std::shared_ptr<DisplayObject> childPtrAt(size_t i) const { return children_.at(i); }
    DisplayObject* addChild(std::shared_ptr<DisplayObject> c);  // on top; moves it from an old parent
    DisplayObject* addChildAt(std::shared_ptr<DisplayObject> c, size_t index);
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* c);  // null when not a child
    void removeChildren();
    void removeFromParent();
    int childIndex(const DisplayObject* c) const;  // -1 when not a child
    void setChildIndex(DisplayObject* c, size_t index);
    void bringToFront();  // on top of its siblings
    bool contains(const DisplayObject* d) const;  // itself or a descendant
    DisplayObject* getChildByName(const std::string& n) const;  // direct children only
    template <class T>
    T* child(const std::string& n) const { return dynamic_cast<T*>(getChildByName(n)); }
    DisplayObject* findByPath(const std::string& dottedPath) const;  // "a.b.c" through named children

    // --- touch
    bool mouseEnabled() const { return mouseEnabled_; }
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }
    // A rectangle (own space) that takes touches instead of the drawn content.
    void setHitArea(std::optional<Rect> r) { hitArea_ = r; }
    void setCursor(Cursor c) { cursor_ = c; }
    Cursor cursor() const { return cursor_; }
    // The deepest touchable node at a stage point (alpha 0 still hit; invisible not), or null.
    DisplayObject* hitTest(Point stagePoint);

    // --- events
    ListenerId on(EventType t, Listener l);
    void off(ListenerId id);
    void offAll(EventType t);
    bool hasListener(EventType t) const;
    // Runs this node's listeners for the event (no propagation); safe against changes meanwhile.
    void dispatch(Event& e);

    // --- filters and mask
    void setColorAdjust(const ColorAdjust& c);
    void clearColorAdjust();
    const std::optional<ColorAdjust>& colorAdjust() const { return color_; }
    void setBlur(double radius);  // 0 removes it
    double blur() const { return blur_; }
    void clearFilters();
    // The mask node's drawn shape limits what this node shows and where it takes touches.
    // The mask is not drawn itself. Pass null to remove.
    void setMask(DisplayObject* m);
    DisplayObject* mask() const { return mask_; }
    // True while this node serves as another node's mask (the renderer skips drawing it).
    bool isMask() const { return isMaskOf_; }
    DisplayObject* maskOwner() const { return maskOwner_; }

    // --- drawing
    // Draws the subtree with the given parent-to-device transform; answers the device rectangle
    // it covers (whether or not the clip let all of it through).
    Rect render(cairo_t* cr, const Matrix& parentToDevice, double parentAlpha) const;
    // Marks the stage for redrawing; subclasses call it when their look changes.
    void invalidate();
    // Keeps the drawn subtree as a picture at device resolution and shows that picture until
    // something inside changes (the node's own transform, opacity and filters do not count). For
    // art drawn by code that mostly stands still while it moves, fades or is drawn again unchanged.
    void setCacheAsBitmap(bool on);
    bool cacheAsBitmap() const { return cache_ != nullptr; }

    // --- life
    // Runs `fn` when the node is destroyed. One hook per key: a later call with the same key
    // replaces the earlier hook.
    void onDestroyed(const void* key, std::function<void()> fn);

protected:
    // Own content (not children): drawn in local space, and its bounds. drawSelf paints with the
    // node's opacity, RenderContext::alphaOf(cr) (runtime/RenderContext.hpp).
    virtual void drawSelf(cairo_t*) const {}
    virtual Rect selfBounds() const { return {}; }
    virtual bool hitSelf(Point local) const;
    virtual void onAddedToStage() {}
    virtual void onRemovedFromStage() {}
    virtual bool isStage() const { return false; }

private:
    friend class Stage;
    friend class BitmapData;  // off-screen drawing renders a subtree from its own space
    void setStageRecursive(bool on);
    void clearStageSilently();
    void markOwnStageDirty();
    // Geometric pick: with `flags` the touch flags decide the target; without, any hit answers this.
    // `asMask`: this node is tested as another's mask.
    DisplayObject* pick(Point parentPoint, const Matrix& parentToStage, Point stagePoint, bool flags,
                        bool asMask = false);
    DisplayObject* hitTestLocal(Point parentPoint, const Matrix& parentToStage, Point stagePoint);
    // The drawing steps answer the device rectangle the subtree covers, as render does.
    Rect renderContent(cairo_t* cr, const Matrix& toDevice, double alpha) const;
    // This node at `toDevice` (its own transform, visibility and alpha already applied by the
    // caller): group opacity, colour adjust, blur and mask around renderContent.
    Rect renderNode(cairo_t* cr, const Matrix& toDevice, double alpha) const;
    // Paints the kept picture of the subtree (made anew when missing) and sets `covered`; false
    // when it cannot be kept.
    bool renderCached(cairo_t* cr, const Matrix& toDevice, double alpha, Rect& covered) const;
    // Bounds (through `m`) of what the subtree draws, children's blur included.
    Rect drawnBounds(const Matrix& m) const;
    double perDesign(const Matrix& m) const;
    int blurPad(const Matrix& m) const;  // device pixels this node's blur spreads, drawn with `m`
    // Drops every kept picture in the subtree (the drawing settings changed).
    void dropCachesBelow();
    // A change of this node's place or look as a whole: kept pictures of its ancestors go.
    void invalidatePlacement();
    // What a change of this subtree's pixels tells the stage: the place it showed in the last
    // window frame and the place it takes now are drawn again (and so for the nodes it masks).
    void changed();
    void damage();
    // Its place (x, y) changed: noted with the stage's next frame step.
    void moved();
    // Its place changed at frame step `step` and at the step before: on the move. Pictures in
    // its subtree are then drawn at whole-pixel places (see ScaledPictures).
    bool onTheMove(uint64_t step) const { return step != 0 && movedAt_ == step && movedBefore_ + 1 == step; }
    // Window pixels the blur of this node's ancestors spreads its pixels by.
    int ancestorsBlurPad(double fitScale) const;
    // Remembers what the window frame being drawn (if it is one) shows of this subtree.
    void noteShown(cairo_t* cr, const Rect& deviceRect) const;
    void dropCaches(DisplayObject* from);
    struct DrawCache {
        std::shared_ptr<cairo_surface_t> pixels;  // the kept picture; null when it is due again
        double scale = 0.0;                        // device pixels per own unit it was made at
        Point origin;                              // its top-left corner in own space
        bool building = false;
        // Masked nodes inside whose masks stand elsewhere, with each mask's place relative to this
        // node when the picture was made: a move of the mask's own ancestors makes it due again.
        std::vector<std::pair<const DisplayObject*, Matrix>> outsideMasks;
    };
    // The place of `masked`'s mask relative to this node.
    Matrix maskPlace(const DisplayObject& masked) const;

    std::string name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true, mouseChildren_ = true;
    Cursor cursor_ = Cursor::Default;
    bool onStage_ = false;
    std::optional<Rect> hitArea_;
    DisplayObject* parent_ = nullptr;
    std::vector<std::shared_ptr<DisplayObject>> children_;
    struct Slot { ListenerId id; EventType type; std::shared_ptr<Listener> fn; };
    std::vector<Slot> listeners_;
    std::optional<ColorAdjust> color_;
    double blur_ = 0.0;
    DisplayObject* mask_ = nullptr;
    bool isMaskOf_ = false;
    DisplayObject* maskOwner_ = nullptr;  // the node this one masks
    ListenerId nextListenerId_ = 1;
    std::unique_ptr<DrawCache> cache_;
    // What the stage's last window frame showed of this subtree, in window pixels, and that
    // frame's number. Nodes drawn inside a kept or filtered picture keep an older number: their
    // ancestor's rectangle holds them. A node placed since the last frame shows nothing in it.
    mutable Rect shownRect_;
    mutable uint64_t shownFrame_ = 0;
    // What the subtree covers in the window now. Found again before a window frame only for the
    // nodes marked below (and their ancestors); an unmarked subtree keeps what it had.
    Rect nowRect_;
    bool boundsDue_ = false;  // changed: where it stands now joins the next frame's redrawn area
    bool descendantsDue_ = false;  // a node below is marked (set up to the stage when one is)
    uint64_t movedAt_ = 0, movedBefore_ = 0;  // the stage's frame steps its place last changed in
    mutable bool listedMoving_ = false;        // in the stage's list of nodes drawn on the move
    std::vector<std::pair<const void*, std::function<void()>>> destroyHooks_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

} // namespace rt
