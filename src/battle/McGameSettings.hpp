#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <memory>

class McBtn;
class McSettings;

// The in-battle settings overlay: a second settings panel, opened in full or reduced to the
// give-up question. The battle goes on underneath; the overlay takes every touch while it shows.
class McGameSettings : public rt::Clip, public HasMain {
public:
    explicit McGameSettings(Main& m);
    std::shared_ptr<rt::Shape> mcCover;  // the full-screen layer that takes the touches
    std::shared_ptr<rt::Shape> mcBlack;  // the backdrop; its height is its vertical scale
    std::shared_ptr<McBtn> mcBack;
    std::shared_ptr<McSettings> settings_mc;

    // Opens the overlay; with true only the give-up question shows.
    void show(bool showOnlyGiveUp = false);
    void hide();
    void backPress() { hide(); }
    bool isQuestion = false;  // opened for the give-up question only

    static constexpr double kFullHeight = 760, kGrow = 0.3;
};
