#include "mobile/RateBox.hpp"

#include "core/CONST.hpp"
#include "core/Main.hpp"

RateBox::RateBox(Main& m) : main(m), canRate(!m.isWin) {
    if (canRate) ++launches;
}

void RateBox::rate() {
    if (canRate) return;  // the stand-in review sheet shows nothing
    if (main.env.openUrl && main.constants) main.env.openUrl(main.constants->getAppLink(main.os));
}
