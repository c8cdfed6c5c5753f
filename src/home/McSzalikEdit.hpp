#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

// The scarf editor (its content comes with the home screens).
class McSzalikEdit : public rt::Clip, public HasMain {
public:
    explicit McSzalikEdit(Main& m);
    void show();
    void hide();
    // Leaves the scarf editor for the deck list.
    void backPress();
};
