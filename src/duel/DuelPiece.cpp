/*
 * Computes a stat refresh and stores a new health, telling the caller what came of it; events and
 * losses are left to the caller.
 */
#include "duel/DuelPiece.hpp"

#include <algorithm>

StatChange DuelPiece::changeStats(StatOp attackOp, unsigned a, StatOp healthOp, unsigned h) {
    StatChange out;
    const int attackBefore = modAttack, healthBefore = modHealth;
    if (attackOp == StatOp::Add)
        modAttack += static_cast<int>(a);
    else if (attackOp == StatOp::Sub)
        modAttack = std::max(0, modAttack - static_cast<int>(a));
    if (healthOp == StatOp::Add) {
        modHealth += static_cast<int>(h);
    } else if (healthOp == StatOp::Sub) {
        modHealth = std::max(0, modHealth - static_cast<int>(h));
        // A Sub of 0 is no hit: e5 does not grow and e9 does not explode.
        if (h > 0) {
            // The full damage asked for, not the health lost: 5 against a health of 3 reports 5.
            out.hit = h;
            if (sId == "e5") modAttack += 2;
            if (sId == "e9") {  // it explodes with its values as they were
                modAttack = attackBefore;
                modHealth = healthBefore;
                out.explodes = true;
                // attack and health are still 0 in this result, so explodes must be read before
                // they are stored.
                return out;
            }
        }
    } else if (healthOp == StatOp::SubNoHit) {
        modHealth = std::max(1, modHealth - static_cast<int>(h));
    }
    // In action states 1, 4, 6 and 7 the attack counts half, rounded up; a blow's own attack
    // ("temp") stands instead, in those states only in state 7.
    const bool temp = attackOp == StatOp::Temp;
    // A modAttack of 5 counts 3 in state 1, even if a Temp of 4 is given; in state 7 that Temp
    // counts 4.
    const bool halved = actionCount == 1 || actionCount == 4 || actionCount == 6 || actionCount == 7;
    unsigned att;
    if (actionCount == 7 && temp)
        att = a;
    else if (halved)
        att = static_cast<unsigned>((modAttack + 1) / 2);
    else if (temp)
        att = a;
    else
        att = static_cast<unsigned>(modAttack);
    out.attack = std::min(att, kStatCap);
    out.health = std::min(static_cast<unsigned>(std::max(modHealth, 0)), kStatCap);
    return out;
}

HealthStored DuelPiece::setHealth(unsigned v) {
    HealthStored out;
    const unsigned before = health;
    health = v;
    // A second 0 reports died again, but with wasAlive false.
    if (v == 0 && isCharacter()) {
        isDeath = true;
        out.died = true;
        out.wasAlive = before > 0;
        return out;
    }
    out.achievement = v >= kAchievementValue && !isEnemy;
    return out;
}
