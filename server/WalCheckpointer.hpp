#pragma once
// Keeps SQLite's write-ahead log bounded: on a connection of its own that has read the database
// (a connection that never did cannot checkpoint), it folds the log back into the file at every
// tick, checks how much of it was folded, and truncates the log when it has grown to three
// quarters of its bound (so that it stays below the bound) or when writing has paused with
// everything folded.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kvserver {

class SqliteConnection;

class WalCheckpointer {
public:
    struct Counts {
        int logFrames = 0;           // frames in the log at the last checkpoint
        int foldedFrames = 0;        // of them folded back into the file
        int64_t walBytes = 0;        // size of the -wal file after the last tick
        uint64_t checkpoints = 0, truncations = 0, incomplete = 0;
    };

    WalCheckpointer(const std::string& path, int64_t boundBytes, std::function<void(const std::string&)> log);
    ~WalCheckpointer();

    void tick();
    Counts counts() const;
    std::string walPath() const { return walPath_; }

private:
    void note(const std::string& line) const {
        if (log_) log_(line);
    }

    std::unique_ptr<SqliteConnection> db_;
    std::string walPath_;
    int64_t bound_;
    std::function<void(const std::string&)> log_;
    std::mutex tickMutex_;  // one tick at a time on the connection
    mutable std::mutex mutex_;
    Counts counts_;
    int previousLog_ = -1;
    int incompleteTicks_ = 0;
};

} // namespace kvserver
