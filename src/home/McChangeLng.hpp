#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

class McBtn;
class McHome;

// The language dialog of the home menu. Yes stores the other language and ends the app (which
// takes the new language at the next start); on iOS the language flips while the dialog is open
// and Cancel puts it back.
class McChangeLng : public rt::Clip, public HasMain {
public:
    static constexpr double kQuitDelay = 0.5;
    static constexpr const char* kQuit = "quitForLanguage";
    McChangeLng(Main& m, McHome& home, rt::DisplayObject& black);
    ~McChangeLng() override;
    std::shared_ptr<rt::TextField> info_txt;
    std::shared_ptr<McBtn> mcBtnLngYes, mcBtnLngNo;
    unsigned backLng = 0;

    void show();
    void hide();
    void yes();
    void no();
    static std::string questionFor(unsigned lng, bool isIOS);

private:
    McHome& home_;
    rt::DisplayObject& black_;
    bool answered_ = false;
    unsigned runLng_ = 1;  // the language of this run (the store's lng at start)
};
