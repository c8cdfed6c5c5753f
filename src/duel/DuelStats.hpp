#pragma once

// What the own side did in one duel, counted on this device alone for the result screen: the
// opponent's pieces killed, the own pieces lost, the damage dealt and the movement points spent.
struct DuelStats {
    unsigned kill = 0, dead = 0, damage = 0, points = 0;
};
