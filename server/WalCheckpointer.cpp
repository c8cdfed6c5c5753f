#include "WalCheckpointer.hpp"

#include "SqliteConnection.hpp"

#include <sqlite3.h>

#include <filesystem>

namespace kvserver {

namespace {

// Starting the log again waits this long at most for other processes' writers and for readers of
// older states (this process's writers wait meanwhile); when they take longer, the next tick tries
// again. A reader is done within a millisecond unless its thread was put off the processor; on
// processors shared with other busy programs that takes tens of milliseconds, and a shorter wait
// then let the log grow past its bound.
constexpr int kTruncateWaitMs = 100;
// A frame of the log: a page and its header.
constexpr int64_t kFrameBytes = 4096 + 24;
// An incomplete fold this many ticks in a row is worth a line in the log.
constexpr int kIncompleteTicksToReport = 50;

int64_t fileSize(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

} // namespace

WalCheckpointer::WalCheckpointer(const std::string& path, int64_t boundBytes, std::function<void(const std::string&)> log,
                                 std::mutex* writers)
    : db_(std::make_unique<SqliteConnection>(path, false, kTruncateWaitMs)), writers_(writers), bound_(boundBytes),
      log_(std::move(log)) {
    // a read opens the log for this connection
    db_->queryInt("SELECT COUNT(*) FROM sqlite_master");
    dataVersion_ = db_->queryInt("PRAGMA data_version");
    const char* file = sqlite3_db_filename(db_->handle(), "main");
    walPath_ = std::string(file ? file : path.c_str()) + "-wal";
}

WalCheckpointer::~WalCheckpointer() = default;

void WalCheckpointer::tick() {
    std::lock_guard ticking(tickMutex_);
    int log = -1, folded = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db_->handle(), "main", SQLITE_CHECKPOINT_PASSIVE, &log, &folded);
    int64_t size = fileSize(walPath_);
    const bool complete = rc == SQLITE_OK && log >= 0 && folded == log;
    // Idle (nothing written since the last tick) with everything folded: the log is truncated.
    // Written up to a quarter of the bound (which leaves room for what is written while folds and
    // fsyncs are slow on a busy machine): it starts again from its beginning, its file kept, since
    // cutting a file of tens of MiB takes the file system tens of milliseconds, which writers
    // would wait for.
    // (another connection's commit changes the data version; a log that starts again by itself
    // may hold as many frames as at the last tick)
    const int64_t version = db_->queryInt("PRAGMA data_version");
    const bool idle = complete && log > 0 && version == dataVersion_;
    dataVersion_ = version;
    // (a fold that found SQLite's own checkpoint after a commit under way, past the bound, counts
    // none: the file tells then)
    const int64_t logBytes = log >= 0 ? static_cast<int64_t>(log) * kFrameBytes : rc == SQLITE_BUSY ? size : 0;
    const bool full = logBytes > bound_ / 4;
    bool truncated = false, restarted = false;
    if (idle || full) {
        int sLog = -1, sFolded = -1;
        // what was written during the first fold is folded too, before writers are held off
        if (!idle) sqlite3_wal_checkpoint_v2(db_->handle(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        const bool done = startAgain(idle ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_RESTART, sLog, sFolded);
        if (done) {
            (idle ? truncated : restarted) = true;
            log = sLog;
            folded = sFolded;
            size = fileSize(walPath_);
        } else if (full) {
            note("write-ahead log of " + std::to_string(logBytes >> 20) +
                 " MiB could not be started again: " + sqlite3_errmsg(db_->handle()));
        }
    }
    incompleteTicks_ = (complete || truncated || restarted) ? 0 : incompleteTicks_ + 1;
    if (incompleteTicks_ == kIncompleteTicksToReport)
        note("write-ahead log not folded back for " + std::to_string(kIncompleteTicksToReport) + " checkpoints (" +
             std::to_string(folded) + " of " + std::to_string(log) + " frames): a reader holds it");

    std::lock_guard lock(mutex_);
    counts_.logFrames = log;
    counts_.foldedFrames = folded;
    counts_.walBytes = size;
    ++counts_.checkpoints;
    if (truncated) ++counts_.truncations;
    if (restarted) ++counts_.restarts;
    if (!complete && !truncated && !restarted) ++counts_.incomplete;
}

bool WalCheckpointer::startAgain(int mode, int& log, int& folded) {
    std::unique_lock<std::mutex> writing;
    if (writers_) writing = std::unique_lock(*writers_);
    return sqlite3_wal_checkpoint_v2(db_->handle(), "main", mode, &log, &folded) == SQLITE_OK;
}

WalCheckpointer::Counts WalCheckpointer::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

} // namespace kvserver
