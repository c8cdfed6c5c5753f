#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <memory>
#include <vector>

class McBtn;
class McVoiceCloud;

// The megaphone's voice picker: two pages of message clouds; a tap on a cloud sends its message.
class McVoices : public rt::Clip, public HasMain {
public:
    explicit McVoices(Main& m);
    std::vector<std::shared_ptr<McVoiceCloud>> clouds;  // c1-c18, then c21-c37
    std::shared_ptr<McBtn> mcBack;
    std::shared_ptr<rt::Clip> mcSwitch;  // frame 1 the first page, frame 2 the second
    unsigned vCount = 18;

    void show();
    void hide();
    // Closes the picker and shows the megaphone button without the lock.
    void backPress();
    // The cloud of a message number, or null.
    McVoiceCloud* cloud(unsigned nr) const;

private:
    void layout();
    void switchPage();
    void showPage();
    void tapped(unsigned nr);
};
