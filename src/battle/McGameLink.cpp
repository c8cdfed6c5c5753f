/*
 * Passes the network side's questions and events on to a single McGame, mostly as one-line reads,
 * field writes or calls. The screen's parts are tested before use where a message may come before
 * they exist. Replaying is the one part with state of its own: readyToReplay() asks replayWait_
 * whether the board is still, replay() then applies the action's text, and endReplayWait() clears
 * the wait.
 */
#include "battle/McGameLink.hpp"

#include "battle/McGame.hpp"
#include "battle/McMan.hpp"
#include "battle/McPoints.hpp"
#include "battle/TurnActionRows.hpp"
#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"

bool McGameLink::inDuel() const { return game_.visible(); }

bool McGameLink::isOver() const { return game_.isGameOver; }

bool McGameLink::exchangeShown() const { return game_.mcAccept && game_.mcAccept->visible(); }

void McGameLink::connectionTrouble(bool problem) {
    if (game_.visible() && game_.points_mc) game_.points_mc->internetProblem(problem);
}

void McGameLink::connectionLost(bool enemy) { game_.showConnectionInfo(enemy); }

void McGameLink::serverError() { game_.showServerInfo(); }

void McGameLink::opponentConnectionProblem(bool problem) {
    if (game_.man_mc) game_.man_mc->isConnectionProblem = problem;
}

void McGameLink::opponentFound(unsigned level, const std::string& name, const std::string& avatar,
                               const std::optional<std::string>& appVer) {
    game_.enemyLevel = level;
    game_.enemyName = name;
    game_.enemyAvatar = avatar;
    // An absent version leaves the previous value in place.
    if (appVer) game_.enemyAppVer = *appVer;
}

void McGameLink::duelStarting() { game_.isGameOver = false; }

void McGameLink::prepareDuel() {
    if (game_.imgBg) game_.imgBg->imgLoad("content/bg-game.rys");
}

void McGameLink::openDuel() { game_.show(); }

void McGameLink::turnGiven(bool mine) { game_.setTurn(mine); }

bool McGameLink::readyToReplay(double now) { return replayWait_.ready(game_, now); }

// A fresh object drops whatever the wait had gathered, so the next action starts from the
// beginning.
void McGameLink::endReplayWait() { replayWait_ = ReplayWait{}; }

BattleLink::Replay McGameLink::replay(const std::string& text) {
    const TurnActionRows::Replay r = TurnActionRows::replay(game_, text);
    return {r.applied, r.pause};
}
