#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <memory>
#include <string>

class McBtn;
class McTitle;

// A code box of the private game views: a frame with the one digit `nr_txt`.
std::shared_ptr<rt::Clip> makeCodeBox(const std::string& name, std::shared_ptr<rt::TextField>& nr_txt);

// The private game's host view: "creating" until the server gives the code, then the code in four
// boxes with Send (the clipboard on the desktop and iOS, the share sheet on Android) and Cancel.
class McGameHost : public rt::Clip, public HasMain {
public:
    explicit McGameHost(Main& m);

    std::shared_ptr<McTitle> mcTitle;
    std::array<std::shared_ptr<rt::Clip>, 4> nr;         // nr0..nr3
    std::array<std::shared_ptr<rt::TextField>, 4> nr_txt;
    std::shared_ptr<McBtn> mcBtnSend, mcBtnCancel;

    void showStep1();
    // The waiting form with the code. A code that is not four digits from 1000 to 9999 is logged
    // and ignored (the view keeps what it shows). Answers whether it was taken.
    bool showStep2(const std::string& privNr);
    // The code being shown, "" until the server has sent one.
    const std::string& code() const { return sPrivNr; }

    static bool isGameCode(const std::string& s);
    static constexpr double kBoxesY = 150;

private:
    void send();
    std::string sPrivNr;
};
