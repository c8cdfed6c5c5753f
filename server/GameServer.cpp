/*
 * Takes one operation request from script name to finished reply and supplies the steps the
 * handlers share. The name selects a table entry, the form is parsed, and the handler runs inside
 * a store transaction of the kind that entry names; token and control number are added afterwards.
 * Handlers stop a request by throwing Refusal, which becomes an error reply here. The bootstrap
 * request takes a branch of its own without the store. Threads share one random generator, so a
 * draw from it must hold rngMutex_.
 */
#include "GameServer.hpp"

#include "core/CryptoCode.hpp"

#include <array>
#include <utility>

namespace kvserver {

using nlohmann::json;

namespace {

constexpr uint64_t kMaxControlNr = 9'999'999'999'999'999ULL;

Reply refusal(int status, const std::string& op, const std::string& why) {
    Reply r;
    r.status = status;
    r.body = json{{"error", why}}.dump();
    r.refused = op + ": " + why;
    return r;
}

// A missing type passes as a form. Otherwise the name must match in any letter case and be
// followed by nothing or ";", so "...urlencoded;charset=utf-8" passes and "...urlencoded2" does
// not.
bool isFormType(std::string_view contentType) {
    if (contentType.empty()) return true;
    constexpr std::string_view form = "application/x-www-form-urlencoded";
    if (contentType.size() < form.size()) return false;
    for (size_t i = 0; i < form.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(contentType[i])) != form[i]) return false;
    return contentType.size() == form.size() || contentType[form.size()] == ';';
}

} // namespace

// Walks eight comma-separated parts, names and numbers in turn: "exp,120,win,3,lose,1,draw,0"
// gives 120, 3, 1 and 0. Numbers ahead of a bad part are already written when it returns false, so
// use the outputs only after true.
bool parseProgress(const std::string& text, uint64_t& exp, uint64_t& win, uint64_t& lose, uint64_t& draw) {
    static constexpr std::array<const char*, 4> kNames{"exp", "win", "lose", "draw"};
    std::array<uint64_t*, 4> out{&exp, &win, &lose, &draw};
    size_t pos = 0;
    for (size_t k = 0; k < 8; ++k) {
        const size_t comma = text.find(',', pos);
        // The comma must be absent at the eighth part and present before it, which rejects both
        // short and overlong records.
        if ((comma == std::string::npos) != (k == 7)) return false;
        const std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (k % 2 == 0) {
            if (part != kNames[k / 2]) return false;
        } else {
            if (!RequestFields::isDecimal(part, 12)) return false;
            *out[k / 2] = std::stoull(part);
        }
        pos = comma + 1;
    }
    return true;
}

GameServer::GameServer(GameStore& store, std::shared_ptr<const CryptoCode> cipher, ServerRules rules, Clock nowMs)
    : store_(store), cipher_(std::move(cipher)), rules_(std::move(rules)), now_(std::move(nowMs)) {
    rng_.seed(rules_.seed ? rules_.seed : std::random_device{}());
}

const GameServer::Operation* GameServer::operationFor(std::string_view name) {
    static const Operation kTable[] = {
        {"getCheckSID", &GameServer::getCheckSID, Run::Write},
        {"sendGCMDeviceID", &GameServer::sendGCMDeviceID, Run::Write},
        {"getAccountInfo", &GameServer::getAccountInfo, Run::ReadFirst},
        {"saveDecks", &GameServer::saveDecks, Run::Write},
        {"restoreData", &GameServer::restoreData, Run::ReadFirst},
        {"rematchAsk", &GameServer::rematchAsk, Run::Write},
        {"rematchNo", &GameServer::rematchNo, Run::Write},
        {"endGame", &GameServer::endGame, Run::Write},
        {"saveV4VC", &GameServer::saveV4VC, Run::Write},
        {"sendNotifySetting", &GameServer::sendNotifySetting, Run::Write},
        {"cancelSearch", &GameServer::cancelSearch, Run::Write},
        {"createConnection", &GameServer::createConnection, Run::ReadFirst},
        {"checkActions", &GameServer::checkActions, Run::ReadFirst},
        {"saveAction", &GameServer::saveAction, Run::SingleWrite},
    };
    for (const auto& op : kTable)
        if (op.name == name) return &op;
    return nullptr;
}

Reply GameServer::handle(std::string_view script, std::string_view body, std::string_view contentType,
                         std::string_view clientAddress) {
    constexpr std::string_view ext = ".php";
    if (script.size() <= ext.size() || script.substr(script.size() - ext.size()) != ext)
        return refusal(404, std::string(script.substr(0, 64)), "no such script");
    const std::string name(script.substr(0, script.size() - ext.size()));
    const Operation* op = operationFor(name);
    const bool isBootstrap = script == kBootstrapScript;
    if (!op && !isBootstrap) return refusal(404, name.substr(0, 64), "no such script");
    if (!isFormType(contentType)) return refusal(415, name, "body is not a URL-encoded form");

    FormParser::Fields fields;
    std::string error;
    if (!FormParser::parse(body, fields, error)) return refusal(body.size() > FormLimits{}.maxBody ? 413 : 400, name, error);
    const RequestFields f(fields, *cipher_, clientAddress);
    try {
        // Answered before controlNr is read: the bootstrap request needs none and its reply
        // carries no token.
        if (isBootstrap) {
            Reply r = bootstrap(f);
            return r;
        }
        const uint64_t controlNr = f.number("controlNr", 1, kMaxControlNr);
        json reply;
        // the reply is sent only once the transaction that it tells of has committed
        auto run = [&](StoreSession& db) { reply = (this->*(op->handler))(f, db); };
        // A ReadFirst handler may run twice, first as a read and then as a write; each run assigns
        // reply afresh, so nothing of the first is kept.
        switch (op->run) {
        case Run::ReadFirst: store_.readThenWrite(run); break;
        case Run::SingleWrite: store_.transaction(Access::SingleWrite, run); break;
        case Run::Write: store_.transaction(Access::Write, run); break;
        }
        // A handler that returns an empty object still yields a reply: cancelSearch with number 7
        // gives {"controlNr":7,"token":"cancelSearch"}.
        reply["token"] = name;
        reply["controlNr"] = controlNr;
        Reply r;
        r.body = reply.dump();
        return r;
    } catch (const Refusal& e) {
        return refusal(e.status, name, e.what());
    } catch (const std::exception& e) {
        return refusal(500, name, std::string("server fault: ") + e.what());
    }
}

// Checks the deciphered fields, then sends address, delays and "ok" joined by "||" as one
// encrypted text, not JSON. The content of forConfirm is read and dropped.
Reply GameServer::bootstrap(const RequestFields& f) {
    const std::string os = f.deciphered("os", 8);
    if (os != "win" && os != "ios" && os != "and") throw Refusal(400, "field has an unknown value: os");
    const std::string lng = f.deciphered("lng", 8);
    if (lng != "1" && lng != "2") throw Refusal(400, "field has an unknown value: lng");
    checkVersion(f.deciphered("appVer", 16));
    f.deciphered("forConfirm", 8192);
    Reply r;
    r.contentType = "text/plain; charset=utf-8";
    r.body = cipher_->encrypt(rules_.baseAddress + "||" + rules_.delayList + "||ok");
    return r;
}

// Allows 1 to 16 digits and dots without looking at their order: "1.2.3" passes, "1.2b" is refused
// with 400.
void GameServer::checkVersion(const std::string& v) {
    bool ok = !v.empty() && v.size() <= 16;
    for (char c : v) ok = ok && ((c >= '0' && c <= '9') || c == '.');
    if (!ok) throw Refusal(400, "malformed version number");
}

// --- shared steps ---

PlayerRecord GameServer::knownPlayer(StoreSession& db, const std::string& sId) {
    auto p = db.playerForUpdate(sId);
    if (!p) throw Refusal(403, "unknown player");
    return *p;
}

GameRecord GameServer::playersGame(StoreSession& db, int64_t gameId, const std::string& sId, bool forUpdate) {
    auto g = forUpdate ? db.gameForUpdate(gameId) : db.game(gameId);
    // One answer for a missing, unpaired or foreign game, so the message does not tell which it
    // was. A closed game is not turned away here.
    if (!g || !g->paired() || !g->hasPlayer(sId)) throw Refusal(403, "not a game of this player");
    return *g;
}

std::string GameServer::newPlayerCode() {
    // no 0/O and 1/I, which read alike on screen
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // The alphabet has 32 characters and both bounds are inclusive, so 0 to 31; six draws give
    // 32^6, about 1.07 billion codes. Uniqueness is left to getCheckSID, which draws again when
    // createPlayer returns false.
    std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
    std::lock_guard lock(rngMutex_);
    std::string code;
    for (int i = 0; i < 6; ++i) code.push_back(kAlphabet[pick(rng_)]);
    return code;
}

// Tries up to 200 random codes out of 9000, then gives up with 503 even if a free one remains.
// Call lockPrivateCodes first, or another process could take the same code between this check and
// createGame.
unsigned GameServer::freePrivateCode(StoreSession& db, int64_t now) {
    std::uniform_int_distribution<unsigned> pick(1000, 9999);
    for (int attempt = 0; attempt < 200; ++attempt) {
        unsigned code;
        {
            std::lock_guard lock(rngMutex_);
            code = pick(rng_);
        }
        if (!db.privateCodeInUse(code, now - rules_.hostStaleMs)) return code;
    }
    throw Refusal(503, "no free private game code");
}

bool GameServer::pickFirst() {
    std::lock_guard lock(rngMutex_);
    return std::uniform_int_distribution<int>(0, 1)(rng_) == 1;
}

void GameServer::checkProgress(const RequestFields& f, const std::string& field) {
    uint64_t e, w, l, d;
    if (!parseProgress(f.deciphered(field, 128), e, w, l, d)) throw Refusal(400, "malformed progress record " + field);
}

std::string GameServer::playerName(const PlayerRecord& p) {
    // the name of the first deck look, else none: the player code is the player's secret
    const std::string& look = p.deck[0];
    // Steps past four commas: "3,1,4,2,Ann,B" leaves "Ann,B", with the comma in the name kept.
    // Fewer commas, or nothing after the fourth, give an empty name.
    size_t pos = 0;
    for (int k = 0; k < 4 && pos != std::string::npos; ++k) {
        pos = look.find(',', pos);
        if (pos != std::string::npos) ++pos;
    }
    if (pos != std::string::npos && pos < look.size()) return look.substr(pos);
    return {};
}

} // namespace kvserver
