/*
 * Shows the menu background, placed by the screen's proportions; the picture loads separately
 * through loadPicture.
 */
#include "core/McBg.hpp"

#include "core/Jux.hpp"
#include "core/Main.hpp"

McBg::McBg(Main& m) : HasMain(&m) {
    setName("bg_mc");
    setVisible(false);
    imgBg = std::make_shared<McExtImg>(m);
    imgBg->setName("imgBg");
    imgBg->setEdgeBands(true);
    addChild(imgBg);
}

double McBg::showY(int heightMod, double dif169) {
    // At 768 x 1024 dif169 is about 0.188, near the -260 end.
    return -heightMod + Jux::valueEquivalent(dif169, 0, 0.19, 0, -260);
}

void McBg::show() {
    setVisible(true);
    setY(showY(main->heightMod, main->dif169));
}

void McBg::hide() { setVisible(false); }

void McBg::loadPicture() { imgBg->imgLoad("content/bg.rys"); }
