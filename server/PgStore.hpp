#pragma once
// PostgreSQL storage for several server processes on one database (on one machine or many): a
// pool of connections; tables created or brought up to date at start under an advisory lock, so
// that processes starting together do it once; the clock of every process set to the database
// server's, so that the 65-second rule reads one clock.
//
// Exactly-once across processes rests on row locks in READ COMMITTED writing transactions: the
// rows a decision is read from are locked (SELECT ... FOR UPDATE) until the commit, a search to
// join is taken with SKIP LOCKED (two guests never take one host), and the choice of a private
// code holds an advisory lock. Polls lock nothing and never wait. A deadlock or serialization
// failure runs the transaction again.
#include "ConnectionPool.hpp"
#include "PgConnection.hpp"
#include "SqlStore.hpp"

#include <atomic>
#include <memory>
#include <string>

namespace kvserver {

class Ticker;

class PgStore final : public SqlStore {
public:
    // `address`: a libpq connection address ("postgresql://user@host:port/database"). Throws StoreError.
    PgStore(const std::string& address, StoreOptions options = {});
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    int64_t nowMs() const override;
    int64_t clockOffsetMs() const { return offsetMs_.load(); }
    void refreshClock();  // reads the database server's clock again (the background does every 10 s)

private:
    std::unique_ptr<Lease> lease(Access access) override;
    void migrate();

    std::string address_;
    ConnectionPool<PgConnection> pool_;
    std::atomic<int64_t> offsetMs_{0};
    std::unique_ptr<Ticker> flushTicker_, clockTicker_;
};

} // namespace kvserver
