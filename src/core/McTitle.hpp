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
    void hideSubtitle();
    void show(int y = -9999);
    void hide();
    static constexpr double kMaxSubtitleWidth = 700;

private:
    void layout();
    std::shared_ptr<rt::Shape> ribbon_;
};
