#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <memory>

namespace rt {
class Scheduler;
}

// The battle screen's input blocker: a full-screen, invisible layer that takes every touch while
// shown, and the block timer that hides it. A block with more time left than asked for goes on.
class McDisable : public rt::Clip {
public:
    explicit McDisable(rt::Scheduler& sched);
    ~McDisable() override;

    // Blocks for at least t seconds from now.
    void showDisable(double t = 0.8);
    // Lifts the block at once and forgets its timer.
    void hideDisable();
    void cancelTimers() { hideDisable(); }
    // Seconds of the running block still left (0 when no block runs).
    double remaining() const;

    static constexpr const char* kHide = "hideDisable";

private:
    void release();

    rt::Scheduler& sched_;
    rt::DisplayObject* held_ = nullptr;  // the screen whose children the block holds
    bool heldHadChildren_ = true;
    std::shared_ptr<rt::Shape> cover_;
    double endsAt_ = 0.0;
};
