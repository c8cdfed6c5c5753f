#pragma once

// The delays at which the rules' consequences land, in seconds after the action (or the step) that
// starts them. A rule step is due after one of these; the battle screen's pictures of the same
// moments read them too, so a rule and its picture cannot drift apart. A pair own/enemy gives the
// acting device's value and the replaying device's.
namespace DuelTimings {

// --- put: the piece flies to its field, its effect follows the flight
inline constexpr double kPutFlightOwn = 0.3, kPutFlightEnemy = 0.4;
inline constexpr double kEffectAfterPut = 0.1;       // the card's effect after the flight has ended
inline constexpr double kEnemyPutFade = 0.3;         // the replayed card shows, then flies
inline constexpr double kZ1EffectOwn = 0.3, kZ1EffectEnemy = 0.5;
inline constexpr double kZ16EffectEnemy = 0.4;
inline constexpr double kPushFirst = 0.3, kPushStep = 0.5;  // the staggered pushes of z11 and a10

// --- gifts (cards given to a piece) and weapons
inline constexpr double kGiftOwn = 0.5, kGiftEnemy = 0.8;  // the gift reaches its piece
inline constexpr double kEnemyGiveStart = 0.2;             // a replayed gift or driver starts after
inline constexpr double kGiveM = 0.5;                      // a weapon handed over reaches its piece
inline constexpr double kThiefArrival = 0.5;               // a stolen weapon reaches its thief

// --- move: the trap under the new field springs when the piece has arrived
inline constexpr double kTrapCheck = 0.7;
inline constexpr double kRefreshAfterMove = 0.8;  // the own board's values refreshed

// --- fight
inline constexpr double kBlow = 0.4;         // the blow after the lunge starts
inline constexpr double kLuckyLead = 1.1;    // an instant kill's scene before the lunge
inline constexpr double kInstaKillTemp = 1.0;  // the instant kill takes the target's health then
inline constexpr double kFightEnd = 0.6;     // e2's splash starts, else the attacker settles
inline constexpr double kFightSettle = 0.2;  // then the board is refreshed and the turn timer runs on

// --- throws: the projectile leaves, then lands after its flight
inline constexpr double kThrowStart = 0.2, kThrowStartW9 = 0.9;
inline constexpr double kFlightPerField = 0.3, kFlightPerFieldW9 = 0.15, kFlightW14Near = 0.5;

// --- e9's explosion and its blast
inline constexpr double kBoom = 1.0;        // the fragments fly
inline constexpr double kBlastStart = 1.7;  // the first neighbour is hit
inline constexpr double kBlastStep = 0.15;  // each further neighbour
inline constexpr double kBoomEnd = 2.0;     // the e9 leaves its field, its side's morale falls
inline constexpr double kBlastResume = 1.0; // the turn timer runs on after the last blast

// --- card effects
inline constexpr double kStagger = 0.5;  // e3's fleeing pieces and c9's explosions
inline constexpr double kSplash = 0.2;   // e2's splash: one lunge, and the hit after its start
inline constexpr double kA5Delay = 2.1, kA5Flight = 0.4;  // the a5 of a dead c4 flies in
inline constexpr double kZ9FirstDraw = 2.81, kZ9SecondDraw = 5.62;
inline constexpr double kDriverHitStep = 0.35;  // z14's car reaches each field of its row
inline constexpr double kResumeAfterAttack = 0.2;

// --- turns and the end
inline constexpr double kOwnPointsOff = 0.3, kEnemyPoints = 1.0;  // at the turn's end
inline constexpr double kRefreshAfterStart = 1.0;
inline constexpr double kNoPeopleDelay = 2.0;  // a side left without pieces gives up this long after its turn starts
inline constexpr double kResult = 2.0;         // the result is read after the last morale fell
inline constexpr double kDialogResult = 0.1;   // the result after a dialog ended the duel

} // namespace DuelTimings
