/*
 * Carries out SQL statements on one SQLite connection and turns SQLite's errors into StoreError. A
 * transaction goes from begin through calls of run to commit or rollback, with savepoints inside
 * it. Each run takes its prepared statement from the cache, binds, steps and resets it, handing
 * rows to the reader. Waits for another connection's lock happen inside these SQLite calls,
 * through waitForLock.
 */
#include "SqliteConnection.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace kvserver {

namespace {

// A view of the row the statement stands on, valid only until the next step or reset, so a reader
// must copy what it keeps.
class SqliteRow final : public SqlRow {
public:
    explicit SqliteRow(sqlite3_stmt* st) : st_(st) {}
    int64_t i(int col) const override { return sqlite3_column_int64(st_, col); }
    std::string s(int col) const override {
        // The text is fetched before its length: the fetch may convert the value, and the byte
        // count then fits the converted text. NULL becomes an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col))) : std::string();
    }

private:
    sqlite3_stmt* st_;
};

// Resets a statement after use, whatever happened, so it holds no read lock.
struct ResetAfter {
    sqlite3_stmt* st;
    ~ResetAfter() {
        sqlite3_reset(st);
        // Text is bound without a copy, so the bindings are dropped before the caller's strings
        // can go away.
        sqlite3_clear_bindings(st);
    }
};

} // namespace

void SqliteConnection::configureProcess() {
    // refused (SQLITE_MISUSE) once SQLite is in use, when the statistics simply stay on
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

SqliteConnection::SqliteConnection(const std::string& path, bool create, int busyTimeoutMs)
    : busyTimeoutMs_(busyTimeoutMs) {
    // NOMUTEX leaves out SQLite's lock on the connection, so callers must keep to one thread at a
    // time. Without the create flag a missing file is an error.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // here, since the destructor does not run when a constructor throws.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_handler(db_, &SqliteConnection::waitForLock, this);
    sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [key, st] : cache_) sqlite3_finalize(st);
    sqlite3_close(db_);
}

// SQLite calls this while a lock is held elsewhere, with attempt counting from 0 for each wait; 1
// means try again, 0 give up. Attempt 3 sleeps 100 << 3 = 800 microseconds. A time-out of 0 gives
// up at the first call.
int SqliteConnection::waitForLock(void* self, int attempt) {
    auto& c = *static_cast<SqliteConnection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) c.waitingSince_ = now;
    if (now - c.waitingSince_ >= std::chrono::milliseconds(c.busyTimeoutMs_)) return 0;  // SQLITE_BUSY
    // 0.1 ms, doubled up to 1.6 ms
    std::this_thread::sleep_for(std::chrono::microseconds(100 << std::min(attempt, 4)));
    return 1;
}

void SqliteConnection::fail(const char* what) const {
    throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
}

void SqliteConnection::exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw StoreError("sqlite: " + msg);
    }
}

int64_t SqliteConnection::queryInt(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail("prepare");
    const int rc = sqlite3_step(st);
    // A query without rows gives 0, as does a NULL value.
    const int64_t v = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("step");
    return v;
}

// IMMEDIATE takes the write lock at the start, so a writer waits here and not halfway through,
// where a transaction that has already read may be unable to become a writer.
void SqliteConnection::begin(Access access) { exec(access == Access::Read ? "BEGIN" : "BEGIN IMMEDIATE"); }

void SqliteConnection::commit() { exec("COMMIT"); }

void SqliteConnection::rollback() noexcept {
    // Autocommit is on when no transaction is open, as after a failed begin or an error for which
    // SQLite rolled back by itself; then there is nothing to undo.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

namespace {
// These live at namespace scope because run caches by a statement's address, which must stay the
// same between calls.
const SqlStatement kSavepoint{"SAVEPOINT one", nullptr};
const SqlStatement kRelease{"RELEASE one", nullptr};
const SqlStatement kRollbackTo{"ROLLBACK TO one", nullptr};
} // namespace

void SqliteConnection::savepoint() { run(kSavepoint, {}); }

void SqliteConnection::releaseSavepoint() { run(kRelease, {}); }

bool SqliteConnection::rollbackToSavepoint() noexcept {
    if (sqlite3_get_autocommit(db_)) return false;
    try {
        run(kRollbackTo, {});
        // ROLLBACK TO undoes the work but keeps the savepoint open; the release removes it.
        run(kRelease, {});
    } catch (...) {
        return false;
    }
    return !sqlite3_get_autocommit(db_);
}

void SqliteConnection::run(const SqlStatement& st, std::initializer_list<SqlParam> params, const RowReader& row) {
    // A statement without SQLite text is skipped silently, and the reader is never called.
    if (!st.sqlite) return;
    // The key is the address, not the text, so a statement must outlive the connection and keep
    // its text.
    auto it = cache_.find(&st);
    if (it == cache_.end()) {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v3(db_, st.sqlite, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK)
            fail("prepare");
        it = cache_.emplace(&st, prepared).first;
    }
    sqlite3_stmt* s = it->second;
    ResetAfter reset{s};
    int pos = 0;
    for (const SqlParam& p : params) {
        // SQLite numbers parameters from 1, so the first value goes to position 1. One value too
        // many fails to bind; one left out reads as NULL.
        ++pos;
        int rc;
        if (const auto* n = std::get_if<int64_t>(&p)) {
            rc = sqlite3_bind_int64(s, pos, *n);
        } else {
            // a null pointer would bind NULL: an empty text stays a text
            const std::string_view t = std::get<std::string_view>(p);
            rc = sqlite3_bind_text(s, pos, t.data() ? t.data() : "", static_cast<int>(t.size()), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK) fail("bind");
    }
    SqliteRow r(s);
    while (true) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) return;
        if (rc != SQLITE_ROW) fail("step");
        // Without a reader the run ends at the first row. A reader that returns false at the
        // second of ten rows leaves the other eight unread.
        if (!row || !row(r)) return;
    }
}

} // namespace kvserver
