#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <string>

// The on-screen keyboard (its content comes with the home screens). It puts itself on top of
// everything each time it shows.
class McKeys : public rt::Clip, public HasMain {
public:
    explicit McKeys(Main& m);
    std::string text;  // the edited text
    void show(const std::string& initial = {});
    // Closes the keyboard when it is open, trimming blanks from both ends of the text.
    void hide();
};
