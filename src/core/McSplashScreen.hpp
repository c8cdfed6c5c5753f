#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

// The splash picture shown while the app starts, centred on its origin. It can carry a message
// when the start-up cannot go on.
class McSplashScreen : public rt::Clip {
public:
    // `lng` chooses the title; `heightMod` how far the backdrop reaches above and below the design.
    McSplashScreen(unsigned lng, int heightMod, double originY);
    std::shared_ptr<rt::TextField> title_txt;
    std::shared_ptr<rt::TextField> message_txt;
    void showMessage(const std::string& text);
    void setLanguage(unsigned lng);  // the title of the language: 1 Polish, else English
};
