#pragma once
// The duel table of two clients that play through the game server over HTTP: an action is on its
// way until its sender holds it no longer unconfirmed and the receiver has taken it into its
// queue and replayed it.
#include "E2EPair.hpp"

#include "support/DuelTable.hpp"

#include "home/McHome.hpp"

#include <functional>
#include <iostream>
#include <string>

namespace kvtest {

class HttpDuel : public DuelTable {
public:
    // Every wait is bounded by `realPerWait` seconds of real time as well.
    HttpDuel(E2EPair& pair, double realPerWait) : DuelTable(pair.clock), pair_(pair), realPerWait_(realPerWait) {}

    TestClient& sideA() override { return *pair_.a.client; }
    TestClient& sideB() override { return *pair_.b.client; }
    bool transportIdle() override { return delivered(pair_.a, pair_.b) && delivered(pair_.b, pair_.a); }
    bool waitFor(const std::function<bool()>& cond, double maxSeconds) override {
        return pair_.run(cond, maxSeconds, realPerWait_);
    }

    // Every own action of `from` is confirmed by the server, and `to` has accepted all of them and
    // replayed the last.
    static bool delivered(E2EPlayer& from, E2EPlayer& to) {
        return from.sf().actionsToSave.empty() && to.gc().actionNrEnemy == from.gc().actionNrMy &&
               to.gc().actionsEnemy_array.empty();
    }

    // Both started players get full decks, and their game random numbers are counted.
    void prepare(uint64_t seed) {
        uint64_t deckSeed = seed * 1000;
        for (E2EPlayer* p : {&pair_.a, &pair_.b}) giveBattleDecks(p->main(), deckSeed);
        countDraws(seed * 7 + 3, seed * 7 + 5);
    }

    // Both started players prepared, paired by a quick search and through the set-up on their
    // screens to the first turn.
    bool toFirstTurn(uint64_t seed) {
        E2EPlayer& a = pair_.a;
        E2EPlayer& b = pair_.b;
        prepare(seed);
        // the players leave the home screen for the search (its tap prompt blinks no more)
        for (E2EPlayer* p : {&a, &b}) p->main().home_mc->hide();
        a.gc().searchGame();
        b.gc().searchGame();
        if (!waitFor([&] { return E2EPair::inDuel(a) && E2EPair::inDuel(b); }, 60)) {
            std::cerr << "no duel: " << pair_.server->log() << "\n";
            return false;
        }
        return pressThroughSetUp(true, 200);
    }

    // What travelled, for the report of a failed match.
    std::string log() const {
        std::string s = "A sent:";
        for (auto& t : pair_.a.gc().sentActions) s += " " + t;
        s += "\nB sent:";
        for (auto& t : pair_.b.gc().sentActions) s += " " + t;
        return s;
    }

private:
    E2EPair& pair_;
    double realPerWait_;
};

}  // namespace kvtest
