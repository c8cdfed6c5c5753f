#pragma once
#include "runtime/DisplayObject.hpp"

#include <memory>
#include <string>

namespace scenetest {

// A node whose own content is a rectangle (0, 0, w, h): enough for bounds and touches without drawing.
class Box : public rt::DisplayObject {
public:
    Box(double w = 0, double h = 0) : w_(w), h_(h) {}
    void setSize(double w, double h) { w_ = w; h_ = h; invalidate(); }

protected:
    rt::Rect selfBounds() const override { return {0, 0, w_, h_}; }

private:
    double w_, h_;
};

inline std::shared_ptr<Box> box(const std::string& name, double x, double y, double w, double h) {
    auto b = std::make_shared<Box>(w, h);
    b->setName(name);
    b->setPosition(x, y);
    return b;
}

} // namespace scenetest
