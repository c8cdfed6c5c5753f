#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <array>
#include <memory>
#include <string>

// The dotted targeting arrow from a dragged piece to the pointer (or, in tutorial mode, to the
// fingertip of the parent's finger picture "imgFinger"). Seven segments a1..a7, a7 the head at
// the target. Takes no touches; hidden until shown.
class McArrow : public rt::Clip {
public:
    explicit McArrow(rt::DisplayObject* parent, bool isT = false);
    ~McArrow() override;

    static constexpr int kSegments = 7;
    static constexpr double kSegmentLength = 46;
    static constexpr double kFingerTipX = 48, kFingerTipY = 20;

    std::string colorNow;  // "", "red", "green" or "gray"

    // Starts at (sX, sY) (fractions cut), on top of the parent, pointed at once.
    void show(double sX, double sY);
    // Points from the origin to the pointer (or the fingertip).
    void setDirection();
    // "" or "blue", "red", "green", "gray" or "grey"; applied only on a change.
    void setColor(const std::string& sColor = "");

    rt::Shape* segment(int n) const { return segs_.at(n - 1).get(); }  // n = 1..7
    bool isTutorial() const { return isT_; }

private:
    rt::Point target() const;
    rt::DisplayObject* parent_;
    bool isT_;
    std::array<std::shared_ptr<rt::Shape>, kSegments> segs_;
};
