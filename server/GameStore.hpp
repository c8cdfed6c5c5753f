#pragma once
// The server's storage: players, games (searches, pairings, rematches, results) and numbered
// actions. Every piece of state lives here, so a restarted server goes on where it stopped.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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

class GameStore {
public:
    virtual ~GameStore() = default;

    // Runs `body` as one transaction, serialised with every other one; a throw rolls it back and
    // propagates.
    virtual void transaction(const std::function<void()>& body) = 0;

    virtual std::optional<PlayerRecord> player(const std::string& sId) = 0;
    virtual void savePlayer(const PlayerRecord& p) = 0;  // insert or replace
    virtual uint64_t playersWithMoreExp(uint64_t exp) = 0;

    virtual std::optional<GameRecord> game(int64_t id) = 0;
    virtual int64_t createGame(const GameRecord& g) = 0;  // returns the new id
    virtual void saveGame(const GameRecord& g) = 0;
    // The oldest open search of `kind` (and private code) whose host is not `notHost` and polled at
    // or after `seenSinceMs`.
    virtual std::optional<GameRecord> openGame(unsigned kind, const std::string& notHost, int64_t seenSinceMs) = 0;
    // The newest open (unpaired, not closed) search hosted by `sId`.
    virtual std::optional<GameRecord> openGameOf(const std::string& sId) = 0;
    // The newest game that `sId` plays in (host or guest), paired or not.
    virtual std::optional<GameRecord> latestGameOf(const std::string& sId) = 0;
    virtual bool privateCodeInUse(unsigned code, int64_t seenSinceMs) = 0;

    // Stores the action once per (game, sender, number); returns the text stored under that key,
    // which differs from `text` when another text came first.
    virtual std::string saveAction(int64_t gameId, const std::string& sender, unsigned nr, const std::string& text) = 0;
    // The run of consecutive actions of `sender` from number `nr` on, at most `maxCount` of them and
    // about `maxBytes` of text.
    virtual std::vector<std::string> actionsFrom(int64_t gameId, const std::string& sender, unsigned nr,
                                                 size_t maxCount, size_t maxBytes) = 0;
};

} // namespace kvserver
