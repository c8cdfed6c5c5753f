#pragma once
// The embedded storage: one SQLite file in WAL mode. One connection writes: the writing
// transactions of the request threads are committed together (GroupCommit, BEGIN IMMEDIATE with
// a busy time-out, so several server processes may share the file); reading transactions take
// connections of a pool and never wait for the writer. A background thread keeps the write-ahead
// log bounded (WalCheckpointer), another writes the liveness buffer.
#include "ConnectionPool.hpp"
#include "GroupCommit.hpp"
#include "SqlStore.hpp"
#include "SqliteConnection.hpp"
#include "WalCheckpointer.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvserver {

class Ticker;

class SqliteStore final : public SqlStore {
public:
    // `path` ":memory:" gives a private in-memory database (tests), served by one connection.
    // Creates or brings up to date the tables. Throws StoreError.
    explicit SqliteStore(const std::string& path, StoreOptions options = {});
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int64_t nowMs() const override;

    // The write-ahead log as the last checkpoint found it (zeros for an in-memory database).
    WalCheckpointer::Counts walCounts() const;
    void checkpointNow();  // one checkpoint tick, as the background makes them

private:
    class WriterLease;
    std::unique_ptr<Lease> lease(Access access) override;
    void run(Access access, const std::function<void(SqlSession&)>& body) override;
    std::unique_ptr<SqliteConnection> openConnection(bool writer, bool create) const;
    void migrate();

    std::string path_;
    bool inMemory_;
    std::unique_ptr<SqliteConnection> writer_;
    std::mutex writerMutex_;  // held while a transaction of the writer is open
    std::unique_ptr<GroupCommit> commits_;

    ConnectionPool<SqliteConnection> readers_;

    std::unique_ptr<WalCheckpointer> checkpointer_;
    std::unique_ptr<Ticker> checkpointTicker_, flushTicker_;
};

} // namespace kvserver
