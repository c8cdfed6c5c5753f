#pragma once
// Keeps SQLite's write-ahead log bounded: on a connection of its own that has read the database
// (a connection that never did cannot checkpoint), it folds the log back into the file at every
// tick and checks how much of it was folded. When writing has paused with everything folded, the
// log is truncated. Under steady writing the log is never all folded at once, so it would not
// start again by itself: once it holds a quarter of its bound, a second fold leaves only the last
// few frames, and the log is started again from its beginning (its file kept, which is cheaper
// than cutting it) while this process's writers are held off through their own lock, for which
// they queue rather than sleep in SQLite's busy wait.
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
        uint64_t checkpoints = 0, truncations = 0, restarts = 0, incomplete = 0;
    };

    // `writers`: the lock this process's writing transactions hold (none: only SQLite's own).
    WalCheckpointer(const std::string& path, int64_t boundBytes, std::function<void(const std::string&)> log,
                    std::mutex* writers = nullptr);
    ~WalCheckpointer();

    void tick();
    Counts counts() const;
    std::string walPath() const { return walPath_; }

private:
    void note(const std::string& line) const {
        if (log_) log_(line);
    }

    // A checkpoint of `mode` (RESTART or TRUNCATE) with this process's writers held off.
    bool startAgain(int mode, int& log, int& folded);

    std::unique_ptr<SqliteConnection> db_;
    std::mutex* writers_;
    std::string walPath_;
    int64_t bound_;
    std::function<void(const std::string&)> log_;
    std::mutex tickMutex_;  // one tick at a time on the connection
    mutable std::mutex mutex_;
    Counts counts_;
    int64_t dataVersion_ = 0;  // as the last tick found it
    int incompleteTicks_ = 0;
};

} // namespace kvserver
