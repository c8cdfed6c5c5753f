#pragma once
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

// A text clip with one frame per language (1 Polish, 2 English), centred on its origin (or hanging
// below it), as the battle screen's prompts and banners are drawn.
class McLangText : public rt::Clip {
public:
    struct Style {
        double size = 30;
        uint32_t color = 0xFFFFFF;
        bool bold = true;
        double width = 700;  // wrap width
        uint32_t shadow = 0x000000;
        double shadowAlpha = 0.75;
        bool hangsBelow = false;  // the text's top at the origin instead of its centre
    };
    McLangText(const std::string& name, const std::string& pl, const std::string& en, Style s);
    McLangText(const std::string& name, const std::string& pl, const std::string& en);

    rt::TextField* textOf(int frame) const;  // the text of a language frame

private:
    void addLanguage(int frame, const std::string& text, const Style& s);
};
