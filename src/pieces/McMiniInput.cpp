// How a piece answers the pointer in each interaction mode: the description on a held press, the
// hints as toasts, the drag of an own piece or a card token, the deck-editor taps, and the choice
// of the targeting mode that the battle's target rules turn into lit fields.
#include "pieces/McMini.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McGame.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "duel/CardBehaviours.hpp"
#include "duel/DuelRules.hpp"
#include "home/McDeckEdit.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McDesc.hpp"
#include "pieces/McField.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Stage.hpp"

#include <cmath>
#include <optional>

namespace {
// These keys name a piece's two timed calls. Scheduling and unscheduling must use the same key, or
// a pending description could not be stopped.
constexpr const char* kShowDesc = "showCardDesc";
constexpr const char* kTapLock = "tapLock";

// A card that is single by either test goes from one copy straight back to none in
// cardClickHandler.
bool isSingleCopy(const std::string& id, const std::string& sex) {
    return sex == "f" || CardBehaviours::row(id).editorSingleCopy;
}
}  // namespace

// The leading :: selects the free function above; without it the member's own name would hide it
// and the call would not compile.
bool McMini::isSingleCopy() const { return ::isSingleCopy(sId, sex); }

// ------------------------------------------------------------------ small helpers

McGame* McMini::game() const { return main ? main->game_mc.get() : nullptr; }

// A piece without its main object or connection counts as off turn, so mouseUp stops before the
// drop.
bool McMini::myTurn() const { return main && main->gameConnect && main->gameConnect->myTurn; }

void McMini::toast(const char* pl, const char* en) const {
    if (!main || !main->toast_mc) return;
    main->toast_mc->show(main->playerLng() == 1 ? pl : en);
}

// A piece has at most one release listener on the stage, since the old one is taken off first. It
// sits on the stage because a drag may end far from the piece. The handler is remembered so that
// cancelCardDesc can tell its own release from the drag's.
void McMini::listenStageUp(void (McMini::*handler)()) {
    offStageUp();
    if (!main || !main->env.stage) return;
    stageNode_ = main->env.stage;
    stageUpHandler_ = handler;
    // The stage can outlive the piece. The weak copy expires with alive_, and a late event then
    // does nothing instead of calling into a destroyed object.
    std::weak_ptr<int> alive = alive_;
    stageUpId_ = stageNode_->on(rt::EventType::MouseUp, [this, handler, alive](rt::Event&) {
        if (!alive.expired()) (this->*handler)();
    });
}

void McMini::listenMoves(void (McMini::*handler)()) {
    offMoves();
    if (!main || !main->env.stage) return;
    stageNode_ = main->env.stage;
    std::weak_ptr<int> alive = alive_;
    moveId_ = stageNode_->on(rt::EventType::MouseMove, [this, handler, alive](rt::Event&) {
        if (!alive.expired()) (this->*handler)();
    });
}

// This listener sits on the piece itself and answers only events whose target is the piece, so a
// leave reported for another node is ignored.
void McMini::listenLeave(void (McMini::*handler)()) {
    offLeave();
    leaveId_ = on(rt::EventType::MouseOut, [this, handler](rt::Event& e) {
        if (e.target == this) (this->*handler)();
    });
}

// Zero ids mean nothing is registered, so calling this repeatedly is harmless. The handler is
// cleared too, because cancelCardDesc compares against it.
void McMini::offStageUp() {
    if (stageUpId_ && stageNode_) stageNode_->off(stageUpId_);
    stageUpId_ = 0;
    stageUpHandler_ = nullptr;
}

void McMini::offMoves() {
    if (moveId_ && stageNode_) stageNode_->off(moveId_);
    moveId_ = 0;
}

void McMini::offLeave() {
    if (leaveId_) off(leaveId_);
    leaveId_ = 0;
}

// With withStage false, the stage's release and move listeners stay, so a running drag keeps its
// way to end.
void McMini::offInput(bool withStage) {
    if (withStage) {
        offStageUp();
        offMoves();
    }
    offLeave();
    if (pressId_) off(pressId_);
    if (releaseId_) off(releaseId_);
    pressId_ = releaseId_ = 0;
}

// ------------------------------------------------------------------ modes

void McMini::setEvents(unsigned mMode) {
    // Mode 0 keeps the current mode and only registers its listeners afresh.
    if (mMode > 0) miniMode = mMode;
    // Earlier listeners go first; otherwise a second call would make one press fire twice.
    offInput();
    setMouseChildren(false);
    switch (miniMode) {
    case kModeEditor:
        setMouseEnabled(true);
        // An editor press starts the description's timer. Clearing isDescVisible here is what lets
        // cancelCardDesc tell a tap (still false) from a held press (set by showCardDesc).
        pressId_ = on(rt::EventType::MouseDown, [this](rt::Event&) {
            isDescVisible = false;
            if (!isPagingTile() && main) main->sched().schedule(this, kShowDesc, descWait, [this] { showCardDesc(); });
            // The release is listened for only after a press on this piece, and cancelCardDesc
            // removes it again, so a release that began elsewhere is no tap.
            if (!releaseId_) releaseId_ = on(rt::EventType::MouseUp, [this](rt::Event&) { cancelCardDesc(); });
            listenLeave(&McMini::cancelCardDesc);
        });
        break;
    case kModeOwn:
        setMouseEnabled(true);
        pressId_ = on(rt::EventType::MouseDown, [this](rt::Event&) { mouseDownMode2(); });
        listenStageUp(&McMini::mouseUp);
        break;
    case kModeEnemy:
        // The opponent's trap lies unseen on its field: it takes no touches that would give it away.
        setMouseEnabled(CardBehaviours::row(sId).slot != DuelBoard::Slot::Trap);
        pressId_ = on(rt::EventType::MouseDown, [this](rt::Event&) { mouseDownMode3(); });
        releaseId_ = on(rt::EventType::MouseUp, [this](rt::Event&) { cancelCardDesc(); });
        break;
    default:
        setMouseEnabled(false);
        break;
    }
}

// ------------------------------------------------------------------ presses and releases

void McMini::mouseDownMode2() {
    // On the player's turn a press starts both the drag and the description's timer; setFields
    // cancels the timer once the pointer travels. Off turn, or while the piece is still being
    // dragged, the release only ends the description.
    McGame* g = game();
    if (!g || g->isGameOver || (g->ammo_mc && g->ammo_mc->visible())) return;
    const bool turn = myTurn();
    main->sched().unschedule(this, kShowDesc);
    // The wait is longer on the player's turn, 3 against 2 times descWait, which leaves more time
    // to begin a drag before the description opens.
    main->sched().schedule(this, kShowDesc, (turn ? 3 : 2) * descWait, [this] { showCardDesc(); });
    if (!turn) listenLeave(&McMini::showNotYourTurnInfo);
    if (!turn || isDraging) {
        listenStageUp(&McMini::cancelCardDesc);
        return;
    }
    listenStageUp(&McMini::mouseUp);
    g->miniDragging_mc = std::static_pointer_cast<McMini>(shared_from_this());
    dragStart();
}

void McMini::mouseDownMode3() {
    McGame* g = game();
    if (!g || g->isGameOver) return;
    const bool trap = CardBehaviours::row(sId).slot == DuelBoard::Slot::Trap;
    main->sched().unschedule(this, kShowDesc);
    if (!trap) main->sched().schedule(this, kShowDesc, 2 * descWait, [this] { showCardDesc(); });
    listenLeave(&McMini::cancelCardDesc);
    if (isDeath) return;
    const rt::Point p = main->env.stage ? main->env.stage->pointer() : rt::Point{};
    pressX = p.x;
    pressY = p.y;
    if (!trap) listenMoves(&McMini::enemyMiniDragInfo);
}

// All listeners are removed before the drop is carried out, so one release cannot run it twice.
// The local shared pointer keeps the piece alive, since resetting miniDragging_mc or dropping the
// piece may release other references.
void McMini::mouseUp() {
    auto keep = shared_from_this();
    cancelCardDesc();
    offStageUp();
    offMoves();
    offLeave();
    if (McGame* g = game(); g && g->miniDragging_mc.get() == this) g->miniDragging_mc.reset();
    if (!myTurn()) return;
    dragStop();
}

void McMini::cancelDrag() {
    // the drag ends whoever is on turn now (the turn may just have passed): the piece goes back
    auto keep = shared_from_this();
    // The target is cleared before dragStop runs. With no trash pending, dragStop then finds no
    // action and takes the returnFromDrop branch. mouseUp cannot serve here because it stops when
    // the turn has passed.
    setActionField();
    cancelCardDesc();
    offStageUp();
    offMoves();
    offLeave();
    if (McGame* g = game(); g && g->miniDragging_mc.get() == this) g->miniDragging_mc.reset();
    dragStop();
}

// Besides stopping the timer, this settles what the press meant: in the editor, a press whose
// description has not opened counts as a choice of the card, while in the other modes it only
// cleans up and gives hints.
void McMini::cancelCardDesc() {
    if (!main) return;
    main->sched().unschedule(this, kShowDesc);
    if (miniMode == kModeOwn && isDescVisible) {
        isDescVisible = false;
        if (main->desc_mc) main->desc_mc->hide();
    }
    if (miniMode == kModeEditor && !isDescVisible) {
        // A locked card only tells its level and its counter stays untouched: with unlock 5 the
        // toast names level 5.
        if (mcLock->visible()) {
            const std::string u = std::to_string(unlock);
            if (main->playerLng() == 1)
                main->toast_mc ? main->toast_mc->show("Karta dostępna od " + u + " poziomu doświadczenia.") : void();
            else
                main->toast_mc ? main->toast_mc->show("This card is available from " + u + " experience level.")
                               : void();
        } else if (!isTempClickLock) {
            // For 0.2 seconds further calls are ignored, so one tap reported twice does not
            // advance the counter by two steps.
            isTempClickLock = true;
            main->sched().schedule(this, kTapLock, 0.2, [this] { isTempClickLock = false; });
            cardClickHandler(true);
        }
    }
    if (miniMode == kModeEnemy) {
        // The gray arrow is the sign of a refused target. It must be read while still visible, as
        // dragStop hides it.
        McGame* g = game();
        if (g && g->arrow_mc && g->arrow_mc->visible() && g->arrow_mc->colorNow == "gray")
            toast("Nie możesz teraz zaatakować tej postaci!", "You can not attack this character.");
        offMoves();
    }
    if (miniMode == kModeEditor || miniMode == kModeEnemy) {
        offLeave();
        // Only the editor drops its release listener, because each press adds it again. The enemy
        // mode registers its own once in setEvents and must keep it.
        if (miniMode == kModeEditor && releaseId_) {
            off(releaseId_);
            releaseId_ = 0;
        }
    } else {
        offLeave();
        // only the description's release; the drag's release stays until the drag ends
        if (stageUpHandler_ == &McMini::cancelCardDesc) offStageUp();
    }
}

void McMini::showCardDesc() {
    if (!main) return;
    // Set even when there is no description panel, so the release after a long press is still not
    // taken for a tap.
    isDescVisible = true;
    // Once an own piece's description is open, leaving the piece no longer brings the
    // not-your-turn hint.
    if (miniMode != kModeEditor && miniMode != kModeEnemy) offLeave();
    if (!main->desc_mc) return;
    const rt::Rect b = boundsIn(main->env.stage);
    const rt::Point c{b.x + b.w / 2, b.y + b.h / 2};
    // The centre is clamped at 0 before the cast, since converting a negative double to unsigned
    // is undefined. A piece at x -50 with width 40 has its centre at -30 and passes 0.
    main->desc_mc->show(sId, startAttack, startHealth, points, desc, static_cast<unsigned>(std::max(0.0, c.x)),
                        static_cast<unsigned>(std::max(0.0, c.y)), sIdWeapon);
}

void McMini::showNotYourTurnInfo() {
    cancelCardDesc();
    toast("Teraz jest kolej przeciwnika.", "Now it is your opponent's turn.");
    offLeave();
}

void McMini::enemyMiniDragInfo() {
    if (!main || !main->env.stage) return;
    const rt::Point p = main->env.stage->pointer();
    // Travel up to and including kDragSlop counts as a still press. Beyond it the description is
    // called off, and removing the move listener keeps the hint to one per press.
    if (Jux::distance2points(pressX, p.x, pressY, p.y) <= kDragSlop) return;
    main->sched().unschedule(this, kShowDesc);
    toast("To nie jest Twoja postać!", "This is not your character!");
    offMoves();
}

// ------------------------------------------------------------------ the drag

void McMini::setActionField(McField* f, const std::string& aType) {
    // A null field also clears the type, so no action outlives its target; dragStop treats either
    // one missing as a cancelled drop.
    actionField_mc = f;
    actionType = f ? aType : std::string();
}

void McMini::dragStart(McCard* card) {
    if (isDeath || !main) return;
    McGame* g = game();
    const rt::Point p = main->env.stage ? main->env.stage->pointer() : rt::Point{};
    pressX = p.x;
    pressY = p.y;
    // Registered before the check for a used piece below, so that setFields can still explain why
    // such a piece does not move.
    listenMoves(&McMini::setFields);
    // a hand card's token is dropped where the press that started it is released
    if (card) listenStageUp(&McMini::mouseUp);
    // A used piece never gets isDraging set here, so a later dragStop returns at once.
    if (actionCount == 2 && !card) return;
    // A return tween from the last drop would pull against the new drag, and its completion would
    // clear isDraging in the middle of it.
    main->sched().killTweensOf(this);
    // The raw pointer is matched against the hand to share ownership of the card. This must
    // precede setFields, which tells a card token from a board piece by cardToUnload_mc.
    cardToUnload_mc.reset();
    if (card && g)
        for (auto& c : g->cards_array)
            if (c.get() == card) cardToUnload_mc = c;
    setActionField();
    setFields();
    if (cardToUnload_mc) setPosition(p.x, p.y);
    isDraging = true;
    if (g && parent() == g) bringToFront();
    rt::tweenOf(main->sched(), *this, 0.3).scale(1.1);
}

// Runs once at the start of a drag and again on each pointer move, so the lit fields follow the
// current state of the duel.
void McMini::setFields() {
    if (!main) return;
    McGame* g = game();
    if (!g) return;
    const rt::Point p = main->env.stage ? main->env.stage->pointer() : rt::Point{pressX, pressY};
    const bool token = cardToUnload_mc != nullptr;
    if (Jux::distance2points(pressX, p.x, pressY, p.y) > kDragSlop) {
        cancelCardDesc();
        // mouseUp removes the move listener before the toast, so the hint appears once per press.
        if (actionCount == 2 && !token) {
            mouseUp();
            if (smokeCounter > 0)
                toast("Ta postać pali jointa. Zostaw ją!", "This character smokes a joint.");
            else
                toast("Tą postać możesz użyć w następnej rundzie.", "This character can be used in the next round.");
            return;
        }
        // The arrow waits for real travel, so a plain press on a board piece shows none. A token
        // never gets one, as it follows the pointer itself.
        if (!token && field_mc() && g->arrow_mc && !g->arrow_mc->visible()) g->arrow_mc->show(x(), y());
    }
    if (actionCount == 2 && !token) return;
    if (token)
        setPosition(p.x, p.y);
    else if (g->arrow_mc && g->arrow_mc->visible())
        g->arrow_mc->setDirection();
    // a token plays its card against the points left; a board piece acts by its state
    const std::optional<unsigned> cost = token ? std::optional<unsigned>(cardToUnload_mc->points) : std::nullopt;
    // The optional separates a free card from no card: a token costing 0 still holds a value,
    // while a board piece passes nullopt.
    const DuelRules::Drag drag = DuelRules::dragOf(g->duel(), *piece_, cost);
    g->showFields(drag.mode, *this, drag.isThrow);
}

// ------------------------------------------------------------------ targeting modes

std::string McMini::tokenMode(const std::string& id, unsigned cost, unsigned pointsLeft) {
    // This and the next two forward to DuelRules, so pieces and the duel share one set of
    // targeting rules.
    return DuelRules::tokenMode(id, cost, pointsLeft);
}

std::string McMini::pieceMode(const std::string& id, const std::string& sex, unsigned effectiveAttack,
                              unsigned state) {
    return DuelRules::pieceMode(id, sex, effectiveAttack, state);
}

bool McMini::modeTellsThrow(const std::string& mode) { return DuelRules::modeTellsThrow(mode); }

// ------------------------------------------------------------------ deck editor and tutorial copies

void McMini::cardClickHandler(bool autoCount) {
    // Each tap steps the copies from none to 1, to 2 and back to none. With autoCount false the
    // counter changes without sound, tracking or a recount of the deck.
    if (!main) return;
    if (autoCount) {
        if (main->ga) main->ga->click("Choose card", sId);
        main->playSound("select");
    }
    McDeckEdit* deck = main->deckEdit_mc.get();
    if (isPagingTile()) {
        if (deck) deck->levelPrevNext();
        return;
    }
    const unsigned count = deck ? deck->counterCards : 0, max = deck ? deck->maxCountCards : CONST::maxCards;
    // A hidden counter means no copies, whatever frame it was left on.
    const int frame = mcCounter->visible() ? mcCounter->currentFrame() : 0;
    if (frame == 2 || (frame == 1 && ::isSingleCopy(sId, sex))) {
        mcCounter->setVisible(false);
    } else if (frame == 1) {
        // With the deck full there is no room for a second copy, so the tap removes the first: at
        // 20 of 20 cards, frame 1 becomes hidden.
        if (count < max)
            mcCounter->gotoAndStop(2);
        else
            mcCounter->setVisible(false);
    } else {
        if (count >= max) {
            toast("Nie możesz wybrać więcej kart.", "You can not choose more cards.");
            return;
        }
        mcCounter->gotoAndStop(1);
        mcCounter->setVisible(true);
    }
    // The recount comes after the counter has changed, so that it can take in the new number of
    // copies.
    if (autoCount && deck) deck->countCards(true);
}

// The same cycle without a deck: no card limit applies, and only sex "f" restricts a card to one
// copy.
void McMini::tutorialCounter() {
    if (!main) return;
    main->playSound("select");
    const int frame = mcCounter->visible() ? mcCounter->currentFrame() : 0;
    if (frame == 2 || (frame == 1 && sex == "f")) {
        mcCounter->setVisible(false);
    } else if (frame == 1) {
        mcCounter->gotoAndStop(2);
    } else {
        mcCounter->gotoAndStop(1);
        mcCounter->setVisible(true);
    }
}
