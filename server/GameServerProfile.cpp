// Identity, profile, credit and notification operations.
#include "GameServer.hpp"

#include "core/CryptoCode.hpp"

#include <algorithm>

namespace kvserver {

using nlohmann::json;

namespace {

constexpr uint64_t kMaxExp = 1'000'000'000'000ULL;
constexpr uint64_t kMaxCredits = 1'000'000'000ULL;

// "c1,c2,c3,c4,name": four colour numbers and a name that may hold ","
bool splitLook(const std::string& look, std::array<unsigned, 4>& colours, std::string& name) {
    size_t pos = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t comma = look.find(',', pos);
        if (comma == std::string::npos) return false;
        const std::string part = look.substr(pos, comma - pos);
        if (!RequestFields::isDecimal(part, 3)) return false;
        colours[k] = static_cast<unsigned>(std::stoul(part));
        pos = comma + 1;
    }
    name = look.substr(pos);
    return name.size() <= 96;
}

} // namespace

nlohmann::json GameServer::getCheckSID(const RequestFields& f, StoreSession& db) {
    uint64_t exp = 0, win = 0, lose = 0, draw = 0;
    if (!parseProgress(f.deciphered("ewld", 128), exp, win, lose, draw))
        throw Refusal(400, "malformed progress record ewld");
    const std::string sId = f.playerCode("sId", true);
    const std::string appVer = f.text("appVer", 16, 1);
    checkVersion(appVer);
    const std::string os = f.oneOf("os", {"win", "ios", "and"});
    const std::string lng = f.oneOf("lng", {"1", "2"});
    const std::string deviceId = f.text("deviceID", 64);
    f.number("hours", 0, 23);

    const int64_t now = now_();
    PlayerRecord p;
    const bool fresh = sId == "clear";
    if (!fresh) {
        if (auto known = db.playerForUpdate(sId)) p = *known;
        else p.sId = sId;  // a code this server has not seen (its data were lost): taken over as it stands
    }
    if (p.createdMs == 0) p.createdMs = now;
    // the device's own progress is never lowered by the identity check
    p.exp = std::min(std::max(p.exp, exp), kMaxExp);
    p.win = std::max(p.win, win);
    p.lose = std::max(p.lose, lose);
    p.draw = std::max(p.draw, draw);
    p.deviceId = deviceId;
    p.os = os;
    p.lng = lng;
    p.appVer = appVer;
    p.seenMs = now;
    if (fresh) {
        // a code no one holds, also when another process hands out codes at the same moment
        int attempts = 0;
        do {
            if (++attempts > 100) throw Refusal(503, "no free player code");
            p.sId = newPlayerCode();
        } while (!db.createPlayer(p));
    } else {
        db.savePlayer(p);
    }
    return json{{"sId", p.sId},
                {"info", cipher_->encrypt("ok")},
                {"exp", cipher_->encrypt(std::to_string(p.exp))},
                {"v4vc", cipher_->encrypt("0")}};
}

nlohmann::json GameServer::sendGCMDeviceID(const RequestFields& f, StoreSession& db) {
    PlayerRecord p = knownPlayer(db, f.playerCode("sId"));
    p.gcmId = f.text("gcmID", 4096, 1);
    f.oneOf("os", {"win", "ios", "and"});
    db.savePlayer(p);
    return json::object();
}

nlohmann::json GameServer::getAccountInfo(const RequestFields& f, StoreSession& db) {
    const std::string sId = f.deciphered("sId", 16);
    if (!RequestFields::isPlayerCode(sId)) throw Refusal(400, "field not a player code: sId");
    const auto p = db.player(sId);
    if (!p) throw Refusal(403, "unknown player");
    return json{{"playerName", playerName(*p)},
                {"playerAvatar", ""},
                {"playerWin", p->win},
                {"playerLose", p->lose},
                {"playerDraw", p->draw}};
}

nlohmann::json GameServer::saveDecks(const RequestFields& f, StoreSession& db) {
    PlayerRecord p = knownPlayer(db, f.playerCode("sId"));
    for (int k = 0; k < 3; ++k) {
        const std::string field = "deck" + std::to_string(k);
        const std::string look = f.text(field, 128, 1);
        std::array<unsigned, 4> colours{};
        std::string name;
        if (!splitLook(look, colours, name)) throw Refusal(400, "malformed scarf look " + field);
        p.deck[k] = look;
    }
    db.savePlayer(p);
    return json::object();
}

nlohmann::json GameServer::restoreData(const RequestFields& f, StoreSession& db) {
    checkProgress(f, "ewld");
    f.playerCode("sIdActive", true);
    f.oneOf("os", {"win", "ios", "and"});
    f.text("gcmID", 4096);
    // whatever the keyboard typed between the "##" marks: a malformed code finds no one
    const std::string code = f.text("sId", FormLimits{}.maxValue);
    if (!RequestFields::isPlayerCode(code)) return json{{"info", "error"}};

    // Guesses are limited per client address, in the database so that every process counts
    // them: past the allowance the answer is "error", without a look-up. A found code costs
    // nothing; a lookup that finds no one is counted in a writing transaction.
    const std::string& address = f.clientAddress();
    const int64_t now = now_();
    std::optional<PlayerRecord> p;
    if (db.access() == Access::Read) {
        if (db.restoreFailures(address, now, rules_.restoreWindowMs) >= rules_.restoreFailuresAllowed)
            return json{{"info", "error"}};
        p = db.player(code);
        if (!p) throw WriteNeeded{};
    } else {
        const uint64_t failures = db.chargeRestoreFailure(address, now, rules_.restoreWindowMs);
        if (failures > rules_.restoreFailuresAllowed) return json{{"info", "error"}};
        p = db.player(code);
        if (p) db.refundRestoreFailure(address);
    }
    if (!p) return json{{"info", "noplayer"}};

    json r{{"info", "ok"},          {"sId", p->sId},   {"notifyType", p->notifyType}, {"exp", p->exp},
           {"win", p->win},         {"lose", p->lose}, {"draw", p->draw},             {"lastPlace", p->lastPlace},
           {"v4vc", p->v4vc}};
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        std::array<unsigned, 4> colours{1, 1, 1, 1};
        std::string name;
        r["id" + n] = 0;  // decks have no server id of their own here
        if (splitLook(p->deck[k], colours, name)) r["name" + n] = name;  // no look sent: the device keeps its name
        else colours = {1, 1, 1, 1};
        for (int c = 0; c < 4; ++c) r["color" + std::to_string(c + 1) + n] = colours[c];
        // card lists never reach the server: without cardsN the device keeps its own
    }
    return r;
}

nlohmann::json GameServer::saveV4VC(const RequestFields& f, StoreSession& db) {
    PlayerRecord p = knownPlayer(db, f.playerCode("sId"));
    p.v4vc = f.number("amount", 0, kMaxCredits);
    db.savePlayer(p);
    return json::object();
}

nlohmann::json GameServer::sendNotifySetting(const RequestFields& f, StoreSession& db) {
    PlayerRecord p = knownPlayer(db, f.playerCode("sId"));
    p.notifyType = static_cast<unsigned>(f.number("notifyType", 1, 9));
    p.notifyLeagueType = static_cast<unsigned>(f.number("notifyLeagueType", 1, 9));
    db.savePlayer(p);
    return json::object();
}

} // namespace kvserver
