#pragma once
#include "duel/DuelBoard.hpp"
#include "duel/DuelDeck.hpp"
#include "duel/DuelEvents.hpp"
#include "duel/DuelSetup.hpp"
#include "duel/DuelSide.hpp"
#include "duel/DuelStats.hpp"
#include "duel/DuelTimeline.hpp"

#include <functional>
#include <memory>
#include <vector>

// The state of one duel on one device, each side seen from that device: the set-up agreement, the
// board, the local side and the remote one, and the phase. It holds no rule yet; the battle screen reads and
// writes it. Sides are shared so that a widget bound to one stays valid as long as it lives.
class Duel {
public:
    using Side = DuelEvents::Side;

    DuelSetup setup;
    DuelBoard board;
    bool isGameOver = false;
    unsigned szajbusKillCounter = 0;  // the opponent's pieces the own e2's last hit and splash killed
    unsigned nextIndex = 0;           // the next card of the own deck to draw

    DuelSide& side(Side s) { return s == Side::Local ? *local_ : *remote_; }
    const DuelSide& side(Side s) const { return s == Side::Local ? *local_ : *remote_; }
    const std::shared_ptr<DuelSide>& sidePtr(Side s) const { return s == Side::Local ? local_ : remote_; }

    // --- the own deck and hand, whose turn, and this device's own bookkeeping of the duel
    DuelDeck deck;  // the own deck in draw order and the hand; views of its cards are kept in step
    // a5s of dead c4s still flying in to their field: a splash spares them until they have landed
    std::vector<std::weak_ptr<DuelPiece>> arriving;
    // The idle speed of the turn timer: it runs faster after each turn without an action, and a
    // time-out at the highest speed gives the duel up.
    unsigned timeDiv = 1;
    bool isAnyAction = false;
    DuelStats& stats() { return *stats_; }
    const DuelStats& stats() const { return *stats_; }
    const std::shared_ptr<DuelStats>& statsPtr() const { return stats_; }

    Side turn() const { return turn_; }
    bool isLocalTurn() const { return turn_ == Side::Local; }
    void setTurn(Side s) { turn_ = s; }

    // A new duel: everything above back to its start, the sides and the counters in place (their
    // widgets stay bound to them). The side on turn stays: the pairing gives it before the duel
    // opens.
    void begin() {
        setup = DuelSetup{};
        for (unsigned i = 0; i < DuelBoard::kFields; ++i) board.field(i) = DuelField{};
        isGameOver = false;
        szajbusKillCounter = 0;
        nextIndex = 0;
        *local_ = DuelSide{};
        *remote_ = DuelSide{};
        deck.clear();
        arriving.clear();
        timeDiv = 1;
        isAnyAction = false;
        *stats_ = DuelStats{};
        beginTime();
    }

    // --- morale and points of the two sides (DuelSides.cpp). Each reports what it changed.
    // A gain: the own side's morale up to its start, and what it took is sent ("MADD,<n>") so that
    // the other device adds just that; the opponent's morale takes such an amount without a cap.
    void addMorale(Side s, unsigned amount);
    // A loss, down to 0; true when the side's morale stands at 0 after it (the duel is lost).
    bool reduceMorale(Side s, unsigned amount);
    // The points of the side's new turn, read from the board as it stands: an e8 of that side
    // makes them the boss points.
    void newTurnPoints(Side s);
    void reducePoints(Side s, unsigned p);
    void pointsOff(Side s);

    // --- the end (DuelEnd.cpp)
    // The duel is over: true the first time, false once it was.
    bool over();
    // The result comes `delay` later, read from both morales then: a side at 0 has lost, both at 0
    // is a draw. A dialog that ends the duel gives its result itself.
    void resultIn(double delay);
    void resultIn(double delay, DuelEvents::GameOver::Result result);
    static DuelEvents::GameOver::Result resultOf(int ownMorale, int enemyMorale);

    // --- the duel's time: the rule steps still to come and what has happened. A rule runs its
    // immediate part, leaves the rest as steps on the timeline and reports what it did as events;
    // the device collects them and shows them.
    DuelTimeline& timeline() { return timeline_; }
    const DuelTimeline& timeline() const { return timeline_; }
    double nextDue() const { return timeline_.nextDue(); }
    // Steps of a rule are still to come: its consequences have not all landed.
    bool isResolving() const { return !timeline_.empty(); }
    // Runs the steps due at the next due time, each at its own due time, and hands over what they did.
    std::vector<DuelEvent> runDue() {
        timeline_.runDue();
        return takeEvents();
    }
    // Runs the pending steps up to and including `step` (none when it is not pending).
    std::vector<DuelEvent> runThrough(DuelTimeline::StepId step) {
        timeline_.runThrough(step);
        return takeEvents();
    }
    // Runs everything pending to its end, as time would.
    std::vector<DuelEvent> settle() {
        timeline_.settle();
        return takeEvents();
    }
    // The duel is over: what was still to come does not happen.
    void end() { timeline_.clear(); }
    // Reports an event at the model's time.
    void emit(DuelEvents::What what) { events_.push_back(DuelEvent{timeline_.now(), std::move(what)}); }
    // The events reported since the last call, in order.
    std::vector<DuelEvent> takeEvents() {
        std::vector<DuelEvent> out;
        out.swap(events_);
        return out;
    }

    // --- deaths (DuelDeaths.cpp)
    // What a death sets off beyond the duel's own state: the side's morale falls by the level (the
    // morale's own entry, which may end the duel), an achievement of the own device, and the last
    // will of a card that leaves something behind when it dies (a c4 calls its a5).
    class DeathHooks {
    public:
        virtual ~DeathHooks() = default;
        virtual void moraleLost(Side side, unsigned amount) = 0;
        virtual void achievement(const char* key) = 0;
        virtual void lastWill(const std::shared_ptr<DuelPiece>& piece) = 0;
    };
    // A piece just marked dead (DuelPiece::setHealth): the piece slot holding it is freed at once and
    // the death is reported (Died) and shown before anything follows from it. A piece that stood alive
    // on the board then costs, once: its side loses morale by its level, the counters move (a kill
    // of an opponent's piece, a loss of an own one), the first kill is an achievement, and its last
    // will follows. An exploding e9 is counted by its explosion; a piece off the board costs nothing.
    void applyDeath(const std::shared_ptr<DuelPiece>& piece, bool wasAlive, DeathHooks& hooks);

    // The views show what has happened so far, now: a rule calls it where the picture of a change
    // starts before the rule goes on. Without a viewer the events wait for takeEvents.
    void setViewer(std::function<void()> viewer) { viewer_ = std::move(viewer); }
    void show() {
        if (viewer_) viewer_();
    }

    // --- a piece's numbers and hits
    // A refresh of a piece reports the hit it took (Hit) and the stats it stored (StatsChanged, with
    // the values before it), each handed to the instant viewer there and then, even while a view is
    // handling another event: they are part of the picture the rule goes on with. Events reported
    // before them stay in line for the viewer. Without an instant viewer they wait for takeEvents.
    void reportHit(const std::shared_ptr<DuelPiece>& piece, unsigned amount) {
        showAtOnce(DuelEvents::Hit{piece, amount});
    }
    void reportStats(const std::shared_ptr<DuelPiece>& piece, unsigned attackBefore, unsigned healthBefore) {
        showAtOnce(DuelEvents::StatsChanged{piece, attackBefore, healthBefore});
    }
    void setInstantViewer(std::function<void(const DuelEvent&)> viewer) { instantViewer_ = std::move(viewer); }

private:
    std::function<void(const DuelEvent&)> instantViewer_;
    void showAtOnce(DuelEvents::What what) {
        DuelEvent e{timeline_.now(), std::move(what)};
        if (instantViewer_)
            instantViewer_(e);
        else
            events_.push_back(std::move(e));
    }

    std::function<void()> viewer_;

    void beginTime() {
        timeline_.clear();
        events_.clear();
    }
    DuelTimeline timeline_;
    std::vector<DuelEvent> events_;

    std::shared_ptr<DuelStats> stats_ = std::make_shared<DuelStats>();
    Side turn_ = Side::Remote;
    std::shared_ptr<DuelSide> local_ = std::make_shared<DuelSide>();
    std::shared_ptr<DuelSide> remote_ = std::make_shared<DuelSide>();
};
