#pragma once
// Helpers for tests that render the stage: where a picture goes and the colour of a point.
#include "runtime/BitmapData.hpp"
#include "runtime/Stage.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kvtest {

// A picture's path: in KV_SCREENSHOT_DIR when set (kept for a person to look at), else in dir.
inline std::string shotPath(const std::string& dir, const std::string& name) {
    const char* keep = std::getenv("KV_SCREENSHOT_DIR");
    if (keep) std::filesystem::create_directories(keep);
    return (std::filesystem::path(keep ? keep : dir) / name).string();
}

// The colour of a stage point in a window-sized rendering (the stage is 768 x 1024 at scale 1).
inline uint32_t pixelAt(rt::Stage& stage, double x, double y) {
    rt::BitmapData bmp(stage.windowWidth(), stage.windowHeight());
    stage.renderTo(bmp);
    return bmp.pixel(static_cast<int>(x), static_cast<int>(y)) & 0xffffff;
}

inline bool greenish(uint32_t rgb) {
    int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return g > r + 30 && g > b + 30;
}

}  // namespace kvtest
