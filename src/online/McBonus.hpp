#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

// placeholder until the credit points screen lands: the panel the match setup screen shows in its
// state "bonus" and hides at every other show.
class McBonus : public rt::Clip, public HasMain {
public:
    explicit McBonus(Main& m);
    void show();
    void hide();
};
