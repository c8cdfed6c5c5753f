#include "WalCheckpointer.hpp"

#include "SqliteConnection.hpp"

#include <sqlite3.h>

#include <filesystem>

namespace kvserver {

namespace {

// A truncation waits this long at most for the writer and for readers of older states (writers
// wait meanwhile); when they take longer, the next tick tries again.
constexpr int kTruncateWaitMs = 100;
// An incomplete fold this many ticks in a row is worth a line in the log.
constexpr int kIncompleteTicksToReport = 50;

int64_t fileSize(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

} // namespace

WalCheckpointer::WalCheckpointer(const std::string& path, int64_t boundBytes, std::function<void(const std::string&)> log)
    : db_(std::make_unique<SqliteConnection>(path, false, kTruncateWaitMs)), bound_(boundBytes), log_(std::move(log)) {
    // a read opens the log for this connection
    db_->queryInt("SELECT COUNT(*) FROM sqlite_master");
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
    // near the bound (at three quarters, which leaves room for what a tick adds under load), or
    // idle (no frame added since the last tick) with everything folded: the log starts again from
    // nothing; writers wait for this meanwhile, readers do not
    const bool idle = complete && log > 0 && log == previousLog_;
    const bool full = size > bound_ / 4 * 3;
    bool truncated = false;
    if (full || idle) {
        int tLog = -1, tFolded = -1;
        const int trc =
            sqlite3_wal_checkpoint_v2(db_->handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, &tLog, &tFolded);
        truncated = trc == SQLITE_OK;
        if (truncated) {
            log = tLog;
            folded = tFolded;
            size = fileSize(walPath_);
        } else if (full) {
            note("write-ahead log of " + std::to_string(size >> 20) + " MiB could not be truncated: " +
                 sqlite3_errmsg(db_->handle()));
        }
    }
    previousLog_ = log;
    incompleteTicks_ = (complete || truncated) ? 0 : incompleteTicks_ + 1;
    if (incompleteTicks_ == kIncompleteTicksToReport)
        note("write-ahead log not folded back for " + std::to_string(kIncompleteTicksToReport) + " checkpoints (" +
             std::to_string(folded) + " of " + std::to_string(log) + " frames): a reader holds it");

    std::lock_guard lock(mutex_);
    counts_.logFrames = log;
    counts_.foldedFrames = folded;
    counts_.walBytes = size;
    ++counts_.checkpoints;
    if (truncated) ++counts_.truncations;
    if (!complete && !truncated) ++counts_.incomplete;
}

WalCheckpointer::Counts WalCheckpointer::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

} // namespace kvserver
