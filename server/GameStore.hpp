#pragma once
// The server's storage: players, games (searches, pairings, rematches, results), numbered actions
// and the failed restores per client address. Every piece of state lives here, so a restarted
// server goes on where it stopped, and several server processes may share one database.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

namespace kvserver {

struct PlayerRecord {
    std::string sId;  // six-character player code
    std::string deviceId, os, lng, appVer, gcmId;
    uint64_t exp = 0, win = 0, lose = 0, draw = 0, v4vc = 0, lastPlace = 0;
    unsigned notifyType = 2, notifyLeagueType = 2;
    std::string deck[3];  // scarf looks "c1,c2,c3,c4,name"; empty when never sent
    int64_t createdMs = 0, seenMs = 0;
};

// One duel seat pair. A game with no guest is an open search of its host.
struct GameRecord {
    int64_t id = 0;
    unsigned kind = 0;  // 0 quick, 33/66/99 league, 1000-9999 private code
    std::string hostSid, guestSid, firstSid;  // firstSid: the side that gets myTurn "true"
    int64_t createdMs = 0, pairedMs = 0;
    int64_t hostSeenMs = 0, guestSeenMs = 0;  // last poll of each side (search or duel)
    bool hostStarted = false, guestStarted = false;  // the side has polled for actions
    bool hostLeft = false, guestLeft = false;        // cancelled or refused after pairing
    std::string lostSid;                              // the side whose connection was declared lost
    std::string hostResult, guestResult;              // "win", "lose", "draw", "error"; empty until sent
    uint64_t hostPlace = 0, guestPlace = 0;
    int64_t hostAskMs = 0, guestAskMs = 0;  // latest rematch ask of each side
    bool hostRefused = false, guestRefused = false;
    int64_t rematchId = 0;  // the game that the accepted rematch created
    int64_t notifyMs = 0;   // latest request to tell others that this host waits
    bool closed = false;    // an open search that was cancelled or expired

    bool paired() const { return !guestSid.empty(); }
    bool isHost(const std::string& sid) const { return sid == hostSid; }
    bool hasPlayer(const std::string& sid) const { return sid == hostSid || (paired() && sid == guestSid); }
};

struct StoreError : std::runtime_error {
    explicit StoreError(const std::string& what, bool retry = false) : std::runtime_error(what), retryable(retry) {}
    bool retryable;  // a conflict with another transaction: running the same work again may succeed
};

// Thrown by a write in a reading transaction. Not a std::exception, so that no generic handler
// takes it for a fault: the work is run again as a writing transaction.
struct WriteNeeded {};

enum class Access {
    Read,         // sees one consistent state and never waits for a writer; a write throws WriteNeeded
    Write,        // one writer at a time per row it locks (SQLite: per database)
    SingleWrite,  // one write statement and no lock before it: that statement is the transaction
};

// The reads and writes of one transaction. The "ForUpdate" reads lock what they return until the
// transaction ends when it writes (other processes' writers of those rows wait), so that what is
// decided from them still holds at the commit; plain reads lock nothing. A writing transaction
// locks its own player's row first and games in ascending id order, which keeps them free of
// deadlocks.
class StoreSession {
public:
    virtual ~StoreSession() = default;
    virtual Access access() const = 0;

    virtual std::optional<PlayerRecord> player(const std::string& sId) = 0;
    virtual std::optional<PlayerRecord> playerForUpdate(const std::string& sId) = 0;
    // Inserts a new player; false (and nothing stored) when the code is taken.
    virtual bool createPlayer(const PlayerRecord& p) = 0;
    virtual void savePlayer(const PlayerRecord& p) = 0;  // insert or replace; seenMs never goes back
    virtual uint64_t playersWithMoreExp(uint64_t exp) = 0;

    virtual std::optional<GameRecord> game(int64_t id) = 0;
    virtual std::optional<GameRecord> gameForUpdate(int64_t id) = 0;
    virtual int64_t createGame(const GameRecord& g) = 0;  // returns the new id
    virtual void saveGame(const GameRecord& g) = 0;       // the seen times never go back
    // The oldest open search of `kind` (and private code) whose host is not `notHost` and polled at
    // or after `seenSinceMs`, to be joined: a writing transaction skips searches that another one
    // holds at that moment.
    virtual std::optional<GameRecord> openGameToJoin(unsigned kind, const std::string& notHost,
                                                     int64_t seenSinceMs) = 0;
    // The newest open (unpaired, not closed) search hosted by `sId`; locked in a writing transaction.
    virtual std::optional<GameRecord> openGameOf(const std::string& sId) = 0;
    // The newest game that `sId` plays in (host or guest), paired or not; locked in a writing transaction.
    virtual std::optional<GameRecord> latestGameOf(const std::string& sId) = 0;
    virtual bool privateCodeInUse(unsigned code, int64_t seenSinceMs) = 0;
    // Serialises the choice of private game codes among writing transactions of every process.
    virtual void lockPrivateCodes() = 0;

    // Stores the action once per (game, sender, number); returns the text stored under that key,
    // which differs from `text` when another text came first.
    virtual std::string saveAction(int64_t gameId, const std::string& sender, unsigned nr, const std::string& text) = 0;
    // The run of consecutive actions of `sender` from number `nr` on, at most `maxCount` of them and
    // about `maxBytes` of text.
    virtual std::vector<std::string> actionsFrom(int64_t gameId, const std::string& sender, unsigned nr,
                                                 size_t maxCount, size_t maxBytes) = 0;
    // A poll's view: the game (locked in a writing transaction) and, in `run`, the run of actions
    // of its other player than `poller` as actionsFrom gives it; a reading transaction reads both
    // in one statement.
    virtual std::optional<GameRecord> gameWithRun(int64_t gameId, const std::string& poller, unsigned nr,
                                                  size_t maxCount, size_t maxBytes, std::vector<std::string>& run) = 0;

    // Liveness: kept in memory and written to the database within a second (not a write of this
    // transaction, so a reading one may note it too). Dropped when the transaction fails.
    virtual void noteGameSeen(int64_t gameId, bool host, int64_t ms) = 0;
    virtual void notePlayerSeen(const std::string& sId, int64_t ms) = 0;

    // Failed restores of a client address in its current window (a window starts at its first
    // failure and lasts `windowMs`).
    virtual uint64_t restoreFailures(const std::string& address, int64_t nowMs, int64_t windowMs) = 0;
    // Counts one more failure and returns the count in the window, this one included.
    virtual uint64_t chargeRestoreFailure(const std::string& address, int64_t nowMs, int64_t windowMs) = 0;
    // Takes back the failure just charged (the restore succeeded after all).
    virtual void refundRestoreFailure(const std::string& address) = 0;
};

struct StoreOptions {
    // Background work (liveness flush, and for SQLite the write-ahead log's checkpoints). Off for
    // tests that drive flushSeen() themselves.
    bool background = true;
    int seenFlushMs = 500;                           // how often buffered liveness is written
    int busyTimeoutMs = 5000;                        // SQLite: wait for another process's writer
    int64_t walBoundBytes = 64LL * 1024 * 1024;      // SQLite: the -wal is truncated past this
    int maxConnections = 32;                         // PostgreSQL: the pool's size
    std::function<void(const std::string&)> log;     // problems worth a line in the server's log
};

class GameStore {
public:
    virtual ~GameStore() = default;

    // `spec` is a file path (":memory:" for a private database) or a "postgresql://" address.
    // Throws StoreError.
    static std::unique_ptr<GameStore> open(const std::string& spec, StoreOptions options = {});
    static bool isPostgresAddress(const std::string& spec);

    // Runs `body` as one transaction: its changes are all stored, or none when it throws (the
    // exception propagates). A conflict with another process's transaction runs `body` again.
    virtual void transaction(Access access, const std::function<void(StoreSession&)>& body) = 0;
    // Runs `body` as a reading transaction, and again as a writing one when it needs to write.
    void readThenWrite(const std::function<void(StoreSession&)>& body);

    template <class F>
    auto read(F&& f) {
        return run(Access::Read, std::forward<F>(f));
    }
    template <class F>
    auto write(F&& f) {
        return run(Access::Write, std::forward<F>(f));
    }

    // Writes the buffered liveness now, in short transactions of a part of it each.
    virtual void flushSeen() = 0;
    // Wall-clock milliseconds of the clock that every process on this database shares.
    virtual int64_t nowMs() const = 0;

private:
    template <class F>
    auto run(Access a, F&& f) {
        using R = decltype(f(std::declval<StoreSession&>()));
        if constexpr (std::is_void_v<R>) {
            transaction(a, [&](StoreSession& s) { f(s); });
        } else {
            std::optional<R> out;
            transaction(a, [&](StoreSession& s) { out.emplace(f(s)); });
            return std::move(*out);
        }
    }
};

} // namespace kvserver
