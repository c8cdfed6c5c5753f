#pragma once
// One SQLite connection: prepared statements cached per statement, parameters bound by position.
// Used by one thread at a time.
#include "SqlConnection.hpp"

#include <chrono>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kvserver {

class SqliteConnection final : public SqlConnection {
public:
    // Settles SQLite's process-wide settings; called once at the start of a program, before any
    // other thread uses SQLite. SQLite's memory statistics are switched off: they take one
    // process-wide lock at every allocation, for which every connection's thread would queue,
    // the writer among them.
    static void configureProcess();

    // Throws StoreError when the file cannot be opened. A lock another connection holds is waited
    // for up to `busyTimeoutMs`, looked at again every fraction of a millisecond at first (SQLite's
    // own wait sleeps up to 100 ms at a time, long after most locks are free again).
    SqliteConnection(const std::string& path, bool create, int busyTimeoutMs);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void begin(Access access) override;
    void commit() override;
    void rollback() noexcept override;
    void run(const SqlStatement& st, std::initializer_list<SqlParam> params, const RowReader& row = {}) override;

    // A savepoint inside the open transaction, given up or rolled back to (and given up). False
    // from rollbackToSavepoint: the failure ended the whole transaction.
    void savepoint();
    void releaseSavepoint();
    bool rollbackToSavepoint() noexcept;

    // Runs statements given as text, without parameters (settings, schema).
    void exec(const std::string& sql);
    // The first column of the first row of a query without parameters.
    int64_t queryInt(const std::string& sql);
    sqlite3* handle() const { return db_; }
    bool usable() const { return db_ != nullptr; }

private:
    [[noreturn]] void fail(const char* what) const;
    static int waitForLock(void* self, int attempt);

    sqlite3* db_ = nullptr;
    int busyTimeoutMs_;
    std::chrono::steady_clock::time_point waitingSince_;
    std::map<const SqlStatement*, sqlite3_stmt*> cache_;
};

} // namespace kvserver
