#pragma once
#include <string>

// How a stat refresh changes a modified value: raise it, lower it (never below 0), set the
// effective attack for one blow only, or lower the health without a hit (never below 1).
enum class StatOp { None, Add, Sub, Temp, SubNoHit };

// What a stat refresh did: the damage of the hit it took (0: none), whether that hit set it off
// instead (an e9 keeps its values), and the effective values it should now show and store.
struct StatChange {
    unsigned hit = 0;
    bool explodes = false;
    unsigned attack = 0, health = 0;
};

// What storing a new health did: a character reached 0 and is dead now (and whether it stood alive
// before, which a card without health never did), or an own piece reached the achievement value.
struct HealthStored {
    bool died = false;
    bool wasAlive = false;
    bool achievement = false;
};

// One piece's match state: its card, its stats, its weapon and throws, its marks and flags. A piece
// on the board, a card token being played, a deck tile and a tutorial figure each hold one; the view
// of the piece reads and writes it, and the board shares the record of each piece it holds, so the
// record outlives the duel while a view or a pending call still keeps it.
struct DuelPiece {
    std::string sId;
    std::string sIdWeapon;  // empty: no weapon
    std::string sex;
    unsigned startAttack = 0, startHealth = 0;
    int modAttack = 0;  // never below 0
    int modHealth = 0;  // never below 0
    unsigned ammoCounter = 0;
    int addAttack = 0, addHealth = 0;
    unsigned points = 0;
    std::string desc;
    unsigned unlock = 0;
    unsigned level = 0;
    bool isProvocateur = false;
    bool isHitWoman = false;
    unsigned countShit = 0;
    bool isLucky = false;
    bool isVirus = false;
    unsigned smokeCounter = 0;
    unsigned throwFailResultCounter = 0;  // misses counted on the owner's device only
    bool isEnemy = false;
    bool isDeath = false;
    unsigned actionCount = 0;

    // The effective values every rule reads. They are stored, not derived: they change only when the
    // stats are refreshed, and until then a rule sees the values of the last refresh.
    unsigned attack = 0, health = 0;
    bool deathApplied = false;  // the consequences of its death have been taken, once
    bool booming = false;       // an e9 exploding: out of play, its blast still to come
    bool builtInWeapon = false; // a d1 still carries the w2 it came with

    // Where it stands: the field it was last put, moved or handed to (a gift's token, a card that
    // takes no slot too), kept when it dies; -1 before that and once it has left the board.
    int field = -1;

    static constexpr unsigned kStatCap = 99;  // no effective value shows more
    static constexpr unsigned kAchievementValue = 30;  // an own piece's value this high is an achievement

    // A character card: levels 1 to 5 (the deck editor's paging tiles are none).
    bool isCharacter() const { return level >= 1 && level <= 5 && sId != "prev" && sId != "next"; }

    // Stores the effective attack; true when it reaches the achievement value on a piece that is not
    // the opponent's.
    bool setAttack(unsigned v) {
        attack = v;
        return v >= kAchievementValue && !isEnemy;
    }
    // Stores the effective health. 0 on a character marks it dead at once (its slot and its losses
    // are the duel's: Duel::applyDeath); otherwise it may reach the achievement value as the attack does.
    HealthStored setHealth(unsigned v);

    // The arithmetic of a stat refresh: changes the modified values by the two operations (attack
    // by `a`, health by `h`), takes the hit's own reactions (e5 grows by 2, e9 explodes untouched)
    // and works out the effective values: the attack halved after a move, or the given one for a
    // blow, both capped. It stores no effective value and takes no death: the caller does.
    StatChange changeStats(StatOp attackOp, unsigned a, StatOp healthOp, unsigned h);
};
