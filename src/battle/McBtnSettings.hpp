#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <memory>

class McGame;

// The settings button on the battle screen: opens the in-battle settings overlay in full.
class McBtnSettings : public rt::Clip {
public:
    explicit McBtnSettings(McGame& game);
    McGame& game;
    std::shared_ptr<rt::Shape> mcHit;  // the invisible hit area

    void show();  // fades in from transparent in 0.3 s
    void hide();

    static constexpr double kX = 716, kY = 436, kFade = 0.3;

private:
    void pressed();
};
