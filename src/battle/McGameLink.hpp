#pragma once
#include "battle/ReplayWait.hpp"
#include "online/BattleLink.hpp"

class McGame;

// The battle screen as the network side sees it: each call reads or drives the McGame it holds.
class McGameLink : public BattleLink {
public:
    explicit McGameLink(McGame& game) : game_(game) {}

    bool inDuel() const override;
    bool isOver() const override;
    bool exchangeShown() const override;

    void connectionTrouble(bool problem) override;
    void connectionLost(bool enemy) override;
    void serverError() override;
    void opponentConnectionProblem(bool problem) override;

    void opponentFound(unsigned level, const std::string& name, const std::string& avatar,
                       const std::optional<std::string>& appVer) override;
    void duelStarting() override;
    void prepareDuel() override;
    void openDuel() override;
    void turnGiven(bool mine) override;

    bool readyToReplay(double now) override;
    void endReplayWait() override;
    Replay replay(const std::string& text) override;

private:
    McGame& game_;
    ReplayWait replayWait_;  // the next action waits until the own board is still
};
