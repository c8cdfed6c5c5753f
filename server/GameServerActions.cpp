// Numbered turn actions and the duel's connection notices.
#include "GameServer.hpp"

#include "core/CryptoCode.hpp"

#include <algorithm>

namespace kvserver {

using nlohmann::json;

namespace {

constexpr uint64_t kMaxActionNr = 9999;
constexpr size_t kMaxActionBytes = 1024;

} // namespace

nlohmann::json GameServer::saveAction(const RequestFields& f, StoreSession& db) {
    const auto nr = static_cast<unsigned>(f.number("nr", 1, kMaxActionNr));
    const std::string sId = f.playerCode("sId");
    const auto gameId = static_cast<int64_t>(f.number("gameId", 1, INT64_MAX));
    const std::string text = f.text("userData", kMaxActionBytes, 1);
    // "#" joins actions in a poll reply and "=" ends the number of a kept action
    if (text.find_first_of("#=") != std::string::npos) throw Refusal(400, "action holds a separator");
    if (f.deciphered("confirmData", kMaxActionBytes + 24) != text + std::to_string(gameId))
        throw Refusal(400, "confirmData does not match the action");

    // the players of a paired game never change: known, they need no read
    auto pair = pairs_.find(gameId);
    if (!pair) {
        pairs_.remember(playersGame(db, gameId, sId, false));
        pair = pairs_.find(gameId);
    }
    if (!pair || (sId != pair->host && sId != pair->guest)) throw Refusal(403, "not a game of this player");
    // A number that holds another text already keeps it, and the echo says so: the sender
    // confirms nothing by it and sends the action again later.
    const std::string stored = db.saveAction(gameId, sId, nr, text);
    db.noteGameSeen(gameId, sId == pair->host, now_());
    return json{{"nr", nr}, {"action", stored}};
}

nlohmann::json GameServer::checkActions(const RequestFields& f, StoreSession& db) {
    const auto nr = static_cast<unsigned>(f.number("nr", 1, kMaxActionNr));
    const std::string sId = f.playerCode("sId");
    f.text("status", 16);
    const auto gameId = static_cast<int64_t>(f.number("gameId", 1, INT64_MAX));
    f.oneOf("isLeague", {"1", "2"});
    if (f.deciphered("confirmData", 64) != std::to_string(nr) + sId + std::to_string(gameId))
        throw Refusal(400, "confirmData does not match the poll");

    // the game and the opponent's run, read together
    std::vector<std::string> actions;
    auto found = db.gameWithRun(gameId, sId, nr, rules_.maxActionsPerReply, rules_.maxActionBytesPerReply, actions);
    if (!found || !found->paired() || !found->hasPlayer(sId)) throw Refusal(403, "not a game of this player");
    GameRecord& g = *found;
    const int64_t now = now_();
    const bool host = g.isHost(sId);
    const std::string& enemy = host ? g.guestSid : g.hostSid;
    // before a side's first poll of the duel, its silence counts from the pairing
    const int64_t mySeen = std::max(host ? g.hostSeenMs : g.guestSeenMs, g.pairedMs);
    const int64_t enemySeen = std::max(host ? g.guestSeenMs : g.hostSeenMs, g.pairedMs);
    const bool enemyLeft = host ? g.guestLeft : g.hostLeft;

    // The 65-s rule: a side silent for longer has lost its connection; the first poll that finds
    // it settles that for good, so both devices end the duel the same way.
    bool changed = false;
    if (g.lostSid.empty()) {
        if (now - mySeen > rules_.connectionLostMs) g.lostSid = sId;
        else if (enemyLeft || now - enemySeen > rules_.connectionLostMs) g.lostSid = enemy;
        changed = !g.lostSid.empty();
    }
    std::string info = "ok";
    if (g.lostSid == sId) info = "connectionLost";
    else if (g.lostSid == enemy) info = "enemyConnectionLost";
    else if (now - enemySeen > rules_.connectionProblemMs) info = "enemyConnectionProblem";

    // a poll is a read but for the first one of each side and the finding above
    bool& started = host ? g.hostStarted : g.guestStarted;
    changed = changed || !started;
    started = true;
    if (changed) db.saveGame(g);
    db.noteGameSeen(gameId, host, now);

    std::string joined;
    for (const auto& a : actions) {
        if (!joined.empty()) joined.push_back('#');
        joined += a;
    }
    return json{{"info", info}, {"firstEnemyActionNr", actions.empty() ? 0u : nr}, {"enemyActions", joined}};
}

} // namespace kvserver
