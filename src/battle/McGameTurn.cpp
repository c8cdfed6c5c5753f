#include "battle/McGame.hpp"

// placeholder until turn flow lands
void McGame::showEnemyGiveUp() {}
// placeholder until turn flow lands
void McGame::showNoPeople(bool) {}
