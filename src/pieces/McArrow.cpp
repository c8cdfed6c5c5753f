/*
 * Lays a row of drawn segments from the arrow's origin to a target point. show places the arrow,
 * puts it on the parent and calls setDirection, which gets the end from target in the parent's
 * space and then turns, spaces and shows the segments. Nothing here follows the pointer, so each
 * later move needs another setDirection call. setColor works apart from this and recolours the
 * whole arrow.
 */
#include "pieces/McArrow.hpp"

#include "core/Jux.hpp"
#include "runtime/Stage.hpp"

#include <cmath>

namespace {

constexpr uint32_t kArrowBlue = 0x2F8CFF;  // the drawn colour ("blue"); the other colours rotate its hue

// Segment k (1..6) is a chevron growing towards the head; 7 is the head. All point up (towards -y),
// centred on their own origin.
std::shared_ptr<rt::Shape> makeSegment(int k) {
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    if (k < McArrow::kSegments) {
        // The half-width grows from 10.6 at segment 1 to 18.6 at segment 6.
        const double w = 9 + k * 1.6, h = 7 + k * 0.9;
        const double t = 5 + k * 0.35;  // thickness
        g.lineStyle(2, 0xFFFFFF, 0.85);
        g.beginFill(kArrowBlue, 1.0);
        g.drawPolygon({{0, -h}, {w, h - t + 2}, {w, h + 2}, {0, -h + t + 2}, {-w, h + 2}, {-w, h - t + 2}});
        g.endFill();
    } else {
        g.lineStyle(3, 0xFFFFFF, 0.9);
        g.beginFill(kArrowBlue, 1.0);
        g.drawPolygon({{0, -4}, {22, 26}, {0, 16}, {-22, 26}});
        g.endFill();
    }
    return s;
}

}  // namespace

McArrow::McArrow(rt::DisplayObject* parent, bool isT) : parent_(parent), isT_(isT) {
    setName("mcArrow");
    setMouseEnabled(false);
    setMouseChildren(false);
    for (int k = 1; k <= kSegments; ++k) {
        segs_[k - 1] = makeSegment(k);
        segs_[k - 1]->setName("a" + std::to_string(k));
        segs_[k - 1]->setVisible(false);
        addChild(segs_[k - 1]);
    }
    setVisible(false);
}

McArrow::~McArrow() = default;

void McArrow::show(double sX, double sY) {
    setPosition(std::trunc(sX), std::trunc(sY));
    setVisible(true);
    // shared_from_this needs the arrow to be held by a shared_ptr already.
    if (parent_) {
        if (parent() == parent_)
            bringToFront();
        else
            parent_->addChild(shared_from_this());
    }
    setDirection();
}

rt::Point McArrow::target() const {
    if (isT_) {
        if (parent_) {
            if (auto* finger = parent_->getChildByName("imgFinger"))
                return {finger->x() + kFingerTipX, finger->y() + kFingerTipY};
        }
        return {x(), y()};
    }
    if (parent_) {
        if (auto* st = parent_->stage()) return parent_->globalToLocal(st->pointer());
    }
    // Without a stage the arrow aims at itself; the distance is then 0 and setDirection shows
    // nothing.
    return {x(), y()};
}

void McArrow::setDirection() {
    const rt::Point t = target();
    const double d = Jux::distance2points(x(), t.x, y(), t.y);
    const double a = Jux::angle2points(x(), y(), t.x, t.y);
    // A distance of 200 gives floor(200 / 46) = 4 segments, 50 apart; from 322 on the count stays
    // 7 and the gaps widen.
    const int count = std::min(kSegments, static_cast<int>(std::floor(d / kSegmentLength)));
    for (auto& s : segs_) {
        s->setRotation(a);
        s->setVisible(false);
    }
    if (count <= 0) return;  // too close: nothing to show
    const double spacing = d / count;
    rt::Point p{0, 0};
    // Starts late in the row, so a short arrow drops the small segments: a count of 4 uses
    // segments 4 to 7, and the head lands on the target.
    for (int k = kSegments + 1 - count; k <= kSegments; ++k) {
        p = Jux::getPolarPoint(p, a, spacing);
        segs_[k - 1]->setPosition(p.x, p.y);
        segs_[k - 1]->setVisible(true);
    }
}

void McArrow::setColor(const std::string& sColor) {
    std::string name;
    double hue = 0, sat = 1;
    if (sColor.empty() || sColor == "blue") {
        name = "";
    } else if (sColor == "red") {
        name = "red";
        hue = 160;
    } else if (sColor == "green") {
        name = "green";
        hue = 250;
    } else if (sColor == "gray" || sColor == "grey") {
        name = "gray";
        sat = 0;
    } else {
        return;
    }
    // Both "" and "blue" become "" and both greys "gray", so a synonym is no change.
    if (name == colorNow) return;
    colorNow = name;
    setColorAdjust(rt::ColorAdjust{hue, sat, 1.0});
}
