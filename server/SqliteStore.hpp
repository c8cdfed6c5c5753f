#pragma once
#include "GameStore.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kvserver {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The embedded storage: one SQLite file in WAL mode with a busy time-out, prepared statements and
// bound parameters only. Several server processes may open the same file. The write-ahead log is
// folded back into the file by a thread of its own, so that no request waits for that disk sync.
class SqliteStore final : public GameStore {
public:
    // `path` ":memory:" gives a private in-memory database (tests). Throws StoreError.
    explicit SqliteStore(const std::string& path, int busyTimeoutMs = 5000);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void transaction(const std::function<void()>& body) override;

    std::optional<PlayerRecord> player(const std::string& sId) override;
    void savePlayer(const PlayerRecord& p) override;
    uint64_t playersWithMoreExp(uint64_t exp) override;

    std::optional<GameRecord> game(int64_t id) override;
    int64_t createGame(const GameRecord& g) override;
    void saveGame(const GameRecord& g) override;
    std::optional<GameRecord> openGame(unsigned kind, const std::string& notHost, int64_t seenSinceMs) override;
    std::optional<GameRecord> openGameOf(const std::string& sId) override;
    std::optional<GameRecord> latestGameOf(const std::string& sId) override;
    bool privateCodeInUse(unsigned code, int64_t seenSinceMs) override;

    std::string saveAction(int64_t gameId, const std::string& sender, unsigned nr, const std::string& text) override;
    std::vector<std::string> actionsFrom(int64_t gameId, const std::string& sender, unsigned nr, size_t maxCount,
                                         size_t maxBytes) override;

private:
    class Stmt;
    Stmt statement(const char* sql);
    void exec(const char* sql);
    std::optional<GameRecord> oneGame(Stmt& st);

    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
    std::map<const char*, sqlite3_stmt*> cache_;  // keyed by the statement's literal
    int depth_ = 0;

    void checkpointLoop(std::string path);
    std::thread checkpointer_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

} // namespace kvserver
