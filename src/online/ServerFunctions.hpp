#pragma once
#include "online/PendingActions.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Main;
class ServerReply;

// The client of every game server operation after the bootstrap. Each operation is a POST of form
// fields to its own script (base address + name + ".php") stamped with `controlNr`; a JSON reply is
// applied only when it answers the latest request of its name. The two polls (`checkActions`,
// `createConnection`) share an in-flight rule: at most one of them is outstanding at a time.
class ServerFunctions {
public:
    explicit ServerFunctions(Main& m);
    ~ServerFunctions();
    ServerFunctions(const ServerFunctions&) = delete;
    ServerFunctions& operator=(const ServerFunctions&) = delete;
    Main& main;

    // --- the request channel
    std::map<std::string, int64_t> controlNr;  // request name -> stamp of its latest request
    unsigned countSend = 0, countReceive = 0;  // the two polls' in-flight counts
    // Stores the current wall-clock milliseconds under the name and answers them.
    int64_t setControlNr(const std::string& name);
    void resetCounter();
    // A reply body of any operation: accepted or dropped by the reply rule, then dispatched.
    void resultHandler(const std::string& body);
    // Requests of a name posted so far, and whether one of them has had neither reply nor failure.
    unsigned sentCount(const std::string& name) const;
    bool isOnItsWay(const std::string& name) const;

    // --- identity check
    bool isCheckedID = false;
    std::vector<std::string> info_array;
    std::string status;
    std::string infoMessage;  // the notice as received ("#"-separated), for the home screen
    unsigned retryCounter = 0;

    // --- pending own turn actions ("#nr=text", oldest first)
    PendingActions actionsToSave;

    // --- account panel data of the last accepted reply
    struct AccountInfo {
        std::string playerName, playerAvatar;
        unsigned playerWin = 0, playerLose = 0, playerDraw = 0;
    };
    std::function<void(const AccountInfo&)> onAccountInfo;  // the account panel's setData

    // --- operations
    void getCheckSID();
    void sendGCMDeviceID(const std::string& id);
    void getAccountInfo();
    void saveDecks();
    void restoreData(const std::string& code);
    void endGame(const std::string& result, unsigned expToAdd);
    void rematchAsk();
    void rematchNo();
    void saveV4VC(unsigned amount);
    void sendNotifySetting();
    void cancelSearch();
    void createConnection(bool isFirstTime = false, bool sendNotify = false, bool forceHost = false);
    void checkActions(unsigned nr);
    void saveAction(unsigned nr, const std::string& text);
    void reSaveAction();

    // The scarf look of a deck as sent: colours 1-4 and the name, joined by ",".
    std::string deckLook(unsigned n) const;
    // 2 for a league game (33, 66, 99), else 1.
    static unsigned isLeagueOf(unsigned privNr) { return privNr == 33 || privNr == 66 || privNr == 99 ? 2 : 1; }
    // --- scheduler keys
    static constexpr const char* kGetCheckSID = "getCheckSID";
    static constexpr const char* kSendGCM = "sendGCMDeviceID";
    static constexpr const char* kResetCounter = "resetCounter";
    static constexpr const char* kReSave = "reSaveAction";
    static constexpr const char* kRematchAsk = "rematchAsk";
    static constexpr const char* kRestoreQuit = "restoreQuit";
    static constexpr double kIdentityRetry = 5.0;  // twice the bootstrap's retry delay
    static constexpr unsigned kIdentityCalls = 10;
    static constexpr double kPollReset = 3.0;
    static constexpr double kRematchEvery = 2.0;

private:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    void requestLoader(const std::string& name, Fields fields);
    void serverErrorHandler(const std::string& name, const std::string& reason);
    bool pollMayGo();
    std::string enc(const std::string& plain) const;
    std::string sId() const;

    void checkSIDReply(const ServerReply& r);
    void restoreReply(const ServerReply& r);
    void rematchAskReply(const ServerReply& r);
    void endGameReply(const ServerReply& r);
    void rematchAskTick();
    void postRematchAsk();
    void saveActionReply(const ServerReply& r);
    void toast(const std::string& text);

    struct Traffic {
        unsigned sent = 0, settled = 0;
    };
    std::map<std::string, Traffic> traffic_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // replies that come after this is gone are dropped
};
