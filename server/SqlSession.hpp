/*
 * Runs the store's player and game operations on a borrowed connection whose transaction the
 * caller begins and ends. SqlStore::run builds a fresh session for each attempt, passes it to the
 * body, commits, and only then hands noted() to the seen buffer. Liveness noted in an attempt that
 * is rolled back therefore disappears with its session.
 */
#pragma once
// The store's reads and writes in SQL, shared by both backends: one transaction's session on one
// connection. Writes in a reading session throw WriteNeeded; liveness goes to the seen buffer
// when the transaction commits.
#include "GameStore.hpp"
#include "SeenBuffer.hpp"
#include "SqlConnection.hpp"

namespace kvserver {

class SqlSession final : public StoreSession {
public:
    // Keeps references to the connection and the buffer, so both must outlive the session. No
    // transaction starts here: SqlStore::run calls begin on the connection after building the
    // session.
    SqlSession(SqlConnection& c, Access access, const SeenBuffer& seen) : c_(c), access_(access), seen_(seen) {}

    Access access() const override { return access_; }

    std::optional<PlayerRecord> player(const std::string& sId) override;
    std::optional<PlayerRecord> playerForUpdate(const std::string& sId) override;
    bool createPlayer(const PlayerRecord& p) override;
    void savePlayer(const PlayerRecord& p) override;
    uint64_t playersWithMoreExp(uint64_t exp) override;

    std::optional<GameRecord> game(int64_t id) override;
    std::optional<GameRecord> gameForUpdate(int64_t id) override;
    int64_t createGame(const GameRecord& g) override;
    void saveGame(const GameRecord& g) override;
    std::optional<GameRecord> openGameToJoin(unsigned kind, const std::string& notHost, int64_t seenSinceMs) override;
    std::optional<GameRecord> openGameOf(const std::string& sId) override;
    std::optional<GameRecord> latestGameOf(const std::string& sId) override;
    bool privateCodeInUse(unsigned code, int64_t seenSinceMs) override;
    void lockPrivateCodes() override;

    std::string saveAction(int64_t gameId, const std::string& sender, unsigned nr, const std::string& text) override;
    std::vector<std::string> actionsFrom(int64_t gameId, const std::string& sender, unsigned nr, size_t maxCount,
                                         size_t maxBytes) override;
    std::optional<GameRecord> gameWithRun(int64_t gameId, const std::string& poller, unsigned nr, size_t maxCount,
                                          size_t maxBytes, std::vector<std::string>& run) override;

    // Noting a mark changes only noted_ and runs no SQL, so a reading session can do it without
    // needing the write lock.
    void noteGameSeen(int64_t gameId, bool host, int64_t ms) override { noted_.noteGame(gameId, host, ms); }
    void notePlayerSeen(const std::string& sId, int64_t ms) override { noted_.notePlayer(sId, ms); }

    uint64_t restoreFailures(const std::string& address, int64_t nowMs, int64_t windowMs) override;
    uint64_t chargeRestoreFailure(const std::string& address, int64_t nowMs, int64_t windowMs) override;
    void refundRestoreFailure(const std::string& address) override;

    // The liveness this transaction noted, for the buffer once it has committed.
    const SeenMarks& noted() const { return noted_; }
    // Writes buffered liveness (the flush's own transaction).
    void saveSeen(const SeenMarks& marks);

private:
    void writing();
    std::optional<PlayerRecord> onePlayer(const SqlStatement& st, const std::string& sId);
    // The parameters hold views of text, not copies, so the strings behind them must live until
    // the call returns.
    std::optional<GameRecord> oneGame(const SqlStatement& st, std::initializer_list<SqlParam> params);
    // True for Access::Write alone; any other access gives false.
    bool locking() const { return access_ == Access::Write; }

    SqlConnection& c_;
    Access access_;
    // Const, because marks must not reach the buffer before the commit; SqlStore::run adds them
    // afterwards.
    const SeenBuffer& seen_;
    SeenMarks noted_;
    int writes_ = 0;
};

} // namespace kvserver
