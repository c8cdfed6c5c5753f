#include "battle/McEnemyVoice.hpp"

// placeholder until megaphone lands
void McEnemyVoice::show(unsigned nr) { lastShown = nr; }
