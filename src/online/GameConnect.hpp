#pragma once
#include "online/Watched.hpp"

#include <deque>
#include <string>
#include <vector>

class Main;
class ServerReply;

// The online duel engine: the matchmaking status and the duel state, the search and its poll, the
// duel and rematch starts, the numbering and sending of the own turn actions, the poll for the
// opponent's actions, their strict number order, their replay on the battle screen, and the two
// watchdogs (connection lost, no turn change). It reaches the battle only through Main::battle.
class GameConnect {
public:
    explicit GameConnect(Main& m);
    ~GameConnect();
    GameConnect(const GameConnect&) = delete;
    GameConnect& operator=(const GameConnect&) = delete;
    Main& main;

    // --- delays (seconds), replaced by the bootstrap's list
    double delayCreate = 5, delayMyTurn = 5, delayEnemyTurn = 5, delayConnectionLost = 65, delayReSave = 2;
    // Reads "create#myTurn#enemyTurn#connectionLost#reSave": each field above 0 replaces its delay.
    void setDelays(const std::string& text);

    // --- duel state
    const std::string& status() const { return status_; }
    void setStatus(const std::string& s);  // also the match setup screen's
    unsigned gameId() const { return gameId_; }
    void setGameId(unsigned id);           // also the match setup screen's
    unsigned privNr = 0;                   // game kind, or a private game's code
    // Whether the own side is on turn, as the battle's duel holds it: written by the battle with the
    // duel's turn. Every set re-arms the server-error countdown in a duel.
    Watched<bool> myTurn{false};
    bool isEnemyAC = false;
    bool sendNotify = false;
    bool forceHost = false;
    int nrDeck = -1;
    std::vector<std::string> enemySzalik_array;
    bool connected() const { return isConnected_; }
    unsigned leagueType() const { return leagueType_; }

    // --- search
    void searchGame(bool isPriv = false, unsigned leagueType = 0);
    void cancelSearchGame(bool isNotFound = false);
    void cancelAll();
    void rematch(unsigned gameId, const std::string& status, unsigned privNr, bool myTurn);
    // The accepted reply of the matchmaking poll.
    void createConnectionReply(const ServerReply& r);

    // --- own turn actions
    unsigned actionNrMy = 0;
    // Numbers one action of the local player (the first of a duel is 1) and sends it.
    void saveAction(const std::string& text);
    std::vector<std::string> sentActions;  // "#nr=text" of every action of this duel, in order
    std::vector<std::string> sentTexts() const;
    // The numbering starts again (duel and rematch starts).
    void resetActions();
    // "#" and "=" frame the actions on their way; inside an action text they become "_".
    static std::string framingSafe(const std::string& text);

    // --- the opponent's actions
    unsigned actionNrEnemy = 0;
    std::deque<std::string> actionsEnemy_array;  // the replay queue, oldest first
    double timeDelayed = 1;                      // the pause after the current action
    void checkActions();
    void checkActionsReply(const ServerReply& r);
    // Queues the actions numbered from `first` that continue the accepted ones; skips the rest.
    void addEnemyActions(unsigned first, const std::string& enemyActions);
    // Replays one action at once (the replay loop does this for each queued one); whether it applied.
    bool replayEnemyAction(const std::string& text);
    // The next replay step comes 4 s from now.
    void extendDelay();

    // --- watchdogs
    void clearConnectionInfo();
    void clearServerError();

    // --- scheduler keys and times
    static constexpr const char* kCreate = "createConnection";
    static constexpr const char* kSearch = "searchGame";
    static constexpr const char* kCheck = "checkActions";
    static constexpr const char* kReplay = "makeEnemyAction";
    static constexpr const char* kConnLost = "showConnectionInfo";
    static constexpr const char* kServerError = "showServerError";
    static constexpr const char* kStartBg = "imgLoad";
    static constexpr const char* kStartShow = "showGame";
    static constexpr const char* kSound = "sound";
    static constexpr double kFirstPoll = 1.0;
    static constexpr double kGJoinExtra = 3.0;
    static constexpr double kExtendDelay = 4.0;
    static constexpr double kServerErrorRounds = 2.5;  // times the round time
    static constexpr size_t kMaxBatch = 512;           // actions taken from one poll reply

private:
    void createConnectionTick(bool isFirstTime = false);
    void startDuel();
    void makeEnemyAction();
    void showServerError();
    void armServerError();
    // The turn as the pairing gives it, handed to the battle (with no battle, to the flag alone).
    void giveTurn(bool mine);

    std::string status_;
    unsigned gameId_ = 0;
    bool isConnected_ = false;
    unsigned leagueType_ = 0;
};
