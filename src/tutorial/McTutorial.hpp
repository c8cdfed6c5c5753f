#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <memory>

class Main;
class McBtn;

// The narrated tutorial screen. Until the tutorial is built it runs one step as far as the other
// parts rely on: the narration starts 1.6 s in (1.2 s for later steps), its start shows the text,
// and the back button ends the step at any time, also when the narration never arrives.
class McTutorial : public rt::Clip, public HasMain {
public:
    explicit McTutorial(Main& m);
    ~McTutorial() override;
    Main& main;

    std::shared_ptr<McBtn> mcBack;  // visible while a step loads or plays
    std::shared_ptr<rt::Clip> text_mc;  // the step's text page
    unsigned step = 0;

    // Starts step n (1 to 5).
    void show(unsigned n = 1);
    void hide();
    // Shows the current step's first text page and starts its timetable; the audio service calls it
    // once the step's narration plays.
    void startText();
    // Ends the current step early, as the back button does.
    void backPress();

    static constexpr const char* kNarration = "narration";
};
