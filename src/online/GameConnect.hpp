#pragma once
#include <string>
#include <vector>

class Main;

// The online duel engine: its state and the default delays of a duel until the bootstrap replaces
// them. Sends nothing when built.
class GameConnect {
public:
    explicit GameConnect(Main& m) : main(m) {}
    Main& main;

    struct Delays {
        double create = 5, myTurn = 5, enemyTurn = 5, connectionLost = 65, reSave = 2;
    } delays;

    bool myTurn = false;
    unsigned privNr = 0;
    int nrDeck = -1;
    bool isEnemyAC = false;
    std::vector<std::string> enemySzalik_array;
    std::string status;

    // Gives one turn action the local player's next number (the first of a duel is 1) and hands it
    // on; until the server transport exists the numbered actions are kept in `sentActions`.
    void saveAction(const std::string& text);
    // A new duel (or a rematch) numbers its actions from 1 again.
    void resetActions();
    void clearConnectionInfo() {}
    void extendDelay() {}
    void cancelAll() {}
    unsigned actionNr = 0;
    std::vector<std::string> sentActions;  // "#nr=text" of every action handed on
    // The texts handed on, in order, without their numbers.
    std::vector<std::string> sentTexts() const;

    // Replays one of the opponent's actions on the battle screen (TurnActions::replay); answers
    // whether it was taken.
    bool replayEnemyAction(const std::string& text);
};
