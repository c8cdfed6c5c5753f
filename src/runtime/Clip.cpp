/*
 * Keeps a clip's current frame within 1 to its total and shows the frame children that belong to
 * it, with visibility settled before onFrame and the handler run.
 */
#include "runtime/Clip.hpp"

#include <algorithm>
#include <unordered_map>

namespace rt {

Clip::Clip(int totalFrames) : total_(std::max(1, totalFrames)) {}

void Clip::setTotalFrames(int n) {
    total_ = std::max(1, n);
    // At frame 5, n = 3 moves the clip to frame 3 and notifies as usual.
    if (frame_ > total_) gotoAndStop(total_);
}

void Clip::gotoAndStop(int frame) {
    frame = std::clamp(frame, 1, total_);
    if (frame == frame_) return;
    frame_ = frame;
    applyFrame();
    invalidate();
    onFrame(frame);
    if (handler_) {
        auto h = handler_;  // the handler may replace itself
        h(frame);
    }
}

void Clip::nextFrame() { gotoAndStop(frame_ + 1); }
void Clip::prevFrame() { gotoAndStop(frame_ - 1); }

DisplayObject* Clip::addToFrame(int frame, std::shared_ptr<DisplayObject> c) {
    std::weak_ptr<DisplayObject> w = c;
    DisplayObject* added = addChild(std::move(c));
    if (!added) return nullptr;
    frameChildren_.emplace(frame, w);
    // No frame change follows, so a child filed under another frame must be hidden here.
    applyFrame();
    return added;
}

void Clip::applyFrame() {
    // A child shows when any of its frames is the current one; children that left the clip are forgotten.
    std::unordered_map<DisplayObject*, bool> show;
    for (auto it = frameChildren_.begin(); it != frameChildren_.end();) {
        std::shared_ptr<DisplayObject> c = it->second.lock();
        if (!c || c->parent() != this) {
            it = frameChildren_.erase(it);
            continue;
        }
        // A new entry starts false, so a child on frames 2 and 5 ends true when either is current.
        show[c.get()] |= it->first == frame_;
        ++it;
    }
    for (auto& [c, on] : show) c->setVisible(on);
}

} // namespace rt
