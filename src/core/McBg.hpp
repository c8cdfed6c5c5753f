#pragma once
#include "core/HasMain.hpp"
#include "core/McExtImg.hpp"
#include "runtime/Clip.hpp"

#include <memory>

// The background picture behind the menu screens ("content/bg.rys" in `imgBg`).
class McBg : public rt::Clip, public HasMain {
public:
    explicit McBg(Main& m);
    std::shared_ptr<McExtImg> imgBg;
    void show();
    void hide();
    // Loads "content/bg.rys" unless the picture is already there or on its way.
    void loadPicture();
    // The y at which it shows: the top of the visible area on 9:16, up to 260 higher on 3:4.
    static double showY(int heightMod, double dif169);
};
