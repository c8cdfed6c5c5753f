/*
 * Averages the edge rows of a bitmap and paints one rectangle above it and one below in those
 * colours.
 */
#include "core/PictureBands.hpp"

uint32_t PictureBands::rowColour(const rt::BitmapData& picture, int row) {
    const int w = picture.width();
    // A row outside the picture, or a picture without width, gives 0; this also guards the
    // division below.
    if (w <= 0 || row < 0 || row >= picture.height()) return 0;
    uint64_t r = 0, g = 0, b = 0;
    for (int x = 0; x < w; ++x) {
        const uint32_t p = picture.pixel(x, row);
        r += (p >> 16) & 0xFF;
        g += (p >> 8) & 0xFF;
        b += p & 0xFF;
    }
    return static_cast<uint32_t>((r / w) << 16 | (g / w) << 8 | (b / w));
}

std::shared_ptr<rt::Shape> PictureBands::make(const rt::BitmapData& picture) {
    auto s = std::make_shared<rt::Shape>();
    s->setName("bands");
    s->setMouseEnabled(false);
    const double w = picture.width(), h = picture.height();
    rt::Graphics& g = s->graphics();
    g.beginFill(rowColour(picture, 0));
    g.drawRect(0, -kReach, w, kReach + 1);  // one unit under the picture: no seam
    g.endFill();
    g.beginFill(rowColour(picture, picture.height() - 1));
    // For a picture 1024 high this runs from 1023 to 1624.
    g.drawRect(0, h - 1, w, kReach + 1);
    g.endFill();
    return s;
}
