#pragma once
// A battle link that counts the connection marks the network side sets and clears, and passes
// every call on to the battle screen's own link.
#include "core/Main.hpp"
#include "online/BattleLink.hpp"

#include <memory>
#include <string>

namespace kvtest {

class CountingBattleLink : public BattleLink {
public:
    unsigned marks = 0, clears = 0;
    unsigned marksNeverCleared = 0;  // marks that a later mark found still set

    // Puts a counting link in front of the client's battle link.
    static std::shared_ptr<CountingBattleLink> wrap(Main& m) {
        auto link = std::make_shared<CountingBattleLink>(m.battle);
        m.battle = link;
        return link;
    }
    explicit CountingBattleLink(std::shared_ptr<BattleLink> inner) : inner_(std::move(inner)) {}

    bool inDuel() const override { return inner_->inDuel(); }
    bool isOver() const override { return inner_->isOver(); }
    bool exchangeShown() const override { return inner_->exchangeShown(); }
    void connectionTrouble(bool problem) override {
        if (problem) {
            ++marks;
            if (set_) ++marksNeverCleared;
        } else {
            ++clears;
        }
        set_ = problem;
        inner_->connectionTrouble(problem);
    }
    void connectionLost(bool enemy) override { inner_->connectionLost(enemy); }
    void serverError() override { inner_->serverError(); }
    void opponentConnectionProblem(bool problem) override { inner_->opponentConnectionProblem(problem); }
    void opponentFound(unsigned level, const std::string& name, const std::string& avatar,
                       const std::optional<std::string>& appVer) override {
        inner_->opponentFound(level, name, avatar, appVer);
    }
    void duelStarting() override { inner_->duelStarting(); }
    void prepareDuel() override { inner_->prepareDuel(); }
    void openDuel() override { inner_->openDuel(); }
    void turnGiven(bool mine) override { inner_->turnGiven(mine); }
    bool readyToReplay(double now) override { return inner_->readyToReplay(now); }
    void endReplayWait() override { inner_->endReplayWait(); }
    Replay replay(const std::string& text) override { return inner_->replay(text); }

private:
    std::shared_ptr<BattleLink> inner_;
    bool set_ = false;
};

}  // namespace kvtest
