/*
 * Paints black rectangles around the design area, leaving the 768 x 1024 middle open.
 */
#include "core/McBlackFrame.hpp"

McBlackFrame::McBlackFrame(bool sidesOnly) {
    setName(sidesOnly ? "mcBlackSides" : "mcBlackFrame");
    setMouseEnabled(false);
    const double far = 3000;
    rt::Graphics& g = graphics();
    g.beginFill(0x000000);
    // The side bars are 7024 high, so they also cover the corners.
    g.drawRect(-far, -far, far, 1024 + 2 * far);  // left
    g.drawRect(768, -far, far, 1024 + 2 * far);   // right
    if (!sidesOnly) {
        g.drawRect(0, -far, 768, far);            // above
        g.drawRect(0, 1024, 768, far);            // below
    }
    g.endFill();
}
