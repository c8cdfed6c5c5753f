#pragma once
#include "core/HasMain.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class McCard;
class McField;
class WeaponBadge;

// One card drawn as a small portrait: a piece on the board (own or the opponent's), the card token
// of a hand card being played, a deck-editor tile (also the paging tiles "prev" and "next"), or a
// tutorial figure. On the board it shows as one 130 x 150 snapshot, rebuilt only when something it
// shows has changed.
//
// A character's death takes effect in the game state as soon as its health reaches 0 (its field is
// freed, its side loses morale, the duel counters move, a c4 leaves its a5), exactly once; the
// gravestone and the removal follow on the picture, whether or not the portrait has arrived.
class McMini : public rt::Clip, public HasMain {
public:
    // Interaction modes.
    static constexpr unsigned kModeEditor = 1, kModeOwn = 2, kModeEnemy = 3, kModeShowcase = 4,
                              kModeShowcaseLocked = 5, kModeTutorialOwn = 6, kModeTutorialEnemy = 7,
                              kModeNoInput = 99;

    // Operation keys of the piece's delayed calls.
    static constexpr const char* kImgLoadRetry = "imgLoad";
    static constexpr const char* kDeathWithoutPortrait = "dieWithoutPortrait";
    static constexpr double kImgLoadRetryDelay = 0.1;
    // How long a dying piece waits for a portrait still on its way before it is drawn without it.
    static constexpr double kDeathPortraitWait = 0.5;
    static constexpr unsigned kStatCap = 99;
    static constexpr unsigned kAchievementValue = 30;

    McMini(Main& m, const std::string& id, unsigned mode = kModeEditor, unsigned aCount = 0);
    ~McMini() override;

    // --- model (fields in the declared order of the game)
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
    bool isGrayed = false;
    bool isChanged = true;  // a new snapshot is due
    bool isLucky = false;
    bool isVirus = false;
    unsigned smokeCounter = 0;
    std::shared_ptr<McCard> cardToUnload_mc;
    McField* field_mc = nullptr;
    McField* actionField_mc = nullptr;
    std::string actionType;
    bool isDraging = false;
    double pressX = 0, pressY = 0;
    double descWait = 0.2;
    bool isDescVisible = false;
    unsigned miniMode = kModeEditor;
    bool isTempClickLock = false;
    unsigned throwFailResultCounter = 0;
    bool isEnemy = false;
    bool isDeath = false;
    bool isLoadingImg = false;
    bool isUnloading = false;
    unsigned actionCount = 0;

    // --- the effective values used by every rule
    unsigned attack() const { return attack_; }
    unsigned health() const { return health_; }
    // 30 or more on a piece that is not the opponent's unlocks "nieMaLipy".
    void setAttack(unsigned v);
    // 0 on a character marks it dead: the field is freed at once and the death is applied once.
    // Otherwise 30 or more on a piece that is not the opponent's unlocks "okazZdrowia".
    void setHealth(unsigned v);

    // aType: "add", "sub", "temp" or ""; hType: "add", "sub", "subNoHit" or "".
    void updateParams(const std::string& aType = "", unsigned a = 0, const std::string& hType = "",
                      unsigned h = 0, bool forceReload = false);
    void imgLoad(const std::string& path);
    void unloadMini();
    void setGray();

    // Registers the input of the mode (and sets the mode when mMode > 0). Modes 4 to 7 and 99 take
    // no input; the gestures of modes 1 to 3 are attached by the piece's input handling.
    void setEvents(unsigned mMode = 0);
    // An e9 hit for damage explodes. The game state changes here; the blast comes with the actions.
    void startBoom();

    // --- derived facts
    bool isCharacter() const { return level >= 1 && level <= 5; }
    bool isPagingTile() const { return sId == "prev" || sId == "next"; }
    // Card level from the id's family letter: a-e 1-5, w 6, z 7, anything else 0.
    static unsigned levelOf(const std::string& id);
    // The portrait this piece should show now ("minis/" + id + "e" for an opponent's character +
    // "a" for a b4 turned man + ".rys"); empty for a paging tile or an id the catalogue lacks.
    std::string portraitPath() const;
    // A family letter a-e, w or z, a number, and known to the catalogue.
    bool isKnownCardId(const std::string& id) const;
    static int weaponAttackOf(const Main* m, const std::string& sIdWeapon);

    // --- inspection
    unsigned snapshotCount() const { return snapshotCount_; }  // snapshots built so far
    bool hasPortrait() const { return portrait_ && portrait_->data(); }
    const std::string& requestedPortrait() const { return portraitPathNow_; }
    bool isDeathShown() const { return deathShown_; }
    rt::Bitmap* snapshot() const { return snapshot_.get(); }

    // --- the parts
    std::shared_ptr<rt::Shape> mcMask;
    std::shared_ptr<rt::Clip> portraitHolder;
    std::shared_ptr<rt::Shape> mcVirus;
    std::shared_ptr<rt::Clip> mcP;
    std::shared_ptr<rt::Clip> mcBgs;
    std::shared_ptr<rt::TextField> a_txt, aM_txt, h_txt;
    std::shared_ptr<rt::Clip> mcBorder;
    std::shared_ptr<rt::Shape> mcLucky;
    std::shared_ptr<rt::Clip> mcProvocateur;
    std::shared_ptr<WeaponBadge> mcW;
    std::array<std::shared_ptr<rt::Shape>, 3> mcA;  // throw marks of w9
    std::array<std::shared_ptr<rt::Shape>, 3> mcK;  // throw marks of w2
    std::shared_ptr<rt::Shape> mcPrev, mcNext;
    std::shared_ptr<rt::Shape> mcSmoke;
    std::shared_ptr<rt::Clip> mcRip;
    std::shared_ptr<rt::Clip> mcHit;
    std::shared_ptr<rt::TextField> hit_txt;
    std::shared_ptr<rt::Clip> mcCounter;
    std::shared_ptr<rt::Clip> mcPoints;
    std::shared_ptr<rt::TextField> points_txt;
    std::shared_ptr<rt::Shape> mcLock;
    std::shared_ptr<rt::Shape> mcBoom;
    std::array<std::shared_ptr<rt::Shape>, 6> ali;

    static constexpr uint32_t kRaisedTint = 0xA9FEEF, kLoweredTint = 0xFFFF00, kPlainTint = 0xFFFFFF;

private:
    void buildParts();
    void compose();
    void showStatsAndMarks();  // the numbers of a character and the throw marks its weapon has left
    void hideLiveParts();
    void showHit(unsigned h);
    void portraitArrived(uint64_t gen, const rt::BitmapDataPtr& data);
    void portraitFailed(uint64_t gen);
    void releasePortrait();
    void releaseSnapshot();
    void applyDeath();        // the game-state side of a death
    void startDeathPicture(); // gravestone, fade, removal
    void killAnimations();
    bool inTutorial() const;
    unsigned playerLevel() const;
    uint32_t tintFor(unsigned shown, unsigned start, int weaponBonus, int mod) const;
    void layoutTexts();

    unsigned attack_ = 0, health_ = 0;
    bool deathApplied_ = false;
    bool deathShown_ = false;
    std::string portraitPathNow_;   // the portrait shown or on its way
    std::string pendingPortrait_;   // a request waiting for the one on its way
    uint64_t portraitGen_ = 0;
    unsigned snapshotCount_ = 0;
    uint32_t lookState_ = 0;  // picks the hit marker's look
    uint32_t aTint_ = kPlainTint, hTint_ = kPlainTint;
    bool builtInWeapon_ = false;  // d1 still carries the w2 it came with
    std::shared_ptr<rt::Shape> backdrop_;
    std::shared_ptr<rt::Bitmap> portrait_;
    std::shared_ptr<rt::Bitmap> snapshot_;
    std::shared_ptr<rt::Shape> ripMask_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
