#pragma once
// The duel table of two clients that play through the game server over HTTP: an action is on its
// way until its sender holds it no longer unconfirmed and the receiver has taken it into its
// queue and replayed it.
#include "E2EPair.hpp"

#include "support/DuelTable.hpp"

#include <functional>
#include <string>

namespace kvtest {

class HttpDuel : public DuelTable {
public:
    using Runner = std::function<bool(const std::function<bool()>&, double)>;

    HttpDuel(rt::VirtualClock& clock, E2EPlayer& a, E2EPlayer& b, Runner run)
        : DuelTable(clock), a_(a), b_(b), run_(std::move(run)) {}

    TestClient& sideA() override { return *a_.client; }
    TestClient& sideB() override { return *b_.client; }
    bool transportIdle() override { return delivered(a_, b_) && delivered(b_, a_); }
    bool waitFor(const std::function<bool()>& cond, double maxSeconds) override { return run_(cond, maxSeconds); }

    // Every own action of `from` is confirmed by the server, and `to` has accepted all of them and
    // replayed the last.
    static bool delivered(E2EPlayer& from, E2EPlayer& to) {
        return from.sf().actionsToSave.empty() && to.gc().actionNrEnemy == from.gc().actionNrMy &&
               to.gc().actionsEnemy_array.empty();
    }

    // What travelled, for the report of a failed match.
    std::string log() const {
        std::string s = "A sent:";
        for (auto& t : a_.gc().sentActions) s += " " + t;
        s += "\nB sent:";
        for (auto& t : b_.gc().sentActions) s += " " + t;
        return s;
    }

private:
    E2EPlayer& a_;
    E2EPlayer& b_;
    Runner run_;
};

}  // namespace kvtest
