// Matchmaking, private games, results and the rematch.
#include "GameServer.hpp"

#include "core/CryptoCode.hpp"
#include "core/LevelTable.hpp"

#include <algorithm>
#include <cstdio>

namespace kvserver {

using nlohmann::json;

namespace {

constexpr uint64_t kMaxExp = 1'000'000'000'000ULL;
// One kind field serves two uses without overlap: 1000 to 9999 is a private game's code, while the
// public searches use 0, 33, 66 and 99.
constexpr unsigned kFirstCode = 1000, kLastCode = 9999;

bool isPrivateCode(uint64_t n) { return n >= kFirstCode && n <= kLastCode; }

// the side's own flags of a game
struct Side {
    GameRecord& g;
    bool host;
    int64_t& seenMs() { return host ? g.hostSeenMs : g.guestSeenMs; }
    bool& started() { return host ? g.hostStarted : g.guestStarted; }
    bool& left() { return host ? g.hostLeft : g.guestLeft; }
    std::string& result() { return host ? g.hostResult : g.guestResult; }
    uint64_t& place() { return host ? g.hostPlace : g.guestPlace; }
    int64_t& askMs() { return host ? g.hostAskMs : g.guestAskMs; }
    bool& refused() { return host ? g.hostRefused : g.guestRefused; }
};

// Whoever is not the host is taken for the guest, so make sure first that sId belongs to the game.
Side mine(GameRecord& g, const std::string& sId) { return Side{g, g.isHost(sId)}; }
Side theirs(GameRecord& g, const std::string& sId) { return Side{g, !g.isHost(sId)}; }

} // namespace

nlohmann::json GameServer::waitReply(const GameRecord& g) {
    // a league search shows no code: only a private game's host gets its number here
    return json{{"status", "hWait"}, {"gameId", g.id}, {"privNr", isPrivateCode(g.kind) ? g.kind : 0},
                {"myTurn", "false"}};
}

// Needs a paired game with firstSid set. A missing opponent row gives experience 0 and an empty
// name instead of an error. privNr is the raw kind, so a league game shows 33 here where waitReply
// shows 0.
nlohmann::json GameServer::readyReply(StoreSession& db, const GameRecord& g, const std::string& sId) {
    const bool host = g.isHost(sId);
    // what the opponent shows of itself; never its code
    const auto enemy = db.player(host ? g.guestSid : g.hostSid);
    const uint64_t enemyExp = enemy ? enemy->exp : 0;
    return json{{"status", host ? "hReady" : "gReady"},
                {"gameId", g.id},
                {"privNr", g.kind},
                {"myTurn", g.firstSid == sId ? "true" : "false"},
                {"enemyLevel", LevelTable::expLevel(enemyExp)[0]},
                {"enemyName", enemy ? playerName(*enemy) : std::string()},
                {"enemyAvatar", ""}};
}

// Serves a first search and its later polls alike. Fields are checked before the store is touched;
// then the first of three stages that fits gives the answer: the named game, a recent unstarted
// pairing, or a search that joins a waiting host or becomes one. A host learns of its guest
// through the first two stages.
nlohmann::json GameServer::createConnection(const RequestFields& f, StoreSession& db) {
    const std::string sId = f.playerCode("sId");
    const std::string status = f.oneOf("status", {"search", "searchHost", "searchLeague33", "searchLeague66",
                                                   "searchLeague99", "hWait", "gJoin", "hReady", "gReady"});
    const auto gameId = static_cast<int64_t>(f.number("gameId", 0, INT64_MAX));
    const uint64_t joinPrivNr = f.number("joinPrivNr", 0, kLastCode);
    const std::string appVer = f.text("appVer", 16, 1);
    checkVersion(appVer);
    const std::string os = f.oneOf("os", {"win", "ios", "and"});
    const std::string lng = f.oneOf("lng", {"1", "2"});
    const std::string deviceId = f.text("deviceID", 64);
    const uint64_t exp = f.number("exp", 0, kMaxExp);
    const bool sendNotify = f.flag("sendNotify");
    const bool forceHost = f.flag("forceHost");

    const int64_t now = now_();
    // the player's row first: it also keeps this player's searches apart from each other
    PlayerRecord p = knownPlayer(db, sId);
    // Saves the row when something changed, so a repeated poll skips it. Stored experience is not
    // lowered: 150 stays 150 when the device reports 100.
    if (p.exp < exp || p.appVer != appVer || p.os != os || p.lng != lng || p.deviceId != deviceId) {
        p.exp = std::max(p.exp, exp);
        p.appVer = appVer;
        p.os = os;
        p.lng = lng;
        p.deviceId = deviceId;
        p.seenMs = now;
        db.savePlayer(p);
    }
    db.notePlayerSeen(sId, now);

    auto answerReady = [&](const GameRecord& g) {
        db.noteGameSeen(g.id, g.isHost(sId), now);
        return readyReply(db, g, sId);
    };
    auto closeSearch = [&](GameRecord g) {
        g.closed = true;
        db.saveGame(g);
    };
    // Continues own when its kind matches, else closes it and starts a new game: an open search of
    // kind 0 ends when kind 33 is asked for. An id of 0 marks a record that is not stored yet.
    auto hostOpen = [&](unsigned kind, std::optional<GameRecord> own) {
        GameRecord g;
        if (own && own->kind == kind) {
            g = *own;
        } else {
            if (own) closeSearch(*own);  // a search of another kind is over
            g.kind = kind;
            g.hostSid = sId;
            g.createdMs = now;
        }
        g.hostSeenMs = now;
        if (g.id == 0) {
            if (sendNotify) g.notifyMs = now;
            g.id = db.createGame(g);
        } else if (sendNotify) {
            g.notifyMs = now;
            db.saveGame(g);
        } else {
            db.noteGameSeen(g.id, true, now);  // a waiting host's poll stays a read
        }
        if (sendNotify)
            std::fprintf(stderr, "kolvena-server: game %lld asks to tell others that a player waits\n",
                         static_cast<long long>(g.id));
        return waitReply(g);
    };
    // The guest is told at once; the host finds out at its next poll. The guest's own open search
    // is closed first, so no third player can be paired with someone already in a game.
    auto join = [&](GameRecord g) {
        if (auto own = db.openGameOf(sId)) closeSearch(*own);
        g.guestSid = sId;
        g.pairedMs = now;
        g.guestSeenMs = now;
        g.firstSid = pickFirst() ? g.hostSid : g.guestSid;
        db.saveGame(g);
        return readyReply(db, g, sId);
    };

    // 1. the game this device names, when it is still its own
    if (gameId > 0) {
        if (auto g = db.gameForUpdate(gameId); g && g->hasPlayer(sId) && !g->closed) {
            if (g->paired() && !mine(*g, sId).left()) return answerReady(*g);
            // An open public search is left to stage 3, where it can still join another host; a
            // private one goes on waiting under its code.
            if (!g->paired() && isPrivateCode(g->kind)) return hostOpen(g->kind, g);
        }
    }
    // 2. a pairing whose ready answer may have been lost on the way
    if (auto g = db.latestGameOf(sId); g && g->paired() && !g->closed) {
        Side s = mine(*g, sId);
        // A side's first checkActions poll sets started, so an unset flag means it has not begun
        // to play. Paired at 100000, the answer is repeated up to 160000 with the default 60000
        // ms.
        if (!s.started() && !s.left() && s.result().empty() && g->pairedMs >= now - rules_.readyRepeatMs)
            return answerReady(*g);
    }
    // 3. a new or continued search
    const auto own = db.openGameOf(sId);
    const int64_t fresh = now - rules_.hostStaleMs;
    if (status == "searchHost" || (status == "hWait" && isPrivateCode(joinPrivNr))) {
        if (own && isPrivateCode(own->kind)) return hostOpen(own->kind, own);
        // a new code: no other process hands out the same one meanwhile
        db.lockPrivateCodes();
        unsigned code = static_cast<unsigned>(joinPrivNr);
        // A joinPrivNr of 0 fails the first test and draws a code; 4711 is kept unless it is in
        // use.
        if (!isPrivateCode(code) || db.privateCodeInUse(code, fresh)) code = freePrivateCode(db, now);
        return hostOpen(code, own);
    }
    if (status == "search" && isPrivateCode(joinPrivNr)) {
        if (auto host = db.openGameToJoin(static_cast<unsigned>(joinPrivNr), sId, fresh)) return join(*host);
        if (own) closeSearch(*own);
        return json{{"status", "gNotF"}, {"gameId", 0}, {"privNr", 0}, {"myTurn", "false"}};
    }
    unsigned kind = 0;
    // "searchLeague" has 12 characters, so "searchLeague66" leaves "66"; oneOf was given no
    // endings but 33, 66 and 99.
    if (status.rfind("searchLeague", 0) == 0) kind = static_cast<unsigned>(std::stoul(status.substr(12)));
    else if (own && !isPrivateCode(own->kind)) kind = own->kind;  // a waiting host keeps its kind
    if (!forceHost)
        if (auto other = db.openGameToJoin(kind, sId, fresh)) return join(*other);
    return hostOpen(kind, own);
}

// Succeeds even if nothing was open, so it can be repeated. A guest may have joined just before
// the cancel, hence the second step on the named game.
nlohmann::json GameServer::cancelSearch(const RequestFields& f, StoreSession& db) {
    const std::string sId = f.playerCode("sId");
    const auto gameId = static_cast<int64_t>(f.number("gameId", 0, INT64_MAX));
    knownPlayer(db, sId);
    if (auto own = db.openGameOf(sId)) {
        own->closed = true;
        db.saveGame(*own);
    }
    if (gameId > 0) {
        if (auto g = db.gameForUpdate(gameId); g && g->paired() && g->hasPlayer(sId)) {
            Side s = mine(*g, sId);
            // A started duel is left alone. Otherwise the left flag lets the opponent's next
            // checkActions settle the game as enemyConnectionLost without waiting out the silence
            // limit.
            if (!s.started() && s.result().empty()) {  // paired but never played: the other side is told
                s.left() = true;
                db.saveGame(*g);
            }
        }
    }
    return json::object();
}

nlohmann::json GameServer::endGame(const RequestFields& f, StoreSession& db) {
    uint64_t ewldExp = 0, w, l, d;
    if (!parseProgress(f.deciphered("ewld", 128), ewldExp, w, l, d)) throw Refusal(400, "malformed progress record ewld");
    const std::string sId = f.playerCode("sId");
    const auto gameId = static_cast<int64_t>(f.number("gameId", 1, INT64_MAX));
    f.oneOf("os", {"win", "ios", "and"});
    f.text("deviceID", 64);
    f.text("status", 16);
    const std::string result = f.oneOf("gameResult", {"win", "lose", "draw", "error"});
    const uint64_t expToAdd = f.number("expToAdd", 0, 100'000);
    f.oneOf("isLeague", {"1", "2"});

    // The player's row is locked before the game's, as in createConnection and rematchAsk; keep
    // this order, since the reverse could deadlock with them.
    PlayerRecord p = knownPlayer(db, sId);
    GameRecord g = playersGame(db, gameId, sId);
    Side s = mine(g, sId);
    // The first result stands: a later one, even a different one, adds no win or experience and
    // gets the stored place.
    if (!s.result().empty()) return json{{"place", s.place()}};  // the same result sent again
    // "error" raises no counter, but expToAdd still applies.
    if (result == "win") ++p.win;
    else if (result == "lose") ++p.lose;
    else if (result == "draw") ++p.draw;
    // With 500 stored and 30 to add, a device record of 520 gives 530 and one of 600 gives 600;
    // the cap is applied last.
    p.exp = std::min(std::max(p.exp + expToAdd, ewldExp), kMaxExp);
    // Players with equal experience share a place: three with more make this one fourth.
    p.lastPlace = db.playersWithMoreExp(p.exp) + 1;
    p.seenMs = now_();
    db.savePlayer(p);
    s.result() = result;
    s.place() = p.lastPlace;
    db.saveGame(g);
    return json{{"place", p.lastPlace}};
}

// The first ask leaves its time on the old game and gets "wait"; the other side's ask creates the
// new game if it comes soon enough, and the first side learns of it by asking again.
nlohmann::json GameServer::rematchAsk(const RequestFields& f, StoreSession& db) {
    checkProgress(f, "ewld");
    const std::string sId = f.playerCode("sId");
    const auto gameId = static_cast<int64_t>(f.number("gameId", 1, INT64_MAX));
    f.number("rematchGameId", 0, INT64_MAX);
    knownPlayer(db, sId);
    // both sides' asks meet on this row: the second sees the rematch the first made
    GameRecord g = playersGame(db, gameId, sId);
    const int64_t now = now_();

    auto yes = [&](const GameRecord& next) {
        const json ready = readyReply(db, next, sId);
        return json{{"answer", "yes"},         {"rematchGameId", next.id},     {"status", ready["status"]},
                    {"privNr", ready["privNr"]}, {"myTurn", ready["myTurn"]}};
    };
    if (g.rematchId > 0) {
        if (auto next = db.game(g.rematchId)) return yes(*next);
    }
    Side me = mine(g, sId), other = theirs(g, sId);
    if (other.refused() || me.refused()) return json{{"answer", "no"}, {"rematchGameId", 0}};
    me.askMs() = now;
    // With the default 10000 ms, asks at 50000 and 58000 meet. If the second comes at 61000
    // instead, its time is stored and it waits in its turn.
    if (other.askMs() >= now - rules_.rematchAskFreshMs) {
        GameRecord next;
        next.kind = g.kind;
        next.hostSid = g.hostSid;
        next.guestSid = g.guestSid;
        // the side that waited for the first move last time begins
        next.firstSid = g.firstSid == g.hostSid ? g.guestSid : g.hostSid;
        next.createdMs = next.pairedMs = now;
        next.hostSeenMs = next.guestSeenMs = now;
        next.id = db.createGame(next);
        // Without this link on the old row, the side that asked first would not find the new game
        // and could create another.
        g.rematchId = next.id;
        db.saveGame(g);
        return yes(next);
    }
    db.saveGame(g);
    return json{{"answer", "wait"}, {"rematchGameId", 0}};
}

nlohmann::json GameServer::rematchNo(const RequestFields& f, StoreSession& db) {
    checkProgress(f, "ewld");
    const std::string sId = f.playerCode("sId");
    const auto rematchGameId = static_cast<int64_t>(f.number("rematchGameId", 0, INT64_MAX));
    knownPlayer(db, sId);
    // An id of 0 means the player's latest game; finding none is then answered as success, while a
    // named game that does not fit is refused.
    std::optional<GameRecord> g = rematchGameId > 0 ? db.gameForUpdate(rematchGameId) : db.latestGameOf(sId);
    if (!g || !g->paired() || !g->hasPlayer(sId)) {
        if (rematchGameId > 0) throw Refusal(403, "not a game of this player");
        return json::object();
    }
    if (g->rematchId > 0) {  // accepted meanwhile: this side will not play the new game
        if (auto next = db.gameForUpdate(g->rematchId)) g = next;
    }
    Side s = mine(*g, sId);
    // The left flag ends the new game for the opponent through checkActions; refused makes
    // rematchAsk answer "no" on the old one.
    if (!s.started() && s.result().empty()) s.left() = true;  // an unplayed rematch game
    else s.refused() = true;
    db.saveGame(*g);
    return json::object();
}

} // namespace kvserver
