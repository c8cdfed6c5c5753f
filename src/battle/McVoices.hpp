#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

// The megaphone's voice picker (its content comes with the battle).
class McVoices : public rt::Clip, public HasMain {
public:
    explicit McVoices(Main& m);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void backPress() { hide(); }
};
