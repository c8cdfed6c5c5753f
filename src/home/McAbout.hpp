#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <memory>

// The about panel of the home menu: credits, the version line, a corner that asks for a rating, a
// corner that opens the promotional video and a link to the social page.
class McAbout : public rt::Clip, public HasMain {
public:
    static constexpr double kHeight = 640, kSlide = 0.3;
    McAbout(Main& m, rt::DisplayObject& black);
    std::array<std::shared_ptr<rt::TextField>, 11> l_txt;  // l1_txt .. l10_txt (index 1 to 10)
    std::shared_ptr<rt::TextField> v_txt;
    std::shared_ptr<rt::Clip> mcCornerL, mcCornerR, link_mc;
    void show();
    void hide();
    static std::string versionLine(unsigned lng, const std::string& appVer);

private:
    rt::DisplayObject& black_;
};
