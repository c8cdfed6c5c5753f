#pragma once
#include <optional>
#include <string>

// What the network side may ask of and tell the battle screen: whether a duel shows or is over,
// the connection marks and dialogs, the opponent found, the duel's opening and the replay of the
// opponent's actions. The duel engine and the request channel reach the battle through this alone.
class BattleLink {
public:
    virtual ~BattleLink() = default;

    // --- what the network side reads
    virtual bool inDuel() const = 0;          // the battle screen shows
    virtual bool isOver() const = 0;          // the duel has ended (or none runs)
    virtual bool exchangeShown() const = 0;   // the opening hand's exchange waits for its accept

    // --- connection marks and dialogs
    // The mark of a request under way: set by every poll, cleared by every accepted reply.
    virtual void connectionTrouble(bool problem) = 0;
    // The dialog of a lost connection: the own one, or the opponent's (which ends the duel).
    virtual void connectionLost(bool enemy) = 0;
    // The dialog of a server that stopped answering the turn changes.
    virtual void serverError() = 0;
    // The opponent's connection trouble mark.
    virtual void opponentConnectionProblem(bool problem) = 0;

    // --- the duel's start
    virtual void opponentFound(unsigned level, const std::string& name, const std::string& avatar,
                               const std::optional<std::string>& appVer) = 0;
    virtual void duelStarting() = 0;  // a new duel is paired: it is not over any more
    virtual void prepareDuel() = 0;   // the battle's background loads
    virtual void openDuel() = 0;      // the battle screen shows
    // The pairing or a rematch gave the turn to one side, or a search ended without a duel: the
    // battle writes the turn into its duel and the duel engine's flag (GameConnect::myTurn) with it.
    virtual void turnGiven(bool mine) = 0;

    // --- the opponent's actions
    // Whether the next action may be replayed at `now` (the own board is still, or waited long
    // enough); when not, the replay loop asks again kReplayRecheck seconds later.
    virtual bool readyToReplay(double now) = 0;
    // The replay loop stopped: a wait under way is over with it.
    virtual void endReplayWait() = 0;
    static constexpr double kReplayRecheck = 0.1;
    struct Replay {
        bool applied = false;
        double pause = 1;  // the pause after the action, in seconds
    };
    // Replays one action text on the battle.
    virtual Replay replay(const std::string& text) = 0;
};
