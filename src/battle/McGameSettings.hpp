#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

// The in-battle settings overlay (its content comes with the battle).
class McGameSettings : public rt::Clip, public HasMain {
public:
    explicit McGameSettings(Main& m);
    bool isQuestion = false;  // the give-up question shows
    // Shows the overlay; with true the give-up question opens at once.
    void show(bool showQuestion = false);
    void hide();
    void backPress() { hide(); }
};
