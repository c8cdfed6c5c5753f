#pragma once
#include "core/HasMain.hpp"
#include "core/McBtn.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

// The first-run warning: the game needs a constant internet connection and has rough humour. The
// player picks Polish or English, then accepts (the start-up goes on) or quits.
class McWarning : public rt::Clip, public HasMain {
public:
    explicit McWarning(Main& m);

    std::shared_ptr<rt::TextField> text_txt;
    std::shared_ptr<rt::Clip> mcBtnLng1, mcBtnLng2;  // plain clips with a `label_txt` each
    std::shared_ptr<McBtn> mcBtnAccept, mcBtnWarningQuit;

    // Shows the screen in language 1 (Polish) or 2 (English) and stores the choice.
    void showLanguage(unsigned lng);
    void accept();
    void quitPressed();

    static const char* textFor(unsigned lng);

private:
    std::shared_ptr<rt::Clip> languageButton(const char* name, const std::string& label, bool polish);
    void drawPanel(double textHeight);
    std::shared_ptr<rt::Shape> panel_;
    unsigned openedLng_ = 2;  // the language the store opened with
};
