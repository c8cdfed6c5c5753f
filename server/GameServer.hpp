#pragma once
// The request handlers of the game server: one entry per operation script, each reading its
// fields through RequestFields and answering the JSON object the client expects, in one
// transaction of the store. Knows nothing of HTTP; HttpFront carries requests to it. handle() may
// be called from several threads at once.
#include "GameStore.hpp"
#include "PairCache.hpp"
#include "RequestFields.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

class CryptoCode;

namespace kvserver {

struct Reply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string refused;  // why the request was refused; empty when it was served
};

struct ServerRules {
    std::string baseAddress;                 // the base of the operation scripts, ends with "/"
    std::string delayList = "5#5#5#65#2";    // create, my turn, enemy turn, connection lost, re-save
    int64_t hostStaleMs = 20'000;            // an open search whose host is silent longer is not joined
    int64_t readyRepeatMs = 60'000;          // a paired, unstarted game is answered again within this
    int64_t connectionLostMs = 65'000;       // silence that ends a duel as a lost connection
    int64_t connectionProblemMs = 20'000;    // silence that shows the opponent as unsteady
    int64_t rematchAskFreshMs = 10'000;      // both asks must lie within this of each other
    uint64_t restoreFailuresAllowed = 10;    // failed restores per client address and window
    int64_t restoreWindowMs = 60'000;        // a window starts at its first failed restore
    size_t maxActionsPerReply = 100;
    size_t maxActionBytesPerReply = 32 * 1024;
    uint64_t seed = 0;                       // 0: seeded from the system
};

class GameServer {
public:
    using Clock = std::function<int64_t()>;  // wall-clock milliseconds

    GameServer(GameStore& store, std::shared_ptr<const CryptoCode> cipher, ServerRules rules, Clock nowMs);

    // `script` is the file name of the request path ("getCheckSID.php", "serverData.php");
    // `clientAddress` the sender's address. Called from several threads at once.
    Reply handle(std::string_view script, std::string_view body, std::string_view contentType = {},
                 std::string_view clientAddress = {});

    // Set before serving; the bootstrap reply names it.
    void setBaseAddress(std::string base) { rules_.baseAddress = std::move(base); }

    static constexpr const char* kBootstrapScript = "serverData.php";

private:
    using Handler = nlohmann::json (GameServer::*)(const RequestFields&, StoreSession&);
    enum class Run {
        Write,
        ReadFirst,    // mostly answered from what is stored: tried as a read, as a write when it must
        SingleWrite,  // at most one write statement, after reads that need no lock
    };
    struct Operation {
        std::string_view name;
        Handler handler;
        Run run;
    };
    static const Operation* operationFor(std::string_view name);

    Reply bootstrap(const RequestFields& f);

    // identity and profile
    nlohmann::json getCheckSID(const RequestFields& f, StoreSession& db);
    nlohmann::json sendGCMDeviceID(const RequestFields& f, StoreSession& db);
    nlohmann::json getAccountInfo(const RequestFields& f, StoreSession& db);
    nlohmann::json saveDecks(const RequestFields& f, StoreSession& db);
    nlohmann::json restoreData(const RequestFields& f, StoreSession& db);
    nlohmann::json saveV4VC(const RequestFields& f, StoreSession& db);
    nlohmann::json sendNotifySetting(const RequestFields& f, StoreSession& db);
    // matchmaking, results and rematch
    nlohmann::json createConnection(const RequestFields& f, StoreSession& db);
    nlohmann::json cancelSearch(const RequestFields& f, StoreSession& db);
    nlohmann::json endGame(const RequestFields& f, StoreSession& db);
    nlohmann::json rematchAsk(const RequestFields& f, StoreSession& db);
    nlohmann::json rematchNo(const RequestFields& f, StoreSession& db);
    // turn actions
    nlohmann::json saveAction(const RequestFields& f, StoreSession& db);
    nlohmann::json checkActions(const RequestFields& f, StoreSession& db);

    // shared steps
    static PlayerRecord knownPlayer(StoreSession& db, const std::string& sId);  // locked for the transaction
    // paired, with sId in it; locked for the transaction when `forUpdate`
    static GameRecord playersGame(StoreSession& db, int64_t gameId, const std::string& sId, bool forUpdate = true);
    std::string newPlayerCode();
    unsigned freePrivateCode(StoreSession& db, int64_t now);
    nlohmann::json readyReply(StoreSession& db, const GameRecord& g, const std::string& sId);
    nlohmann::json waitReply(const GameRecord& g);
    bool pickFirst();  // true: the host moves first
    void checkProgress(const RequestFields& f, const std::string& field);
    static std::string playerName(const PlayerRecord& p);
    static void checkVersion(const std::string& v);

    GameStore& store_;
    std::shared_ptr<const CryptoCode> cipher_;
    ServerRules rules_;
    Clock now_;
    std::mutex rngMutex_;
    std::mt19937_64 rng_;
    PairCache pairs_;
};

// Reads "exp,N,win,N,lose,N,draw,N"; false when the text has another form.
bool parseProgress(const std::string& text, uint64_t& exp, uint64_t& win, uint64_t& lose, uint64_t& draw);

} // namespace kvserver
