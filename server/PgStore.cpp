/*
 * Starts a store on PostgreSQL: the constructor brings the tables up to date and measures the
 * clock offset before the background work begins, so a failure of either ends construction. Two
 * optional tickers then flush buffered liveness and measure the offset again. nowMs() adds the
 * last offset to the local clock, without asking the database.
 */
#include "PgStore.hpp"

#include "PgConnection.hpp"
#include "SqlSchema.hpp"
#include "Ticker.hpp"

#include <chrono>

namespace kvserver {

namespace {

constexpr auto kClockPeriod = std::chrono::seconds(10);

int64_t localMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// The factory reads address_, which is declared before pool_ and so is built first. The limit
// comes from options_, as options has been moved from.
PgStore::PgStore(const std::string& address, StoreOptions options)
    : SqlStore(std::move(options)),
      address_(address),
      pool_(options_.maxConnections, [this] { return std::make_unique<PgConnection>(address_); }) {
    migrate();
    refreshClock();
    if (options_.background) {
        flushTicker_ = std::make_unique<Ticker>(std::chrono::milliseconds(options_.seenFlushMs),
                                                [this] { flushSeenInBackground(); });
        clockTicker_ = std::make_unique<Ticker>(kClockPeriod, [this] {
            try {
                refreshClock();
            } catch (const std::exception& e) {
                log(std::string("cannot read the database clock (the last offset stays): ") + e.what());
            }
        });
    }
}

PgStore::~PgStore() {
    // Both tickers call into this object, so they go before the last flush.
    clockTicker_.reset();
    flushTicker_.reset();
    try {
        flushSeen();
    } catch (const std::exception& e) {
        log(std::string("liveness lost at close: ") + e.what());
    }
}

std::unique_ptr<SqlStore::Lease> PgStore::lease(Access) { return pool_.lend(); }

void PgStore::migrate() {
    const auto held = pool_.lend();
    PgConnection& c = held->conn();
    c.begin(Access::Write);
    try {
        // one process at a time, also before the first table exists
        c.exec("SELECT pg_advisory_xact_lock(7171, 0)");
        c.exec("CREATE TABLE IF NOT EXISTS kv_schema (version INTEGER NOT NULL)");
        const auto steps = schemaSteps(SqlDialect::Postgres);
        // An empty table gives 0; with 5 steps, version 2 runs steps[2] to steps[4].
        const auto version = static_cast<size_t>(c.queryInt("SELECT COALESCE(MAX(version), 0) FROM kv_schema"));
        for (size_t step = version; step < steps.size(); ++step) c.exec(steps[step]);
        if (version < steps.size()) {
            c.exec("DELETE FROM kv_schema");
            c.exec("INSERT INTO kv_schema (version) VALUES (" + std::to_string(steps.size()) + ")");
        }
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

void PgStore::refreshClock() {
    const auto held = pool_.lend();
    PgConnection& c = held->conn();
    const int64_t before = localMs();
    const int64_t db = c.queryInt("SELECT (EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::bigint");
    const int64_t after = localMs();
    // The database's reading is placed midway between the local ones: before 1000, after 1040 and
    // db 5020 give 5020 - 1020 = 4000.
    offsetMs_.store(db - (before + after) / 2);
}

int64_t PgStore::nowMs() const { return localMs() + offsetMs_.load(); }

} // namespace kvserver
