/*
 * Carries out the store's reads and writes as SQL on one connection, for both backends. Each
 * method binds its values by position to one of the statement constants, and playerFrom(),
 * gameFrom() and RunReader turn rows back into records and texts, so column lists, bindings and
 * readers must keep the same order. Player and game records get the buffered liveness laid over
 * them before they are returned. Methods that change data call writing() first, which holds the
 * session to its access, and reads meant for a later change pick a row-locking statement when
 * locking() says so.
 */
#include "SqlSession.hpp"

#include <nlohmann/json.hpp>

namespace kvserver {

namespace {

// playerFrom() and the bindings in createPlayer() and savePlayer() follow this order. A new column
// also needs a mark in the parameter list and a line in the upsert.
#define KV_PLAYER_COLUMNS                                                                                    \
    "sid, device_id, os, lng, app_ver, gcm_id, exp, win, lose, draw, v4vc, last_place, notify_type, "         \
    "notify_league_type, deck0, deck1, deck2, created_ms, seen_ms"
#define KV_PLAYER_PARAMS "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?"
#define KV_PLAYER_SELECT "SELECT " KV_PLAYER_COLUMNS " FROM players WHERE sid = ?"
// The larger of two values is MAX(a, b) on SQLite but GREATEST(a, b) on PostgreSQL, where MAX is
// an aggregate only, hence the macro's parameter. On a conflict the other columns are overwritten,
// but seen_ms keeps the later time: with 900 stored, saving a record that says 700 leaves 900.
#define KV_PLAYER_UPSERT(GREATEST)                                                                            \
    "INSERT INTO players (" KV_PLAYER_COLUMNS ") VALUES (" KV_PLAYER_PARAMS ") ON CONFLICT (sid) DO UPDATE SET " \
    "device_id = excluded.device_id, os = excluded.os, lng = excluded.lng, app_ver = excluded.app_ver, "        \
    "gcm_id = excluded.gcm_id, exp = excluded.exp, win = excluded.win, lose = excluded.lose, "                  \
    "draw = excluded.draw, v4vc = excluded.v4vc, last_place = excluded.last_place, "                            \
    "notify_type = excluded.notify_type, notify_league_type = excluded.notify_league_type, "                    \
    "deck0 = excluded.deck0, deck1 = excluded.deck1, deck2 = excluded.deck2, created_ms = excluded.created_ms, " \
    "seen_ms = " GREATEST "(players.seen_ms, excluded.seen_ms)"

// These are 24 columns without the id, which the SELECT puts in front and the UPDATE takes last.
#define KV_GAME_COLUMNS                                                                                      \
    "kind, host_sid, guest_sid, first_sid, created_ms, paired_ms, host_seen_ms, guest_seen_ms, host_started, " \
    "guest_started, host_left, guest_left, lost_sid, host_result, guest_result, host_place, guest_place, "    \
    "host_ask_ms, guest_ask_ms, host_refused, guest_refused, rematch_id, notify_ms, closed"
#define KV_GAME_PARAMS "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?"
#define KV_GAME_SELECT "SELECT id, " KV_GAME_COLUMNS " FROM games "
// The marks follow the column list, and the id for the WHERE comes at the end, so saveGame() binds
// g.id last. Both seen times can only rise, as for players.
#define KV_GAME_UPDATE(GREATEST)                                                                              \
    "UPDATE games SET kind = ?, host_sid = ?, guest_sid = ?, first_sid = ?, created_ms = ?, paired_ms = ?, "   \
    "host_seen_ms = " GREATEST "(host_seen_ms, ?), guest_seen_ms = " GREATEST "(guest_seen_ms, ?), "          \
    "host_started = ?, guest_started = ?, host_left = ?, guest_left = ?, lost_sid = ?, host_result = ?, "      \
    "guest_result = ?, host_place = ?, guest_place = ?, host_ask_ms = ?, guest_ask_ms = ?, host_refused = ?, " \
    "guest_refused = ?, rematch_id = ?, notify_ms = ?, closed = ? WHERE id = ?"

#define KV_GAME_BY_ID KV_GAME_SELECT "WHERE id = ?"
// An open game is one that still waits for a guest, marked by an empty guest_sid. The bound time
// leaves out hosts not seen lately, the last mark keeps players from joining their own search, and
// the lowest id puts the oldest search first.
#define KV_OPEN_GAME                                                                                          \
    KV_GAME_SELECT "WHERE guest_sid = '' AND closed = 0 AND kind = ? AND host_seen_ms >= ? AND host_sid <> ? " \
                   "ORDER BY id LIMIT 1"
#define KV_OPEN_GAME_OF KV_GAME_SELECT "WHERE guest_sid = '' AND closed = 0 AND host_sid = ? ORDER BY id DESC LIMIT 1"
// The MAX sits in a subquery because PostgreSQL does not allow FOR UPDATE beside an aggregate at
// the same level. A player without games gives MAX of nothing, which is NULL and matches no id, so
// no row comes back.
#define KV_LATEST_GAME_OF                                                                                    \
    KV_GAME_SELECT "WHERE id = (SELECT MAX(id) FROM (SELECT id FROM games WHERE host_sid = ? UNION ALL "     \
                   "SELECT id FROM games WHERE guest_sid = ?) AS mine)"

const SqlStatement kPlayer{KV_PLAYER_SELECT, nullptr};
const SqlStatement kPlayerForUpdate{KV_PLAYER_SELECT, KV_PLAYER_SELECT " FOR UPDATE"};
// A sid already taken returns no row, which is how createPlayer() tells a new player from an
// existing one.
const SqlStatement kCreatePlayer{"INSERT INTO players (" KV_PLAYER_COLUMNS ") VALUES (" KV_PLAYER_PARAMS
                                 ") ON CONFLICT (sid) DO NOTHING RETURNING sid",
                                 nullptr};
const SqlStatement kSavePlayer{KV_PLAYER_UPSERT("MAX"), KV_PLAYER_UPSERT("GREATEST")};
const SqlStatement kPlayersWithMoreExp{"SELECT COUNT(*) FROM players WHERE exp > ?", nullptr};

const SqlStatement kGame{KV_GAME_BY_ID, nullptr};
const SqlStatement kGameForUpdate{KV_GAME_BY_ID, KV_GAME_BY_ID " FOR UPDATE"};
const SqlStatement kCreateGame{"INSERT INTO games (" KV_GAME_COLUMNS ") VALUES (" KV_GAME_PARAMS ") RETURNING id",
                               nullptr};
const SqlStatement kSaveGame{KV_GAME_UPDATE("MAX"), KV_GAME_UPDATE("GREATEST")};
const SqlStatement kOpenGame{KV_OPEN_GAME, nullptr};
const SqlStatement kOpenGameToJoin{KV_OPEN_GAME, KV_OPEN_GAME " FOR UPDATE SKIP LOCKED"};
const SqlStatement kOpenGameOf{KV_OPEN_GAME_OF, nullptr};
const SqlStatement kOpenGameOfForUpdate{KV_OPEN_GAME_OF, KV_OPEN_GAME_OF " FOR UPDATE"};
const SqlStatement kLatestGameOf{KV_LATEST_GAME_OF, nullptr};
const SqlStatement kLatestGameOfForUpdate{KV_LATEST_GAME_OF, KV_LATEST_GAME_OF " FOR UPDATE"};
const SqlStatement kPrivateCodeInUse{
    "SELECT 1 FROM games WHERE guest_sid = '' AND closed = 0 AND kind = ? AND host_seen_ms >= ? LIMIT 1", nullptr};
// SQLite has one writer at a time already
const SqlStatement kLockPrivateCodes{nullptr, "SELECT pg_advisory_xact_lock(7171, 1)"};

// RETURNING yields a row only when the insert took place, so an empty result tells saveAction()
// that the number was taken.
const SqlStatement kInsertAction{
    "INSERT INTO actions (game_id, sender, nr, text) VALUES (?,?,?,?) ON CONFLICT DO NOTHING RETURNING text", nullptr};
const SqlStatement kAction{"SELECT text FROM actions WHERE game_id = ? AND sender = ? AND nr = ?", nullptr};
const SqlStatement kActionsFrom{
    "SELECT nr, text FROM actions WHERE game_id = ? AND sender = ? AND nr >= ? ORDER BY nr LIMIT ?", nullptr};
// The game and its opponent's actions in one: a row per action (or one with none), the game's
// columns first. The two tables share no column name.
const SqlStatement kGameWithRun{
    "SELECT id, " KV_GAME_COLUMNS ", a.nr, a.text FROM games AS g LEFT JOIN actions AS a ON a.game_id = g.id "
    "AND a.nr >= ? AND a.sender = CASE WHEN g.host_sid = ? THEN g.guest_sid ELSE g.host_sid END "
    "WHERE g.id = ? ORDER BY a.nr LIMIT ?",
    nullptr};

// Liveness flush: a JSON array of [id, hostMs, guestMs] (and of [sid, ms]); a mark never lowers a
// stored time. PostgreSQL locks the rows in key order first, as every writer does.
const SqlStatement kLockSeenGames{
    nullptr, "SELECT id FROM games WHERE id IN (SELECT (e->>0)::bigint FROM json_array_elements(?::json) AS e) "
             "ORDER BY id FOR UPDATE"};
// A side without a mark is sent as 0 and loses to the stored time. A mark whose game has no row
// updates nothing.
const SqlStatement kSaveSeenGames{
    "UPDATE games SET host_seen_ms = MAX(host_seen_ms, v.h), guest_seen_ms = MAX(guest_seen_ms, v.g) "
    "FROM (SELECT value->>0 AS id, value->>1 AS h, value->>2 AS g FROM json_each(?)) AS v WHERE games.id = v.id",
    "UPDATE games AS g SET host_seen_ms = GREATEST(g.host_seen_ms, v.h), guest_seen_ms = GREATEST(g.guest_seen_ms, v.gs) "
    "FROM (SELECT (e->>0)::bigint AS id, (e->>1)::bigint AS h, (e->>2)::bigint AS gs "
    "FROM json_array_elements(?::json) AS e) AS v WHERE g.id = v.id"};
const SqlStatement kLockSeenPlayers{
    nullptr, "SELECT sid FROM players WHERE sid IN (SELECT e->>0 FROM json_array_elements(?::json) AS e) "
             "ORDER BY sid FOR UPDATE"};
const SqlStatement kSaveSeenPlayers{
    "UPDATE players SET seen_ms = MAX(seen_ms, v.ms) "
    "FROM (SELECT value->>0 AS sid, value->>1 AS ms FROM json_each(?)) AS v WHERE players.sid = v.sid",
    "UPDATE players AS p SET seen_ms = GREATEST(p.seen_ms, v.ms) "
    "FROM (SELECT e->>0 AS sid, (e->>1)::bigint AS ms FROM json_array_elements(?::json) AS e) AS v "
    "WHERE p.sid = v.sid"};

// Failed restores: one row per client address, its window and the failures in it.
const SqlStatement kRestoreFailures{"SELECT failures FROM restore_failures WHERE address = ? AND window_ms > ?",
                                    nullptr};
const SqlStatement kPruneRestoreFailures{"DELETE FROM restore_failures WHERE window_ms <= ?", nullptr};
// The window starts at the first failure and does not slide. With a window of 60000 and now at
// 100000, the bound is 40000: a row started at 50000 with 2 failures goes to 3 and keeps its
// start, while one started at 30000 would begin again at 1 from 100000.
const SqlStatement kChargeRestoreFailure{
    "INSERT INTO restore_failures (address, window_ms, failures) VALUES (?, ?, 1) ON CONFLICT (address) DO UPDATE SET "
    "failures = CASE WHEN restore_failures.window_ms > ? THEN restore_failures.failures + 1 ELSE 1 END, "
    "window_ms = CASE WHEN restore_failures.window_ms > ? THEN restore_failures.window_ms ELSE excluded.window_ms END "
    "RETURNING failures",
    nullptr};
// The condition on failures keeps the count from going below zero.
const SqlStatement kRefundRestoreFailure{
    "UPDATE restore_failures SET failures = failures - 1 WHERE address = ? AND failures > 0", nullptr};

// SqlParam has no unsigned alternative; playerFrom() and gameFrom() cast the value back.
int64_t asInt(uint64_t v) { return static_cast<int64_t>(v); }
int64_t flag(bool b) { return b ? 1 : 0; }

PlayerRecord playerFrom(const SqlRow& r) {
    PlayerRecord p;
    p.sId = r.s(0);
    p.deviceId = r.s(1);
    p.os = r.s(2);
    p.lng = r.s(3);
    p.appVer = r.s(4);
    p.gcmId = r.s(5);
    p.exp = static_cast<uint64_t>(r.i(6));
    p.win = static_cast<uint64_t>(r.i(7));
    p.lose = static_cast<uint64_t>(r.i(8));
    p.draw = static_cast<uint64_t>(r.i(9));
    p.v4vc = static_cast<uint64_t>(r.i(10));
    p.lastPlace = static_cast<uint64_t>(r.i(11));
    p.notifyType = static_cast<unsigned>(r.i(12));
    p.notifyLeagueType = static_cast<unsigned>(r.i(13));
    // The decks are columns 14 to 16, so created_ms follows at 17.
    for (int k = 0; k < 3; ++k) p.deck[k] = r.s(14 + k);
    p.createdMs = r.i(17);
    p.seenMs = r.i(18);
    return p;
}

// The running index ties the order of these lines to the SELECT: the id first, then
// KV_GAME_COLUMNS. Moving one line shifts the columns of those after it. The action columns that
// gameWithRun() selects come later and are not touched.
GameRecord gameFrom(const SqlRow& r) {
    GameRecord g;
    int c = 0;
    g.id = r.i(c++);
    g.kind = static_cast<unsigned>(r.i(c++));
    g.hostSid = r.s(c++);
    g.guestSid = r.s(c++);
    g.firstSid = r.s(c++);
    g.createdMs = r.i(c++);
    g.pairedMs = r.i(c++);
    g.hostSeenMs = r.i(c++);
    g.guestSeenMs = r.i(c++);
    g.hostStarted = r.i(c++) != 0;
    g.guestStarted = r.i(c++) != 0;
    g.hostLeft = r.i(c++) != 0;
    g.guestLeft = r.i(c++) != 0;
    g.lostSid = r.s(c++);
    g.hostResult = r.s(c++);
    g.guestResult = r.s(c++);
    g.hostPlace = static_cast<uint64_t>(r.i(c++));
    g.guestPlace = static_cast<uint64_t>(r.i(c++));
    g.hostAskMs = r.i(c++);
    g.guestAskMs = r.i(c++);
    g.hostRefused = r.i(c++) != 0;
    g.guestRefused = r.i(c++) != 0;
    g.rematchId = r.i(c++);
    g.notifyMs = r.i(c++);
    g.closed = r.i(c++) != 0;
    return g;
}

} // namespace

// Called before a statement is sent, so a refused write has changed nothing. WriteNeeded tells the
// caller that a reading transaction came upon a write. A single write runs without a transaction
// block on PostgreSQL, so a second one could not be undone together with the first.
void SqlSession::writing() {
    if (access_ == Access::Read) throw WriteNeeded{};
    if (access_ == Access::SingleWrite && writes_ > 0) throw StoreError("a second write in a single-write transaction");
    ++writes_;
}

std::optional<PlayerRecord> SqlSession::onePlayer(const SqlStatement& st, const std::string& sId) {
    std::optional<PlayerRecord> out;
    c_.run(st, {sId}, [&](const SqlRow& r) {
        out = playerFrom(r);
        return false;
    });
    // A poll still waiting in memory may be later than the time in the row.
    if (out) seen_.overlay(*out);
    return out;
}

std::optional<PlayerRecord> SqlSession::player(const std::string& sId) { return onePlayer(kPlayer, sId); }

std::optional<PlayerRecord> SqlSession::playerForUpdate(const std::string& sId) {
    // The two statements differ on PostgreSQL only; on SQLite both have the same text.
    return onePlayer(locking() ? kPlayerForUpdate : kPlayer, sId);
}

// Returns false when the sid is taken and leaves the existing row as it was, unlike savePlayer(),
// which overwrites it.
bool SqlSession::createPlayer(const PlayerRecord& p) {
    writing();
    bool made = false;
    c_.run(kCreatePlayer,
           {p.sId, p.deviceId, p.os, p.lng, p.appVer, p.gcmId, asInt(p.exp), asInt(p.win), asInt(p.lose),
            asInt(p.draw), asInt(p.v4vc), asInt(p.lastPlace), int64_t{p.notifyType}, int64_t{p.notifyLeagueType},
            p.deck[0], p.deck[1], p.deck[2], p.createdMs, p.seenMs},
           [&](const SqlRow&) {
               made = true;
               return false;
           });
    return made;
}

void SqlSession::savePlayer(const PlayerRecord& p) {
    writing();
    c_.run(kSavePlayer, {p.sId, p.deviceId, p.os, p.lng, p.appVer, p.gcmId, asInt(p.exp), asInt(p.win),
                         asInt(p.lose), asInt(p.draw), asInt(p.v4vc), asInt(p.lastPlace), int64_t{p.notifyType},
                         int64_t{p.notifyLeagueType}, p.deck[0], p.deck[1], p.deck[2], p.createdMs, p.seenMs});
}

// Counts strictly greater values, so ties do not push each other down: with 50, 40 and 40 stored,
// asking for 40 gives 1.
uint64_t SqlSession::playersWithMoreExp(uint64_t exp) {
    uint64_t n = 0;
    c_.run(kPlayersWithMoreExp, {asInt(exp)}, [&](const SqlRow& r) {
        n = static_cast<uint64_t>(r.i(0));
        return false;
    });
    return n;
}

std::optional<GameRecord> SqlSession::oneGame(const SqlStatement& st, std::initializer_list<SqlParam> params) {
    std::optional<GameRecord> out;
    c_.run(st, params, [&](const SqlRow& r) {
        out = gameFrom(r);
        return false;
    });
    if (out) seen_.overlay(*out);
    return out;
}

std::optional<GameRecord> SqlSession::game(int64_t id) { return oneGame(kGame, {id}); }

std::optional<GameRecord> SqlSession::gameForUpdate(int64_t id) {
    return oneGame(locking() ? kGameForUpdate : kGame, {id});
}

// The id in the record is ignored; the database assigns one and RETURNING hands it back.
int64_t SqlSession::createGame(const GameRecord& g) {
    writing();
    int64_t id = 0;
    c_.run(kCreateGame,
           {int64_t{g.kind}, g.hostSid, g.guestSid, g.firstSid, g.createdMs, g.pairedMs, g.hostSeenMs, g.guestSeenMs,
            flag(g.hostStarted), flag(g.guestStarted), flag(g.hostLeft), flag(g.guestLeft), g.lostSid, g.hostResult,
            g.guestResult, asInt(g.hostPlace), asInt(g.guestPlace), g.hostAskMs, g.guestAskMs, flag(g.hostRefused),
            flag(g.guestRefused), g.rematchId, g.notifyMs, flag(g.closed)},
           [&](const SqlRow& r) {
               id = r.i(0);
               return false;
           });
    // The id is still 0 when no row came back.
    if (id <= 0) throw StoreError("a new game got no id");
    return id;
}

// Writes the whole record, not only what changed. It should therefore come from a locking read in
// the same transaction, or else changes committed by another process in between are overwritten,
// apart from the seen times.
void SqlSession::saveGame(const GameRecord& g) {
    writing();
    c_.run(kSaveGame,
           {int64_t{g.kind}, g.hostSid, g.guestSid, g.firstSid, g.createdMs, g.pairedMs, g.hostSeenMs, g.guestSeenMs,
            flag(g.hostStarted), flag(g.guestStarted), flag(g.hostLeft), flag(g.guestLeft), g.lostSid, g.hostResult,
            g.guestResult, asInt(g.hostPlace), asInt(g.guestPlace), g.hostAskMs, g.guestAskMs, flag(g.hostRefused),
            flag(g.guestRefused), g.rematchId, g.notifyMs, flag(g.closed), g.id});
}

std::optional<GameRecord> SqlSession::openGameToJoin(unsigned kind, const std::string& notHost, int64_t seenSinceMs) {
    return oneGame(locking() ? kOpenGameToJoin : kOpenGame, {int64_t{kind}, seenSinceMs, notHost});
}

std::optional<GameRecord> SqlSession::openGameOf(const std::string& sId) {
    return oneGame(locking() ? kOpenGameOfForUpdate : kOpenGameOf, {sId});
}

std::optional<GameRecord> SqlSession::latestGameOf(const std::string& sId) {
    // Bound twice, once for the games the player hosts and once for those joined as guest.
    return oneGame(locking() ? kLatestGameOfForUpdate : kLatestGameOf, {sId, sId});
}

// The code is compared with the kind column, so a private game carries its code as its kind. The
// answer holds only while lockPrivateCodes() is in force; without it two processes could both find
// the same code free.
bool SqlSession::privateCodeInUse(unsigned code, int64_t seenSinceMs) {
    bool used = false;
    c_.run(kPrivateCodeInUse, {int64_t{code}, seenSinceMs}, [&](const SqlRow&) {
        used = true;
        return false;
    });
    return used;
}

// The lock lasts until the transaction ends, so it has to be taken before privateCodeInUse() and
// in the transaction that creates the game. Its second key, 1, differs from the 0 used when the
// tables are set up, so the two do not block each other.
void SqlSession::lockPrivateCodes() {
    writing();
    c_.run(kLockPrivateCodes, {});
}

// The first text stored under a number stays. The return value is what the database holds, so a
// result equal to the given text means a new action or a harmless repeat, and a different one
// means that the number was used for something else.
std::string SqlSession::saveAction(int64_t gameId, const std::string& sender, unsigned nr, const std::string& text) {
    writing();
    bool inserted = false;
    c_.run(kInsertAction, {gameId, sender, int64_t{nr}, text}, [&](const SqlRow&) {
        inserted = true;
        return false;
    });
    if (inserted) return text;
    std::string stored;  // the number was taken: what it holds
    c_.run(kAction, {gameId, sender, int64_t{nr}}, [&](const SqlRow& r) {
        stored = r.s(0);
        return false;
    });
    return stored;
}

namespace {

// Gathers a run of consecutive action numbers from `nr` on, within `maxBytes` (the first always).
class RunReader {
public:
    // The output has to be empty at the start, because add() takes an empty list as the sign that
    // the first text is still to come.
    RunReader(unsigned nr, size_t maxBytes, std::vector<std::string>& out) : expect_(nr), maxBytes_(maxBytes), out_(out) {}
    // false once the run has ended
    bool add(int64_t nr, std::string text) {
        if (nr != expect_) return false;  // a gap: later numbers wait until it is filled
        // With a limit of 10, a first text of 6 bytes brings bytes_ to 7; a second of 4 would make
        // 11, so the run ends before it. A first text of 50 bytes is still taken, since otherwise
        // a long action could never be delivered.
        if (!out_.empty() && bytes_ + text.size() > maxBytes_) return false;
        bytes_ += text.size() + 1;
        out_.push_back(std::move(text));
        ++expect_;
        return true;
    }

private:
    int64_t expect_;
    size_t maxBytes_, bytes_ = 0;
    std::vector<std::string>& out_;
};

} // namespace

// The LIMIT bounds the count and RunReader the bytes and the gaps. With actions 3, 4 and 6 stored,
// asking from 3 gives 3 and 4, and asking from 5 gives nothing.
std::vector<std::string> SqlSession::actionsFrom(int64_t gameId, const std::string& sender, unsigned nr,
                                                 size_t maxCount, size_t maxBytes) {
    std::vector<std::string> out;
    RunReader run(nr, maxBytes, out);
    c_.run(kActionsFrom, {gameId, sender, int64_t{nr}, static_cast<int64_t>(maxCount)},
           [&](const SqlRow& r) { return run.add(r.i(0), r.s(1)); });
    return out;
}

// Returns the game together with the actions of the poller's opponent, or nothing and an empty run
// when there is no such game. maxCount must be at least 1, because the LIMIT counts rows and the
// game itself comes with the first one.
std::optional<GameRecord> SqlSession::gameWithRun(int64_t gameId, const std::string& poller, unsigned nr,
                                                  size_t maxCount, size_t maxBytes, std::vector<std::string>& run) {
    run.clear();
    // When locking, the game's row is locked first and the actions are read after it. Otherwise a
    // single statement fetches both, so game and actions come from the same state of the database,
    // which two separate reads would not ensure.
    if (locking()) {
        auto g = gameForUpdate(gameId);
        if (g) run = actionsFrom(gameId, g->isHost(poller) ? g->guestSid : g->hostSid, nr, maxCount, maxBytes);
        return g;
    }
    std::optional<GameRecord> g;
    RunReader reader(nr, maxBytes, run);
    bool more = true;
    // The bindings follow the marks in the text, where the number and the poller stand in the
    // join, ahead of the game's id. A poller who is not the host gets the host's actions.
    c_.run(kGameWithRun, {int64_t{nr}, poller, gameId, static_cast<int64_t>(maxCount)}, [&](const SqlRow& r) {
        // The game's columns repeat on each row, so the first row is enough.
        if (!g) g = gameFrom(r);
        constexpr int kNr = 25;  // the columns after the game's
        // A game without matching actions still gives one row, with no action in it; the test for
        // a number above 0 keeps that row out of the run.
        if (more && r.i(kNr) > 0) more = reader.add(r.i(kNr), r.s(kNr + 1));
        return more;
    });
    if (g) seen_.overlay(*g);
    return g;
}

// Gives 0 when the address has no row or its window is over. An outdated row is passed over here
// and deleted by the next charge.
uint64_t SqlSession::restoreFailures(const std::string& address, int64_t nowMs, int64_t windowMs) {
    uint64_t n = 0;
    c_.run(kRestoreFailures, {address, nowMs - windowMs}, [&](const SqlRow& r) {
        n = static_cast<uint64_t>(r.i(0));
        return false;
    });
    return n;
}

uint64_t SqlSession::chargeRestoreFailure(const std::string& address, int64_t nowMs, int64_t windowMs) {
    writing();
    const int64_t since = nowMs - windowMs;
    // Clears outdated windows of all addresses, not just this one, so the table does not keep a
    // row for each address that ever failed.
    c_.run(kPruneRestoreFailures, {since});
    uint64_t n = 0;
    c_.run(kChargeRestoreFailure, {address, nowMs, since, since}, [&](const SqlRow& r) {
        n = static_cast<uint64_t>(r.i(0));
        return false;
    });
    return n;
}

// Takes back one failure and leaves the start of the window as it is. An address without a row is
// left without one.
void SqlSession::refundRestoreFailure(const std::string& address) {
    writing();
    c_.run(kRefundRestoreFailure, {address});
}

// All marks of a table travel as one JSON text, so the statement has a single parameter however
// many there are and can stay prepared. The locking statement goes first with the same text; it
// fixes the order in which the rows are locked, which the UPDATE by itself does not promise, and
// so keeps two flushes from deadlocking on each other's rows.
void SqlSession::saveSeen(const SeenMarks& marks) {
    writing();
    if (!marks.games.empty()) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& [id, s] : marks.games) rows.push_back({id, s.hostMs, s.guestMs});
        const std::string text = rows.dump();
        c_.run(kLockSeenGames, {text});
        c_.run(kSaveSeenGames, {text});
    }
    if (!marks.players.empty()) {
        nlohmann::json rows = nlohmann::json::array();
        // As rows is a JSON array, the pair is appended as [sid, ms]; on a JSON object push_back
        // would take it as a key and its value.
        for (const auto& [sId, ms] : marks.players) rows.push_back({sId, ms});
        const std::string text = rows.dump();
        c_.run(kLockSeenPlayers, {text});
        c_.run(kSaveSeenPlayers, {text});
    }
}

} // namespace kvserver
