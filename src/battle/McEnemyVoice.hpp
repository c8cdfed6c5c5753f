#pragma once
#include "runtime/Clip.hpp"

// The opponent's megaphone message cloud.
class McEnemyVoice : public rt::Clip {
public:
    // Shows the opponent's message number nr (1-18 or 21-37).
    void show(unsigned nr);
    unsigned lastShown = 0;
};
