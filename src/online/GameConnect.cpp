// The duel state, the search and its poll, the duel start and the rematch start.
#include "online/GameConnect.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/Sounds.hpp"
#include "online/BattleLink.hpp"
#include "online/McGameGuest.hpp"
#include "online/McGameHost.hpp"
#include "online/McGameLeague.hpp"
#include "online/McSS.hpp"
#include "online/ServerFunctions.hpp"
#include "online/ServerReply.hpp"
#include "online/ServerText.hpp"
#include "runtime/Scheduler.hpp"

#include <charconv>

namespace {

// The states in which the tick goes on asking the server. "hReady" and "gReady" are left out
// because they start the duel instead.
bool isSearching(const std::string& s) {
    return s == "search" || s == "searchHost" || s == "searchLeague33" || s == "searchLeague66" ||
           s == "searchLeague99" || s == "hWait" || s == "gJoin";
}

// A delay field: a finite number above 0 (fractions count), else nullopt.
std::optional<double> delayOf(const std::string& f) {
    double v = 0;
    const char* b = f.data();
    const char* e = b + f.size();
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole field has to be read, so "5s" is refused. from_chars also accepts "nan" and "inf":
    // the first fails !(v > 0), the second the upper limit of 86400.
    if (f.empty() || ec != std::errc() || p != e || !(v > 0) || v > 86'400) return std::nullopt;
    return v;
}

} // namespace

GameConnect::GameConnect(Main& m) : main(m) {
    // The hook runs at each set of the flag, also outside a duel; armServerError() itself sorts
    // out the sets that should not start a countdown.
    myTurn.onSet([this](const bool&) { armServerError(); });
}

// The scheduled callbacks capture this, so none may outlive the object.
GameConnect::~GameConnect() { main.sched().unscheduleTarget(this); }

void GameConnect::giveTurn(bool mine) {
    if (main.battle)
        main.battle->turnGiven(mine);
    else
        myTurn = mine;
}

void GameConnect::setDelays(const std::string& text) {
    const std::vector<std::string> f = ServerText::split(text, "#");
    double* slots[5] = {&delayCreate, &delayMyTurn, &delayEnemyTurn, &delayConnectionLost, &delayReSave};
    // The position decides which delay a field belongs to. "7#x#9" sets delayCreate to 7 and
    // delayEnemyTurn to 9 and leaves delayMyTurn as it was; fields after the fifth are ignored.
    for (size_t i = 0; i < 5 && i < f.size(); ++i)
        if (auto v = delayOf(f[i])) *slots[i] = *v;
}

void GameConnect::setStatus(const std::string& s) {
    status_ = s;
    if (main.ss_mc) main.ss_mc->setStatus(s);
}

void GameConnect::setGameId(unsigned id) {
    gameId_ = id;
    if (main.ss_mc) main.ss_mc->gameId = id;
}

// ------------------------------------------------------------------ search

void GameConnect::searchGame(bool isPriv, unsigned league) {
    // Kept beside the status because the restart after "gJoin" searches again with the same
    // league.
    leagueType_ = league;
    // This has to come before the schedule below: it drops the kCreate timer, and called later it
    // would remove the new poll as well.
    cancelSearchGame();
    setStatus(isPriv ? "searchHost" : league > 0 ? "searchLeague" + std::to_string(league) : "search");
    if (main.ss_mc) main.ss_mc->show(status_);
    sendNotify = false;
    main.sched().schedule(this, kCreate, kFirstPoll, [this] { createConnectionTick(true); });
}

void GameConnect::cancelSearchGame(bool isNotFound) {
    // Resets the turn, the connection and the game id but leaves status_ alone; a caller that
    // needs another status sets it afterwards, as searchGame() does.
    giveTurn(false);
    isConnected_ = false;
    setGameId(0);
    isEnemyAC = false;
    if (isNotFound) {
        privNr = 0;
        if (main.ss_mc) main.ss_mc->guest_mc->showErrorInfo();
    }
    cancelAll();
}

void GameConnect::cancelAll() {
    auto& s = main.sched();
    // kSound and kServerError are not in this list: sound cues already scheduled still play, and a
    // running server-error countdown goes on.
    for (const char* k : {kSearch, kCreate, kStartBg, kStartShow, kCheck, kReplay, kConnLost}) s.unschedule(this, k);
    if (main.battle) main.battle->endReplayWait();  // a wait of the last duel is over with its replay loop
}

void GameConnect::createConnectionTick(bool isFirstTime) {
    // startDuel() and rematch() set this flag, which ends the poll: the tick returns without
    // scheduling the next one.
    if (isConnected_) return;
    if (status_ == "quit") {
        // (reached only where quitting does nothing) the search is reset once, and the ticks stop
        if (main.ss_mc) main.ss_mc->cancel();
        return;
    }
    // A join that never becomes ready falls back to a new search. With the default delays that
    // comes after 5 + 3 = 8 s, while the next tick comes after 5 s; if the pairing is ready by
    // then, startDuel() cancels the fallback through cancelAll().
    if (status_ == "gJoin")
        main.sched().schedule(this, kSearch, delayCreate + kGJoinExtra, [this] { searchGame(false, leagueType_); });
    if (isSearching(status_)) {
        if (main.sf) main.sf->createConnection(isFirstTime, sendNotify, forceHost);
        // The notify request goes out with one poll only.
        sendNotify = false;
    } else if (status_ == "hReady" || status_ == "gReady") {
        startDuel();
        return;
    }
    // Reached by an unknown status too, so the tick keeps running and looks at the status again
    // later.
    main.sched().schedule(this, kCreate, delayCreate, [this] { createConnectionTick(); });
}

void GameConnect::createConnectionReply(const ServerReply& r) {
    McSS* ss = main.ss_mc.get();
    if (!ss || !ss->isSearchShown()) return;  // cancelled, or the versus animation runs
    const std::string st = r.text("status");
    if (st == "quit") {
        setStatus("quit");
        main.quit();
        return;
    }
    // The server sends the client back to a plain search: the default arguments also reset the
    // league to 0.
    if (st == "search") {
        searchGame();
        return;
    }
    if (st == "gNotF") {
        cancelSearchGame(true);
        return;
    }
    if (const std::string league = r.text("leagueData"); !league.empty()) {
        if (ss->league_mc->visible()) ss->league_mc->updateInfo(league);
        if (st == "leagueStop") {
            cancelAll();
            return;
        }
    }
    const unsigned id = r.number("gameId");
    if ((st == "hReady" || st == "gReady") && id == 0) {
        // a duel without an id could never be ended or watched: the pairing is not taken
        Jux::traceCS("GameConnect", "ready reply without a game id dropped");
        return;
    }
    // A reply without a number, or with 0, keeps the value known so far.
    if (const unsigned p = r.number("privNr"); p > 0) privNr = p;
    if (st == "hWait" && r.number("privNr") > 10) ss->host_mc->showStep2(std::to_string(r.number("privNr")));
    // A ready status is only stored here. The duel starts at the next createConnectionTick(),
    // which reads it, so a reply never starts a duel directly.
    setStatus(st);
    setGameId(id);
    giveTurn(r.isTextTrue("myTurn"));
    if (main.battle) {
        // Stays empty when the field is missing, which the battle can tell apart from a version
        // sent as empty text.
        std::optional<std::string> appVer;
        if (r.has("enemyAppVer")) appVer = r.text("enemyAppVer");
        main.battle->opponentFound(r.number("enemyLevel"), r.text("enemyName"), r.text("enemyAvatar"), appVer);
    }
}

// ------------------------------------------------------------------ duel and rematch starts

void GameConnect::startDuel() {
    auto& s = main.sched();
    // Set first so that a matchmaking tick can no longer poll or start a second duel.
    isConnected_ = true;
    if (main.sounds) main.sounds->audioSound("startTurn");
    s.schedule(this, kSound, 0.6, [this] {
        if (main.sounds) main.sounds->audioSound("doataku");
    });
    s.schedule(this, kSound, 1.0, [this] {
        if (main.sounds) main.sounds->audioMusic(true, 2, false);
    });
    // Has to stand between the two groups of timers: it leaves the sound cues above alone, but
    // would remove the start, poll and replay timers below if it came after them.
    cancelAll();
    resetActions();
    // The first poll asks for number actionNrEnemy + 1, so a new duel has to begin at 0; actions
    // still queued from the last duel would otherwise be replayed in this one.
    actionNrEnemy = 0;
    actionsEnemy_array.clear();
    // Comes before the loops start: checkActions() and makeEnemyAction() both stop without
    // rescheduling when the battle reports that it is over.
    if (main.battle) main.battle->duelStarting();
    if (main.ss_mc) main.ss_mc->showVs();
    s.schedule(this, kStartBg, 3.5, [this] {
        if (main.battle) main.battle->prepareDuel();
    });
    s.schedule(this, kStartShow, 4.0, [this] {
        if (main.ss_mc) main.ss_mc->hide();
        if (main.battle) main.battle->openDuel();
        if (main.sf) main.sf->resetCounter();
    });
    if (main.sf) main.sf->resetCounter();
    // The times build on each other: background at 3.5 s, battle screen at 4.0 s, first poll at
    // 4.2 s and first replay at 4.6 s, so no action is replayed before the screen has opened.
    s.schedule(this, kCheck, 4.2, [this] { checkActions(); });
    s.schedule(this, kReplay, 4.6, [this] { makeEnemyAction(); });
}

void GameConnect::rematch(unsigned id, const std::string& st, unsigned kind, bool isMyTurn) {
    auto& s = main.sched();
    isEnemyAC = false;
    isConnected_ = true;
    if (main.sounds) main.sounds->audioMusic(true, 2, false);
    // Clears the old duel's poll, replay and connection timers before the new ones are scheduled
    // further down.
    cancelAll();
    resetActions();
    actionNrEnemy = 0;
    actionsEnemy_array.clear();
    // Actions of the last duel still waiting to be sent carry its numbers, which start again at 1
    // here; left in the list they would mix with the new ones.
    if (main.sf) main.sf->actionsToSave.clear();
    // The id goes in before giveTurn(), because a turn set during a duel arms the server-error
    // countdown and armServerError() ignores the set while the id is 0.
    setGameId(id);
    setStatus(st);
    privNr = kind;
    giveTurn(isMyTurn);
    s.schedule(this, kSound, 0.5, [this] {
        if (main.sounds) main.sounds->audioSound("doataku");
    });
    if (main.battle) main.battle->prepareDuel();
    s.schedule(this, kStartShow, 0.5, [this] {
        if (main.battle) main.battle->openDuel();
    });
    if (main.sf) main.sf->resetCounter();
    // The same order as in startDuel() without the versus animation: screen at 0.5 s, first poll
    // at 1.2 s, first replay at 1.6 s.
    s.schedule(this, kCheck, 1.2, [this] { checkActions(); });
    s.schedule(this, kReplay, 1.6, [this] { makeEnemyAction(); });
}
