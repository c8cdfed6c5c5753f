#pragma once
#include "battle/DuelPlayer.hpp"
#include "battle/McBtnSettings.hpp"
#include "battle/PieceViews.hpp"
#include "core/HasMain.hpp"
#include "duel/Duel.hpp"
#include "runtime/Clip.hpp"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

class McAlpha;
class McArrow;
class McBtn;
class McBtnFinish;
class McCard;
class McChange;
class McDisable;
class McEnemyVoice;
class McExtImg;
class McField;
class McLangText;
class McLucky;
class McDrunkDriver;
class McMini;
class McMorale;
class McPercent;
class McPile;
class McPoints;
class McReverse;
class McSzalik;
class McTime;
class McTip;
class McMan;
class McVoice;
class McEnemyVoice;

// The battle screen: the board, both hands, the widgets of a duel, and the set-up that opens each
// duel (morale proposal, quick start, deck choice, opening hand and its exchange).
class McGame : public rt::Clip, public HasMain {
    // The duel's state. Declared first: the named members below refer into it, and the counters
    // show its sides.
    Duel duel_;
    // Plays the duel's rule steps on the screen's clock and hands its events to the views.
    DuelPlayer duelPlayer_;
    // The views of the duel's pieces, for the handlers that draw an event on its piece.
    PieceViews<McMini> pieceViews_;

public:
    explicit McGame(Main& m);
    ~McGame() override;

    Duel& duel() { return duel_; }
    const Duel& duel() const { return duel_; }
    DuelPlayer& duelPlayer() { return duelPlayer_; }
    PieceViews<McMini>& pieceViews() { return pieceViews_; }

    // --- children placed on the screen
    std::shared_ptr<rt::Clip> mcBg;  // holds imgBg
    std::shared_ptr<McExtImg> imgBg;
    std::shared_ptr<McBtn> m33, m66, m99, mcAccept, mcYes, mcNo, mcGood, mcCredits;
    std::shared_ptr<McSzalik> mcDeck0, mcDeck1, mcDeck2;
    std::shared_ptr<McLangText> mcProposeText, mcQuickStartText, mcChooseDeck, mcChooseText, mcWaitText,
        mcYourTurn;
    std::shared_ptr<rt::Clip> mcOverMorale;  // the cover over the board until the morale is agreed
    std::shared_ptr<rt::Clip> mcBlack;       // the dark overlay of the hand reveal
    std::shared_ptr<rt::Clip> ammo_mc;       // "mcAmmo": the projectile of thrown weapons
    std::shared_ptr<McMorale> morale_mc, moraleEnemy_mc;
    std::shared_ptr<McPoints> points_mc, pointsEnemy_mc;
    std::shared_ptr<McPile> mcPile, mcPileEnemy;
    std::shared_ptr<McTime> time_mc;
    std::shared_ptr<McBtnFinish> finish_mc;
    std::shared_ptr<McBtnSettings> settings_mc;  // the in-battle settings button
    std::shared_ptr<McVoice> voice_mc;            // the megaphone button
    std::shared_ptr<McEnemyVoice> enemyVoice_mc;  // the opponent's message cloud
    std::shared_ptr<McDisable> mcDisable;   // the input blocker
    std::shared_ptr<McPercent> mcPercent;   // the hit-chance label
    std::shared_ptr<McArrow> arrow_mc;
    std::shared_ptr<McTip> tip_mc;  // the coach mark of the end-turn button
    // Takes the coach mark away; with `seen` its key is recorded as acknowledged.
    void closeTip(bool seen = false);
    std::shared_ptr<McMan> man_mc;  // the opponent's badge, made anew for each duel
    std::shared_ptr<McLucky> lucky_mc;                // the lucky and unlucky scenes of chance attacks
    std::shared_ptr<McDrunkDriver> drunkDriver_mc;    // "mcDrunkDriver": the car of z14

    // --- set-up state
    unsigned& proposeMorale = duel_.setup.proposeMorale;
    unsigned& proposeEnemyMorale = duel_.setup.proposeEnemyMorale;  // written when the opponent's "am" is replayed
    bool& isEnemyQS = duel_.setup.isEnemyQS;                   // written with proposeEnemyMorale
    bool& isEnemyAMRejected = duel_.setup.isEnemyAMRejected;   // the opponent's "am" could not be read
    unsigned& moraleStart = duel_.setup.moraleStart;
    bool& isQS = duel_.setup.isQS;
    bool startTimeOut = false;  // the set-up has ended (by time or by the exchange)
    bool& isGameOver = duel_.isGameOver;
    unsigned enemyLevel = 0;
    std::string enemyName, enemyAvatar, enemyAppVer;

    // --- the board and the hands
    std::vector<std::shared_ptr<McField>> fields_array;  // the 16 fields in index order
    std::vector<std::shared_ptr<McCard>> cards_array;    // the views of the model's deck, place by place
    unsigned& nextIndex = duel_.nextIndex;               // the next card to draw
    std::vector<std::shared_ptr<McChange>> changeCard_array;
    std::vector<std::shared_ptr<McReverse>> reverse_array;  // the opponent's card backs, oldest first
    // Every change of the opponent's hand: its count in the model and its backs on the screen
    // together. With a new back, it joins last unless the hand is full (kHandMax); without one, the
    // oldest back leaves and is handed back (none when no back is left).
    std::shared_ptr<McReverse> changeEnemyHand(std::shared_ptr<McReverse> joining = nullptr);
    std::vector<std::shared_ptr<McAlpha>> alphas_array;     // the seven hand touch zones
    unsigned visibleCards = 0;                 // hand cards at the last layout
    bool isAlignCards = false;                 // the hand is laid out and idle
    std::shared_ptr<McMini> miniDragging_mc;   // the piece or card token being dragged
    unsigned& _enemyRestCard = duel_.side(Duel::Side::Remote).restCard;  // the opponent's last pile count
    std::vector<std::string>& cardsEnemySID_array = duel_.side(Duel::Side::Remote).revealedHand;  // the opponent's hand as last sent
    std::vector<std::shared_ptr<McCard>> cardsEnemy_array;  // the views of a running hand reveal

    // --- opening and closing
    void show();
    void hide();
    // Ends the battle, once.
    void gameOver(bool infoVisible = false);
    // The endings of the battle-end dialogs: each closes the dialog and opens the result screen.
    void gameOverWin();
    void gameOverLose();
    void gameOverError();
    void showConnectionInfo(bool isEnemyLost = false);
    // The server stopped changing turns: the dialog "serverError", the duel ends uncounted.
    void showServerInfo();
    void showEnemyGiveUp();
    void showNoPeople(bool isEnemyNoPeople = false);

    // --- set-up
    void showMorale();
    void acceptMorale();
    void showQS();
    void acceptQS(McBtn* press = nullptr);
    void checkEnemyAM();
    void showDecks();
    void acceptDeck(McSzalik* press = nullptr);
    void acceptCards(McBtn* press = nullptr);
    void checkEnemyAC();
    // The exchange cost; also updates the good-exchange button and the cost label.
    unsigned changeCost();
    // The timer ran out: completes the set-up step on screen, or ends the turn.
    void timeOut();

    // --- turns (McGameTurn.cpp)
    // Whose turn it is: the model's turn, and with it the duel engine's flag. Every change of the
    // turn is written here alone.
    void setTurn(bool mine);
    void startTurn();
    void endTurn();
    // Redraws every piece and marks the own pieces that can still act in the own turn.
    void updateAllMinis();
    // Every field back to its plain frame.
    void hideFields();
    // With an empty own pile: whether the player still has anything to fight with.
    bool hasPeopleLeft() const;

    // --- hand and the opponent's cards
    void addCard(bool isNewTurn = true);
    void alignCards();
    void alignReverse(double t = 0.5, double d = 0, const std::string& e = "out", double modY = 0);
    // Restores the stacking of the hand cards and their touch zones.
    void setCardsDepths();
    // Brings the exchange markers of the opening hand back on top.
    void changeToTheTop();
    // Makes the card token of a hand card that starts being played.
    void createMini(const std::string& id, McCard* card);
    void setEnemyCards(const std::vector<std::string>& list);
    void addReverse(unsigned n);
    void showEnemyCardsStep1();
    void showEnemyCardsStep2();
    void showEnemyCardsStep3();

    // Hand membership, kept in the model's deck: a card joins when dealt or drawn and leaves when
    // used up or sent back.
    bool isInHand(const McCard* card) const { return duel_.deck.inHand(placeOf(card)); }
    std::vector<McCard*> handCards() const;  // in deck order
    unsigned handCount() const { return duel_.deck.handCount(); }
    // A hand card was used up (played or trashed): it leaves the hand and its view is unloaded.
    void removeFromHand(McCard* card);
    unsigned cardsLeft() const;  // cards in the deck after nextIndex
    unsigned countRest() const;  // the same as the piles report it: 4 for four or more
    // A pile's toast text: own pile with the exact count, the opponent's with its last report.
    static std::string pileText(bool own, unsigned n, unsigned lng);

    // --- input blocker and hit-chance label (with the widgets in McGameWidgets.cpp)
    // Takes every touch on the screen for at least t seconds; a longer running block goes on.
    void showDisable(double t = 0.8);
    void hideDisable();
    // The hit-chance label over a hovered attack target.
    void showPercent(const McMini& attacker, const McMini& target);
    void hidePercent();
    // Stops every timer and animation of the widgets: nothing of them fires on a hidden screen.
    void cancelWidgetTimers();

    // --- legal targets (McGameTargets.cpp)
    // Lights the fields the dragged own piece or card token may go to in the targeting mode, and
    // records the legal field under the test point in the piece (`setActionField`).
    void showFields(const std::string& mode, McMini& piece, bool isThrow = false);
    // The attacker's line for an attack on the target: d8's ability line when it goes for a woman
    // (or has acted on while it has not hit one yet), else its attack line.
    void attackVoice(const McMini& attacker, const McMini& target);
    // Looks (a hit marker's variant, a projectile's spin, the order of an animation) draw from
    // here, in [0, 1), never from the game's random source: a replay decides nothing of the game.
    double looksRandom();

    // --- replay of the opponent's actions (McGameReplay.cpp); fields are local (already mirrored),
    // and the acting piece of a two-field operation is the one standing on `from`
    void putEnemy(const std::string& id, unsigned field);
    void putDriverEnemy(unsigned field);  // the first field of the row
    void trashEnemy();
    void giveEnemy(const std::string& id, unsigned field, int addAttack = 0, int addHealth = 0);
    void giveWeaponEnemy(const std::string& weapon, unsigned field);
    void moveEnemy(unsigned from, unsigned to);
    void fightEnemy(unsigned from, unsigned to, bool isInstaKillLucky = false);
    void stealEnemy(unsigned from, unsigned to);
    void cureEnemy(unsigned from, unsigned to);
    void cureDEnemy(unsigned from, unsigned to, int addAttack = 0, int addHealth = 0);
    void giveMEnemy(unsigned from, unsigned to, const std::string& item);
    void fightFailEnemy(unsigned from, unsigned to);
    unsigned enemyActionsRefused = 0;  // the opponent's actions dropped as unreadable or out of place
    // Whether anything on the board is still resolving: an e9's blast (or a chain of them) under
    // way, a piece exploding or dying with its picture, a card effect with steps still to come.
    // The opponent acted again only once its own board was past all this, so the replay of its
    // next action waits for it (ReplayWait).
    bool isResolving() const;

    // What a card does beyond its values, then a trap under the piece springs (McGameEffects.cpp).
    void special(const std::string& id, McMini* piece = nullptr);
    // The turn timer held by an own attack runs on after it, unless an explosion that the attack set
    // off still holds it: the blast resumes it when it is over.
    void resumeAfterAttack(double delay = 0.2);
    unsigned& szajbusKillCounter = duel_.szajbusKillCounter;  // the opponent's pieces the own e2's last hit and splash killed
    // The player not on turn: the opponent's pieces in the own turn, the own ones in the other.
    bool isOffTurn(const McMini& p) const;
    // An a5 left by a dead c4 that has not yet arrived on its field.
    bool isArriving(const McMini& p) const;


    // --- scheduler keys
    static constexpr const char* kCheckEnemyAM = "checkEnemyAM";
    static constexpr const char* kCheckEnemyAC = "checkEnemyAC";
    static constexpr const char* kSetup = "setup";
    static constexpr const char* kStartTurn = "startTurn";
    static constexpr double kTipDelay = 8;  // the end-turn coach mark grows in this long after the turn starts
    static constexpr const char* kAlignCards = "alignCards";
    static constexpr const char* kAligned = "setAlignCards";
    static constexpr const char* kPileBack = "pileBack";
    static constexpr const char* kAlignReverse = "alignReverse";
    static constexpr const char* kBanner = "yourTurn";
    static constexpr double kDrawDelay = 0.2, kDrawFlight = 0.5;  // a drawn card's flight
    static constexpr const char* kReveal = "showEnemyCards";
    static constexpr const char* kNoPeople = "noPeople";
    static constexpr const char* kUpdateAllMinis = "updateAllMinis";
    static constexpr const char* kEffect = "special";
    static constexpr const char* kBlast = "blast";  // the steps of an e9's blast, run on the screen

    // --- places and sizes
    static constexpr double kAcceptX = 384, kAcceptY = 866, kAcceptQuickX = 196, kGoodX = 560;
    static constexpr double kDrawX = 384, kDrawY = 540;
    static constexpr double kOffX = 1000, kOffY = 700, kOffR = 25;
    static constexpr double kBgY = -170;  // the background is 1364 high, centred on the design
    static constexpr double kOpeningScale = 0.8;
    static constexpr double kDecksTitleY = 240, kDecksStep = 165;
    static constexpr double kHandScale = 0.57;
    static constexpr size_t kHandMax = 7;

private:
    void buildWidgets();
    void showSides();
    void buildSetupChildren();
    void proposalPressed(unsigned n);
    void acceptPressed();
    void tintProposals();
    void dealCards();
    unsigned markedCount() const;
    std::shared_ptr<McCard> makeCard(const std::string& id) const;
    void runBanner(bool withCard);
    void markAligned(double delay);
    void setHandPose(McCard& c, unsigned n, unsigned k);
    void releaseReveal();
    void pileToast(bool own);
    bool acceptVisible() const;
    void toast(const char* pl, const char* en) const;
    void cancelBattleTimers();
    void dropDragged();
    void grantTurnPointsIn(double seconds);
    // The morale counters and the draw piles at their places, or aside of the opening cards during
    // the exchange.
    void placeCountersAndPiles(bool aside);
    void endWith(DuelEvents::GameOver::Result result);
    void showResult(DuelEvents::GameOver::Result result);
    void showEndNotice(const char* key);
    void ageDung(bool enemyDung);
    void turnBoundaryPiece(McField& f, bool endingTurn);
    // The place in the deck of a card view (past the deck's end when it is none of its cards).
    size_t placeOf(const McCard* card) const;
    // The deck's card views made anew from the model's deck.
    void makeDeckViews();
    // --- the card effects (McGameEffects.cpp)
    void trapStep(McMini& piece);
    void effectZ1(McMini& token);
    void effectZ9();
    void effectZ11();
    void effectZ16();
    void effectD4(McMini& d4);
    void effectE10(McMini& e10);
    void effectC8();
    void effectB8(McMini& b8);
    void effectA10(McMini& a10);
    void effectE3();
    void effectC9(McMini& c9);
    void effectE2(McMini& e2);
    void effectC2();
    void comeOver(std::initializer_list<const char*> ids, McMini& owner);
    bool effectB3(McMini& b3);
    void effectC4(McMini& c4);
    void pushDone(unsigned pushes);
    std::vector<unsigned> looksOrder(unsigned n);  // an order for an animation only
    std::string tipLeft_;  // the key of the coach mark the last battle's end took away unrecorded

    // once-per-set-up marks of the steps
    bool moraleAccepted_ = false, questionAnswered_ = false, deckChosen_ = false, cardsAccepted_ = false;
    std::mt19937 looks_{0x6c6f6f6bu};  // looks only, kept apart from the game's random source
};
