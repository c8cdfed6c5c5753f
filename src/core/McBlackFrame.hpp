#pragma once
#include "runtime/Shape.hpp"

// Black covers around the 768 x 1024 design: a whole frame on the desktop, or the two side bars
// of a screen wider than 3:4. They take no touches.
class McBlackFrame : public rt::Shape {
public:
    explicit McBlackFrame(bool sidesOnly);
};
