#include "online/McBonus.hpp"

// placeholder until the credit points screen lands
McBonus::McBonus(Main& m) : HasMain(&m) {
    setName("bonus_mc");
    setX(384);
    setVisible(false);
}

void McBonus::show() { setVisible(true); }

void McBonus::hide() { setVisible(false); }
