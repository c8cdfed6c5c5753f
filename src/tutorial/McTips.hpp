#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>

class Main;

// placeholder until the tips panel lands: the band with its heading, as the match setup screen
// shows it (with a language code) and as the versus animation's empty band (0).
class McTips : public rt::Clip {
public:
    explicit McTips(Main& m);
    std::shared_ptr<rt::TextField> label1_txt, label2_txt;
    std::shared_ptr<rt::Shape> mcBlack;
    void show(unsigned lng = 0);
};
