#include "SqliteStore.hpp"

#include <sqlite3.h>

namespace kvserver {

// A cached prepared statement in use: binds by position, steps, reads columns, and is reset and
// cleared when it goes out of scope.
class SqliteStore::Stmt {
public:
    Stmt(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {}
    ~Stmt() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int64_t v) {
        check(sqlite3_bind_int64(st_, ++pos_, v));
        return *this;
    }
    Stmt& bind(const std::string& v) {
        check(sqlite3_bind_text(st_, ++pos_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // true while a row is ready
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("sqlite step: ") + sqlite3_errmsg(db_));
    }
    int64_t i(int col) const { return sqlite3_column_int64(st_, col); }
    std::string s(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col))) : std::string();
    }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK) throw StoreError(std::string("sqlite bind: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* st_;
    int pos_ = 0;
};

namespace {

const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  sid TEXT PRIMARY KEY, device_id TEXT NOT NULL, os TEXT NOT NULL, lng TEXT NOT NULL, app_ver TEXT NOT NULL,
  gcm_id TEXT NOT NULL, exp INTEGER NOT NULL, win INTEGER NOT NULL, lose INTEGER NOT NULL, draw INTEGER NOT NULL,
  v4vc INTEGER NOT NULL, last_place INTEGER NOT NULL, notify_type INTEGER NOT NULL, notify_league_type INTEGER NOT NULL,
  deck0 TEXT NOT NULL, deck1 TEXT NOT NULL, deck2 TEXT NOT NULL, created_ms INTEGER NOT NULL, seen_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS players_exp ON players(exp);
CREATE TABLE IF NOT EXISTS games (
  id INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL, host_sid TEXT NOT NULL, guest_sid TEXT NOT NULL,
  first_sid TEXT NOT NULL, created_ms INTEGER NOT NULL, paired_ms INTEGER NOT NULL, host_seen_ms INTEGER NOT NULL,
  guest_seen_ms INTEGER NOT NULL, host_started INTEGER NOT NULL, guest_started INTEGER NOT NULL,
  host_left INTEGER NOT NULL, guest_left INTEGER NOT NULL, lost_sid TEXT NOT NULL, host_result TEXT NOT NULL,
  guest_result TEXT NOT NULL, host_place INTEGER NOT NULL, guest_place INTEGER NOT NULL, host_ask_ms INTEGER NOT NULL,
  guest_ask_ms INTEGER NOT NULL, host_refused INTEGER NOT NULL, guest_refused INTEGER NOT NULL,
  rematch_id INTEGER NOT NULL, notify_ms INTEGER NOT NULL, closed INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS games_open ON games(kind, host_seen_ms) WHERE guest_sid = '' AND closed = 0;
CREATE INDEX IF NOT EXISTS games_host ON games(host_sid);
CREATE INDEX IF NOT EXISTS games_guest ON games(guest_sid);
CREATE TABLE IF NOT EXISTS actions (
  game_id INTEGER NOT NULL, sender TEXT NOT NULL, nr INTEGER NOT NULL, text TEXT NOT NULL,
  PRIMARY KEY (game_id, sender, nr)) WITHOUT ROWID;
)";

#define KV_GAME_COLUMNS                                                                                      \
    "kind, host_sid, guest_sid, first_sid, created_ms, paired_ms, host_seen_ms, guest_seen_ms, host_started, " \
    "guest_started, host_left, guest_left, lost_sid, host_result, guest_result, host_place, guest_place, "    \
    "host_ask_ms, guest_ask_ms, host_refused, guest_refused, rematch_id, notify_ms, closed"
#define KV_GAME_PARAMS "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?"

#define KV_PLAYER_COLUMNS                                                                                    \
    "sid, device_id, os, lng, app_ver, gcm_id, exp, win, lose, draw, v4vc, last_place, notify_type, "         \
    "notify_league_type, deck0, deck1, deck2, created_ms, seen_ms"

int64_t asInt(uint64_t v) { return static_cast<int64_t>(v); }

} // namespace

SqliteStore::SqliteStore(const std::string& path, int busyTimeoutMs) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    try {
        const bool file = path != ":memory:";
        if (file) {
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA wal_autocheckpoint=0");
        }
        // WAL with NORMAL: a killed process loses no committed transaction
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA foreign_keys=ON");
        exec(kSchema);
        if (file) checkpointer_ = std::thread([this, path] { checkpointLoop(path); });
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

void SqliteStore::checkpointLoop(std::string path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 1000);
    std::unique_lock lock(stopMutex_);
    while (!stopSignal_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; })) {
        lock.unlock();
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    sqlite3_close(db);
}

SqliteStore::~SqliteStore() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(stopMutex_);
            stopping_ = true;
        }
        stopSignal_.notify_all();
        checkpointer_.join();
    }
    for (auto& [sql, st] : cache_) sqlite3_finalize(st);
    sqlite3_close(db_);
}

void SqliteStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw StoreError("sqlite: " + msg);
    }
}

SqliteStore::Stmt SqliteStore::statement(const char* sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
        it = cache_.emplace(sql, st).first;
    }
    return Stmt(db_, it->second);
}

void SqliteStore::transaction(const std::function<void()>& body) {
    std::lock_guard lock(mutex_);
    if (depth_ > 0) {  // nested: part of the outer transaction
        body();
        return;
    }
    exec("BEGIN IMMEDIATE");
    ++depth_;
    try {
        body();
        --depth_;
        exec("COMMIT");
    } catch (...) {
        depth_ = 0;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<PlayerRecord> SqliteStore::player(const std::string& sId) {
    std::lock_guard lock(mutex_);
    auto st = statement("SELECT " KV_PLAYER_COLUMNS " FROM players WHERE sid = ?");
    st.bind(sId);
    if (!st.step()) return std::nullopt;
    PlayerRecord p;
    p.sId = st.s(0);
    p.deviceId = st.s(1);
    p.os = st.s(2);
    p.lng = st.s(3);
    p.appVer = st.s(4);
    p.gcmId = st.s(5);
    p.exp = static_cast<uint64_t>(st.i(6));
    p.win = static_cast<uint64_t>(st.i(7));
    p.lose = static_cast<uint64_t>(st.i(8));
    p.draw = static_cast<uint64_t>(st.i(9));
    p.v4vc = static_cast<uint64_t>(st.i(10));
    p.lastPlace = static_cast<uint64_t>(st.i(11));
    p.notifyType = static_cast<unsigned>(st.i(12));
    p.notifyLeagueType = static_cast<unsigned>(st.i(13));
    for (int k = 0; k < 3; ++k) p.deck[k] = st.s(14 + k);
    p.createdMs = st.i(17);
    p.seenMs = st.i(18);
    return p;
}

void SqliteStore::savePlayer(const PlayerRecord& p) {
    std::lock_guard lock(mutex_);
    auto st = statement("INSERT OR REPLACE INTO players (" KV_PLAYER_COLUMNS
                        ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    st.bind(p.sId).bind(p.deviceId).bind(p.os).bind(p.lng).bind(p.appVer).bind(p.gcmId);
    st.bind(asInt(p.exp)).bind(asInt(p.win)).bind(asInt(p.lose)).bind(asInt(p.draw)).bind(asInt(p.v4vc));
    st.bind(asInt(p.lastPlace)).bind(int64_t{p.notifyType}).bind(int64_t{p.notifyLeagueType});
    st.bind(p.deck[0]).bind(p.deck[1]).bind(p.deck[2]).bind(p.createdMs).bind(p.seenMs);
    st.step();
}

uint64_t SqliteStore::playersWithMoreExp(uint64_t exp) {
    std::lock_guard lock(mutex_);
    auto st = statement("SELECT COUNT(*) FROM players WHERE exp > ?");
    st.bind(asInt(exp));
    return st.step() ? static_cast<uint64_t>(st.i(0)) : 0;
}

std::optional<GameRecord> SqliteStore::oneGame(Stmt& st) {
    if (!st.step()) return std::nullopt;
    GameRecord g;
    int c = 0;
    g.id = st.i(c++);
    g.kind = static_cast<unsigned>(st.i(c++));
    g.hostSid = st.s(c++);
    g.guestSid = st.s(c++);
    g.firstSid = st.s(c++);
    g.createdMs = st.i(c++);
    g.pairedMs = st.i(c++);
    g.hostSeenMs = st.i(c++);
    g.guestSeenMs = st.i(c++);
    g.hostStarted = st.i(c++) != 0;
    g.guestStarted = st.i(c++) != 0;
    g.hostLeft = st.i(c++) != 0;
    g.guestLeft = st.i(c++) != 0;
    g.lostSid = st.s(c++);
    g.hostResult = st.s(c++);
    g.guestResult = st.s(c++);
    g.hostPlace = static_cast<uint64_t>(st.i(c++));
    g.guestPlace = static_cast<uint64_t>(st.i(c++));
    g.hostAskMs = st.i(c++);
    g.guestAskMs = st.i(c++);
    g.hostRefused = st.i(c++) != 0;
    g.guestRefused = st.i(c++) != 0;
    g.rematchId = st.i(c++);
    g.notifyMs = st.i(c++);
    g.closed = st.i(c++) != 0;
    return g;
}

namespace {
template <class S>
void bindGame(S& st, const GameRecord& g) {
    st.bind(int64_t{g.kind}).bind(g.hostSid).bind(g.guestSid).bind(g.firstSid).bind(g.createdMs).bind(g.pairedMs);
    st.bind(g.hostSeenMs).bind(g.guestSeenMs).bind(int64_t{g.hostStarted}).bind(int64_t{g.guestStarted});
    st.bind(int64_t{g.hostLeft}).bind(int64_t{g.guestLeft}).bind(g.lostSid).bind(g.hostResult).bind(g.guestResult);
    st.bind(asInt(g.hostPlace)).bind(asInt(g.guestPlace)).bind(g.hostAskMs).bind(g.guestAskMs);
    st.bind(int64_t{g.hostRefused}).bind(int64_t{g.guestRefused}).bind(g.rematchId).bind(g.notifyMs);
    st.bind(int64_t{g.closed});
}
} // namespace

std::optional<GameRecord> SqliteStore::game(int64_t id) {
    std::lock_guard lock(mutex_);
    auto st = statement("SELECT id, " KV_GAME_COLUMNS " FROM games WHERE id = ?");
    st.bind(id);
    return oneGame(st);
}

int64_t SqliteStore::createGame(const GameRecord& g) {
    std::lock_guard lock(mutex_);
    auto st = statement("INSERT INTO games (" KV_GAME_COLUMNS ") VALUES (" KV_GAME_PARAMS ")");
    bindGame(st, g);
    st.step();
    return sqlite3_last_insert_rowid(db_);
}

void SqliteStore::saveGame(const GameRecord& g) {
    std::lock_guard lock(mutex_);
    auto st = statement("UPDATE games SET (" KV_GAME_COLUMNS ") = (" KV_GAME_PARAMS ") WHERE id = ?");
    bindGame(st, g);
    st.bind(g.id);
    st.step();
}

std::optional<GameRecord> SqliteStore::openGame(unsigned kind, const std::string& notHost, int64_t seenSinceMs) {
    std::lock_guard lock(mutex_);
    auto st = statement("SELECT id, " KV_GAME_COLUMNS " FROM games WHERE guest_sid = '' AND closed = 0 AND kind = ?"
                        " AND host_seen_ms >= ? AND host_sid <> ? ORDER BY id LIMIT 1");
    st.bind(int64_t{kind}).bind(seenSinceMs).bind(notHost);
    return oneGame(st);
}

std::optional<GameRecord> SqliteStore::openGameOf(const std::string& sId) {
    std::lock_guard lock(mutex_);
    auto st = statement("SELECT id, " KV_GAME_COLUMNS " FROM games WHERE guest_sid = '' AND closed = 0"
                        " AND host_sid = ? ORDER BY id DESC LIMIT 1");
    st.bind(sId);
    return oneGame(st);
}

std::optional<GameRecord> SqliteStore::latestGameOf(const std::string& sId) {
    std::lock_guard lock(mutex_);
    auto st = statement("SELECT id, " KV_GAME_COLUMNS " FROM games WHERE id = (SELECT MAX(id) FROM ("
                        "SELECT id FROM games WHERE host_sid = ? UNION ALL SELECT id FROM games WHERE guest_sid = ?))");
    st.bind(sId).bind(sId);
    return oneGame(st);
}

bool SqliteStore::privateCodeInUse(unsigned code, int64_t seenSinceMs) {
    std::lock_guard lock(mutex_);
    auto st = statement("SELECT 1 FROM games WHERE guest_sid = '' AND closed = 0 AND kind = ? AND host_seen_ms >= ?"
                        " LIMIT 1");
    st.bind(int64_t{code}).bind(seenSinceMs);
    return st.step();
}

std::string SqliteStore::saveAction(int64_t gameId, const std::string& sender, unsigned nr, const std::string& text) {
    std::lock_guard lock(mutex_);
    {
        auto ins = statement("INSERT OR IGNORE INTO actions (game_id, sender, nr, text) VALUES (?,?,?,?)");
        ins.bind(gameId).bind(sender).bind(int64_t{nr}).bind(text);
        ins.step();
    }
    auto st = statement("SELECT text FROM actions WHERE game_id = ? AND sender = ? AND nr = ?");
    st.bind(gameId).bind(sender).bind(int64_t{nr});
    return st.step() ? st.s(0) : std::string();
}

std::vector<std::string> SqliteStore::actionsFrom(int64_t gameId, const std::string& sender, unsigned nr,
                                                  size_t maxCount, size_t maxBytes) {
    std::lock_guard lock(mutex_);
    auto st = statement("SELECT nr, text FROM actions WHERE game_id = ? AND sender = ? AND nr >= ? ORDER BY nr LIMIT ?");
    st.bind(gameId).bind(sender).bind(int64_t{nr}).bind(static_cast<int64_t>(maxCount));
    std::vector<std::string> out;
    size_t bytes = 0;
    int64_t expect = nr;
    while (st.step()) {
        if (st.i(0) != expect) break;  // a gap: later numbers wait until it is filled
        std::string t = st.s(1);
        if (!out.empty() && bytes + t.size() > maxBytes) break;
        bytes += t.size() + 1;
        out.push_back(std::move(t));
        ++expect;
    }
    return out;
}

} // namespace kvserver
