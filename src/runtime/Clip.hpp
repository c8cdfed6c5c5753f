#pragma once
#include "runtime/DisplayObject.hpp"

#include <functional>
#include <map>

namespace rt {

// A container with numbered frames (1-based). A frame decides what the clip shows: children added
// to a frame are visible only on that frame; children added with addChild are on every frame.
// Subclasses or owners react to frame changes through onFrame / setFrameHandler.
class Clip : public DisplayObject {
public:
    explicit Clip(int totalFrames = 1);
    int currentFrame() const { return frame_; }
    int totalFrames() const { return total_; }
    void setTotalFrames(int n);
    // Clamped to 1..totalFrames. Frame children, onFrame and the handler follow only when the frame
    // actually changes (going to the current frame does nothing).
    void gotoAndStop(int frame);
    void nextFrame();
    void prevFrame();
    // Adds a child shown only on the given frame (it is also a normal, named child). A child added
    // to several frames shows on each of them.
    DisplayObject* addToFrame(int frame, std::shared_ptr<DisplayObject> c);
    void setFrameHandler(std::function<void(int)> f) { handler_ = std::move(f); }

protected:
    virtual void onFrame(int) {}

private:
    void applyFrame();
    int frame_ = 1;
    int total_ = 1;
    std::multimap<int, std::weak_ptr<DisplayObject>> frameChildren_;  // weak: children may go
    std::function<void(int)> handler_;
};

} // namespace rt
