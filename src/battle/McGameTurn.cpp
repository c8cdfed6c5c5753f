#include "battle/McGame.hpp"

#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"


// placeholder until the turn flow lands
void McGame::hideFields() {
    for (auto& f : fields_array) f->setFrame();
}

// placeholder until the turn flow lands
void McGame::updateAllMinis() {
    for (auto& f : fields_array)
        if (auto p = f->mini_mc) p->updateParams();
}

// placeholder until turn flow lands
void McGame::showEnemyGiveUp() {}
// placeholder until turn flow lands
void McGame::showNoPeople(bool) {}
