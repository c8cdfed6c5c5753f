#pragma once

// The agreement that opens a duel: both morale proposals, quick start, and the morale both sides
// start with.
struct DuelSetup {
    unsigned proposeMorale = 66;
    unsigned proposeEnemyMorale = 0;  // written when the opponent's proposal arrives
    bool isEnemyQS = false;           // written with proposeEnemyMorale
    bool isEnemyAMRejected = false;   // the opponent's proposal could not be read
    unsigned moraleStart = 33;
    bool isQS = false;
};
