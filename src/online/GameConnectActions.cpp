// The own turn actions out, the opponent's in (strict number order), their replay, the watchdogs.
#include "online/GameConnect.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "online/BattleLink.hpp"
#include "online/PendingActions.hpp"
#include "online/ServerFunctions.hpp"
#include "online/ServerReply.hpp"
#include "online/ServerText.hpp"
#include "runtime/Scheduler.hpp"

std::string GameConnect::framingSafe(const std::string& text) {
    std::string out = text;
    // Characters are swapped one for one, so the length stays the same: "a=b#c" becomes "a_b_c".
    for (char& c : out)
        if (c == '#' || c == '=') c = '_';
    return out;
}

void GameConnect::saveAction(const std::string& raw) {
    const std::string text = framingSafe(raw);
    if (text != raw) Jux::traceCS("GameConnect", "framing characters replaced in an action:", text);
    // Counted up before use, so the first action after resetActions() gets number 1. The list and
    // the request channel both receive the cleaned text under the same number.
    ++actionNrMy;
    sentActions.push_back(PendingActions::entry(actionNrMy, text));
    if (main.sf) main.sf->saveAction(actionNrMy, text);
}

std::vector<std::string> GameConnect::sentTexts() const {
    std::vector<std::string> out;
    for (const auto& a : sentActions)
        if (auto e = PendingActions::read(a)) out.push_back(e->text);
    return out;
}

void GameConnect::resetActions() {
    // Covers the own side only; startDuel() and rematch() reset the opponent's number and queue
    // themselves.
    actionNrMy = 0;
    sentActions.clear();
}

// ------------------------------------------------------------------ the opponent poll

void GameConnect::checkActions() {
    // Returning here ends the poll, since nothing is rescheduled; the next duel start or rematch
    // begins it again.
    if (main.battle && main.battle->isOver()) return;
    // Asks from the first number not yet accepted: after action 7 it asks for 8, and goes on
    // asking for 8 until that action arrives, so a lost reply costs only time.
    if (main.sf) main.sf->checkActions(actionNrEnemy + 1);
    // The delay is chosen by who is on turn now; a turn change takes effect from the following
    // poll.
    main.sched().schedule(this, kCheck, myTurn ? delayMyTurn : delayEnemyTurn, [this] { checkActions(); });
}

void GameConnect::checkActionsReply(const ServerReply& r) {
    // Any accepted reply proves that the server answers, so the connection-lost countdown starts
    // again before the content is looked at.
    clearConnectionInfo();
    BattleLink* battle = main.battle.get();
    const std::string info = r.text("info");
    // The own loss is shown only in a running duel with no hand exchange open, while the
    // opponent's needs only a duel that is not over. When a condition fails, the chain falls
    // through and actions in the same reply are still taken.
    if (info == "connectionLost" && battle && battle->inDuel() && !battle->isOver() && !battle->exchangeShown()) {
        battle->connectionLost(false);
    } else if (info == "enemyConnectionLost" && battle && !battle->isOver()) {
        battle->connectionLost(true);
    } else if (const unsigned first = r.number("firstEnemyActionNr"); first > 0) {
        addEnemyActions(first, r.text("enemyActions"));
    }
    // Written at every reply, so the mark goes out by itself with the first reply that no longer
    // reports the problem.
    if (battle) battle->opponentConnectionProblem(info == "enemyConnectionProblem");
}

void GameConnect::addEnemyActions(unsigned first, const std::string& enemyActions) {
    std::vector<std::string> list;
    if (enemyActions.find('#', 1) != std::string::npos) list = ServerText::split(enemyActions, "#");
    else list.push_back(enemyActions);
    unsigned nr = first;
    for (size_t i = 0; i < list.size() && i < kMaxBatch; ++i, ++nr) {
        // With 5 accepted, first = 4 and "a#b#c#d", numbers 4 and 5 are skipped as repeats and "c"
        // and "d" are queued as 6 and 7. With first = 7 there is a gap: nothing matches 6, nothing
        // is queued, and the next poll asks for 6 again. Actions beyond kMaxBatch are likewise
        // left for a later poll.
        if (nr != actionNrEnemy + 1) continue;
        // an empty piece is no action: taking it would use up its number and lose the real one
        if (list[i].empty()) break;
        actionNrEnemy = nr;
        actionsEnemy_array.push_back(list[i]);
    }
}

// ------------------------------------------------------------------ replay

bool GameConnect::replayEnemyAction(const std::string& text) {
    if (!main.battle) return false;
    const BattleLink::Replay r = main.battle->replay(text);
    // Handed over through the member: makeEnemyAction() reads it after this call to time its next
    // step.
    timeDelayed = r.pause;
    return r.applied;
}

void GameConnect::makeEnemyAction() {
    // Drops a step still waiting, so a direct call does not leave a second replay loop running
    // beside this one.
    main.sched().unschedule(this, kReplay);
    BattleLink* battle = main.battle.get();
    if (!battle || battle->isOver()) return;
    // The pace of an empty queue: it is looked at once a second. A replayed action overwrites this
    // with its own pause.
    timeDelayed = 1;
    if (!actionsEnemy_array.empty()) {
        // Asked before the action is taken out, so one that has to wait stays at the front and the
        // order is kept.
        if (!battle->readyToReplay(main.sched().now())) {
            main.sched().schedule(this, kReplay, BattleLink::kReplayRecheck, [this] { makeEnemyAction(); });
            return;
        }
        // Copied because pop_front() destroys the element.
        const std::string text = actionsEnemy_array.front();
        actionsEnemy_array.pop_front();
        replayEnemyAction(text);
    }
    main.sched().schedule(this, kReplay, timeDelayed, [this] { makeEnemyAction(); });
}

void GameConnect::extendDelay() {
    // The waiting step is replaced, not added to. A loop that had stopped is started by this as
    // well, and ends again at its next step if the battle is over.
    main.sched().unschedule(this, kReplay);
    main.sched().schedule(this, kReplay, kExtendDelay, [this] { makeEnemyAction(); });
}

// ------------------------------------------------------------------ watchdogs

void GameConnect::clearConnectionInfo() {
    // Outside a running duel the old countdown is dropped and no new one starts. Within one, every
    // call moves the dialog delayConnectionLost seconds further away, so it appears only after
    // that long without an accepted reply.
    main.sched().unschedule(this, kConnLost);
    const BattleLink* battle = main.battle.get();
    // without a request channel there is no server whose silence could be watched
    if (!main.sf || !battle || !battle->inDuel() || battle->isOver()) return;
    main.sched().schedule(this, kConnLost, delayConnectionLost, [this] {
        if (main.battle) main.battle->connectionLost(false);
    });
}

void GameConnect::armServerError() {
    const BattleLink* battle = main.battle.get();
    // Returns before the unschedule, so a set that does not count leaves a countdown already
    // running as it is.
    if (!battle || !battle->inDuel() || battle->isOver() || gameId_ == 0) return;
    main.sched().unschedule(this, kServerError);
    main.sched().schedule(this, kServerError, kServerErrorRounds * CONST::roundTime, [this] { showServerError(); });
}

void GameConnect::showServerError() {
    main.sched().unschedule(this, kServerError);
    // Checked again because cancelAll() does not stop this countdown, which can therefore run out
    // after the duel has ended.
    if (main.battle && !main.battle->isOver()) main.battle->serverError();
}

void GameConnect::clearServerError() { main.sched().unschedule(this, kServerError); }
