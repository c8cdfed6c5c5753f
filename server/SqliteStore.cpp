#include "SqliteStore.hpp"

#include "SqliteConnection.hpp"
#include "SqlSchema.hpp"
#include "Ticker.hpp"

#include <chrono>
#include <thread>

namespace kvserver {

namespace {

constexpr int kPageBytes = 4096;
constexpr auto kCheckpointPeriod = std::chrono::milliseconds(200);

} // namespace

class SqliteStore::WriterLease final : public Lease {
public:
    WriterLease(std::mutex& m, SqliteConnection& c) : lock_(m), c_(c) {}
    SqlConnection& connection() override { return c_; }

private:
    std::unique_lock<std::mutex> lock_;
    SqliteConnection& c_;
};

SqliteStore::SqliteStore(const std::string& path, StoreOptions options)
    : SqlStore(std::move(options)),
      path_(path),
      inMemory_(path == ":memory:"),
      readers_(options_.maxConnections, [this] { return openConnection(false, false); }) {
    writer_ = openConnection(true, true);
    migrate();
    commits_ = std::make_unique<GroupCommit>(*writer_, writerMutex_, seen_);
    if (inMemory_) {
        if (options_.background)
            flushTicker_ = std::make_unique<Ticker>(std::chrono::milliseconds(options_.seenFlushMs),
                                                    [this] { flushSeenInBackground(); });
        return;
    }
    checkpointer_ = std::make_unique<WalCheckpointer>(path_, options_.walBoundBytes, options_.log, &writerMutex_);
    if (options_.background) {
        // an existing log, however big, is folded back at once
        checkpointer_->tick();
        checkpointTicker_ = std::make_unique<Ticker>(kCheckpointPeriod, [this] { checkpointer_->tick(); });
        flushTicker_ = std::make_unique<Ticker>(std::chrono::milliseconds(options_.seenFlushMs),
                                                [this] { flushSeenInBackground(); });
    }
}

SqliteStore::~SqliteStore() {
    flushTicker_.reset();
    checkpointTicker_.reset();
    try {
        flushSeen();
    } catch (const std::exception& e) {
        log(std::string("liveness lost at close: ") + e.what());
    }
    checkpointer_.reset();
}

std::unique_ptr<SqliteConnection> SqliteStore::openConnection(bool writer, bool create) const {
    auto c = std::make_unique<SqliteConnection>(path_, create, options_.busyTimeoutMs);
    if (writer) {
        if (!inMemory_) {
            // SQLite does not wait for the lock that turns a new file to WAL (another process may
            // be doing it): tried again within the busy time-out
            for (int waitedMs = 0;; waitedMs += 10) {
                try {
                    c->exec("PRAGMA journal_mode=WAL");
                    break;
                } catch (const StoreError&) {
                    if (waitedMs >= options_.busyTimeoutMs) throw;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            // The checkpointer folds the log back; SQLite's own checkpoint after a commit stays as
            // the fallback at the bound, and a log that starts again after it grew past the bound
            // is cut back to it.
            const int64_t boundPages = std::max<int64_t>(options_.walBoundBytes / kPageBytes, 1);
            c->exec("PRAGMA wal_autocheckpoint=" + std::to_string(boundPages));
            c->exec("PRAGMA journal_size_limit=" + std::to_string(options_.walBoundBytes));
        }
        // WAL with NORMAL: a killed process loses no committed transaction
        c->exec("PRAGMA synchronous=NORMAL");
    } else {
        c->exec("PRAGMA query_only=1");
    }
    return c;
}

void SqliteStore::migrate() {
    writer_->begin(Access::Write);
    try {
        // the schema's version is the file's user_version
        const auto steps = schemaSteps(SqlDialect::Sqlite);
        const auto version = static_cast<size_t>(writer_->queryInt("PRAGMA user_version"));
        for (size_t step = version; step < steps.size(); ++step) writer_->exec(steps[step]);
        if (version < steps.size()) writer_->exec("PRAGMA user_version=" + std::to_string(steps.size()));
        writer_->commit();
    } catch (...) {
        writer_->rollback();
        throw;
    }
}

void SqliteStore::run(Access access, const std::function<void(SqlSession&)>& body) {
    // reads on the pool; writes (and every transaction of an in-memory database) on the writer
    if (access == Access::Read && !inMemory_) SqlStore::run(access, body);
    else commits_->run(access, body);
}

std::unique_ptr<SqlStore::Lease> SqliteStore::lease(Access access) {
    if (access != Access::Read || inMemory_) return std::make_unique<WriterLease>(writerMutex_, *writer_);
    return readers_.lend();
}

int64_t SqliteStore::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

WalCheckpointer::Counts SqliteStore::walCounts() const {
    return checkpointer_ ? checkpointer_->counts() : WalCheckpointer::Counts{};
}

void SqliteStore::checkpointNow() {
    if (checkpointer_) checkpointer_->tick();
}

} // namespace kvserver
