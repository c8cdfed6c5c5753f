#pragma once
#include "core/HasMain.hpp"
#include "duel/DuelPiece.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Ease.hpp"
#include "runtime/Event.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class McCard;
class McField;
class McGame;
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
    // The piece's match state. Declared first: the named fields below refer into it.
    std::shared_ptr<DuelPiece> piece_ = std::make_shared<DuelPiece>();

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
    static constexpr unsigned kStatCap = DuelPiece::kStatCap;
    static constexpr unsigned kAchievementValue = DuelPiece::kAchievementValue;

    McMini(Main& m, const std::string& id, unsigned mode = kModeEditor, unsigned aCount = 0);
    ~McMini() override;
    McMini(const McMini&) = delete;
    McMini& operator=(const McMini&) = delete;

    // The match state this piece shows, shared with the board that holds it.
    const std::shared_ptr<DuelPiece>& piece() const { return piece_; }

    // --- model (fields in the declared order of the game); the match state is the piece's
    std::string& sId = piece_->sId;
    std::string& sIdWeapon = piece_->sIdWeapon;  // empty: no weapon
    std::string& sex = piece_->sex;
    unsigned& startAttack = piece_->startAttack;
    unsigned& startHealth = piece_->startHealth;
    int& modAttack = piece_->modAttack;  // never below 0
    int& modHealth = piece_->modHealth;  // never below 0
    unsigned& ammoCounter = piece_->ammoCounter;
    int& addAttack = piece_->addAttack;
    int& addHealth = piece_->addHealth;
    unsigned& points = piece_->points;
    std::string& desc = piece_->desc;
    unsigned& unlock = piece_->unlock;
    unsigned& level = piece_->level;
    bool& isProvocateur = piece_->isProvocateur;
    bool& isHitWoman = piece_->isHitWoman;
    unsigned& countShit = piece_->countShit;
    bool isGrayed = false;
    bool isChanged = true;  // a new snapshot is due
    bool& isLucky = piece_->isLucky;
    bool& isVirus = piece_->isVirus;
    unsigned& smokeCounter = piece_->smokeCounter;
    std::shared_ptr<McCard> cardToUnload_mc;
    // The battle field it stands on (the one its piece's record names), or null.
    McField* field_mc() const;
    // Records the field it stands on (null: none). A slot placed on a field records it itself.
    void standOn(const McField* f);
    McField* actionField_mc = nullptr;
    std::string actionType;
    bool isDraging = false;
    double pressX = 0, pressY = 0;
    double descWait = 0.2;
    bool isDescVisible = false;
    unsigned miniMode = kModeEditor;
    bool isTempClickLock = false;
    unsigned& throwFailResultCounter = piece_->throwFailResultCounter;
    bool& isEnemy = piece_->isEnemy;
    bool& isDeath = piece_->isDeath;
    bool isLoadingImg = false;
    bool isUnloading = false;
    unsigned& actionCount = piece_->actionCount;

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
    // The numbers and their tints as the piece's stats stand; marks the picture changed when they move.
    void showStats();
    // The hit marker with the damage taken, fading after a second.
    void showHit(unsigned h);
    void imgLoad(const std::string& path);
    void unloadMini();
    void setGray();

    // Registers the input of the mode (and sets the mode when mMode > 0): modes 1 to 3 take the
    // pointer (McMiniInput.cpp), modes 4 to 7 and 99 take none.
    void setEvents(unsigned mMode = 0);

    // --- input and targeting (McMiniInput.cpp)
    // Ends the current drag so that the drop does nothing.
    void cancelDrag();
    // A tap on a deck-editor tile: cycles the copies badge within the deck limit.
    void cardClickHandler(bool autoCount = false);
    // Advances the copies badge in the tutorial (no limit, nothing stored).
    void tutorialCounter();
    // The legal target under the pointer and its action kind; without arguments clears both.
    void setActionField(McField* f = nullptr, const std::string& aType = "");
    // Starts the drag of this piece, or of this card token for the given hand card.
    void dragStart(McCard* card = nullptr);
    void mouseDownMode2();
    void mouseDownMode3();
    void mouseUp();
    void cancelCardDesc();
    void showCardDesc();
    void showNotYourTurnInfo();
    void enemyMiniDragInfo();
    void setFields();
    // Targeting mode of a hand card's token, and of a piece on the board from its action state
    // (the duel rules' own).
    static std::string tokenMode(const std::string& id, unsigned cost, unsigned pointsLeft);
    static std::string pieceMode(const std::string& id, const std::string& sex, unsigned effectiveAttack,
                                 unsigned actionCount);
    // Whether showFields of a mode is told about a thrown weapon.
    static bool modeTellsThrow(const std::string& mode);
    // How far the pointer may move from the press before a press turns into a drag.
    static constexpr double kDragSlop = 20;
    // An instant kill plays the lucky scene first: its blow and all after it come this much later.
    static constexpr double kLuckyLead = 1.1;

    // --- the drop (McMiniDrop.cpp): decides the move, sends it, then carries it out
    void dragStop();

    // --- actions (McMiniActions.cpp); every outcome was decided before they run
    void put(McField* dstField_mc);
    void putAdd(McField* dstField_mc, double delayPut = 0);
    void giveWeapon(const std::string& sIdW);
    void give(McField* dstField_mc);
    void putDriver(McField* dstField_mc);
    void changeSide();
    void giveM(McField* attackField_mc, const std::string& cardSID);
    void move(McField* newField_mc, double addDelay = 0);
    void fight(McField* attackField_mc, bool isInstaKillLucky = false);
    void fightThrow(McField* attackField_mc);
    void fightFail(McField* attackField_mc);
    void cure(McField* attackField_mc);
    void cureD(McField* attackField_mc);
    void fightTutorial(McMini* enemy_mc);
    // An e9 explodes: it is out of play at once; the blast, the morale loss and the removal follow.
    void startBoom();
    bool isExploding() const { return booming_; }

    // --- the rules the actions share
    // Action state after a move (from the state, the owner and the distance of the step).
    static unsigned moveState(unsigned state, const std::string& id, bool pushedByOtherSide, bool twoFields);
    // Action state after an attack, a hit or a miss.
    static unsigned attackState(unsigned state, const std::string& id);
    // What a heal of at most n adds to a piece (0 at or above its card health plus its weapon's).
    static unsigned healingAmount(unsigned shownHealth, unsigned startHealth, unsigned weaponHealth, unsigned n);
    // Damage of a thrown w14 by distance (1 to 5).
    static unsigned w14Damage(unsigned attack, unsigned distance);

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

    // At most one copy in a deck: every card of sex "f", and c8, z2, z9, b9, z11, z14.
    bool isSingleCopy() const;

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
    void portraitArrived(uint64_t gen, const rt::BitmapDataPtr& data);
    void portraitFailed(uint64_t gen);
    void releasePortrait();
    void releaseSnapshot();
    void startDeathPicture(); // gravestone, fade, removal
    void killAnimations();
    // Input bookkeeping: every listener the piece registered, so that each can be removed exactly.
    // Without the stage's (a piece destroyed with the tree leaves the stage alone; those listeners
    // then do nothing).
    void offInput(bool withStage = true);
    void listenStageUp(void (McMini::*handler)());
    void listenLeave(void (McMini::*handler)());
    void listenMoves(void (McMini::*handler)());
    void offStageUp();
    void offLeave();
    void offMoves();
    void toast(const char* pl, const char* en) const;
    McGame* game() const;
    bool myTurn() const;
    // Looks (a projectile's spin, where a bounced one flies) from the piece's own source, never from
    // the game's random numbers, which only the acting device draws.
    double lookRandom();
    void returnFromDrop();
    // The projectile of a throw arrives: damage or a shield's bounce, then the throws used.
    void throwLands(McGame& g, rt::Clip& ammo, const std::shared_ptr<McMini>& target, const std::string& weapon,
                    unsigned distance);
    void attackDecision(McField* target);
    void charge();
    void lungeAt(McMini& target, double stopShort, double delay, double inTime, rt::Ease ease);
    bool inTutorial() const;
    // A deck tile or a tutorial figure: its stats and its death are its own, not the duel's.
    bool outsideDuel() const;
    // The battle whose duel this piece is in, with its view bound there; null outside a duel.
    McGame* boundInDuel();
    unsigned playerLevel() const;
    uint32_t tintFor(unsigned shown, unsigned start, int weaponBonus, int mod) const;
    void layoutTexts();

    unsigned& attack_ = piece_->attack;
    unsigned& health_ = piece_->health;
    bool& deathApplied_ = piece_->deathApplied;
    bool deathShown_ = false;
    std::string portraitPathNow_;   // the portrait shown or on its way
    std::string pendingPortrait_;   // a request waiting for the one on its way
    uint64_t portraitGen_ = 0;
    unsigned snapshotCount_ = 0;
    uint32_t lookState_ = 0;  // picks the hit marker's look
    uint32_t aTint_ = kPlainTint, hTint_ = kPlainTint;
    bool& builtInWeapon_ = piece_->builtInWeapon;
    std::shared_ptr<rt::Shape> backdrop_;
    std::shared_ptr<rt::Bitmap> portrait_;
    std::shared_ptr<rt::Bitmap> snapshot_;
    std::shared_ptr<rt::Shape> ripMask_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool& booming_ = piece_->booming;
    // The application object while it lives: a piece kept by a pending call may outlast it.
    std::weak_ptr<const rt::DisplayObject> mainAlive_;
    bool mainTracked_ = false;
    rt::ListenerId pressId_ = 0, releaseId_ = 0, leaveId_ = 0, stageUpId_ = 0, moveId_ = 0;
    rt::DisplayObject* stageNode_ = nullptr;  // the stage the stage listeners are on
    void (McMini::*stageUpHandler_)() = nullptr;  // what the stage release runs
};
