#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

// The title header of a screen: a title and an optional subtitle, centred on the header's origin.
class McTitle : public rt::Clip {
public:
    McTitle();
    std::shared_ptr<rt::TextField> t_txt;
    std::shared_ptr<rt::TextField> st_txt;

    void setTitle(const std::string& s);
    void setSubtitle(const std::string& s);
    // A subtitle wider than `w` wraps at it (0: one line per "\n", the default).
    void setSubtitleWidth(double w);
    void hideSubtitle();
    void show(int y = -9999);
    void hide();

private:
    void layout();
    std::shared_ptr<rt::Shape> ribbon_;
    double subtitleWidth_ = 0;
};
