#pragma once
// Two whole clients of one duel in one process on one virtual clock, joined by the relay: the
// set-up played through the screens on both sides; quiet points and the mirrored-board check come
// from the transport-independent duel table. The seed also decides whether the match seeks the
// rarer forms (Seeking).
#include "../battle/BattleFixture.hpp"
#include "Relay.hpp"
#include "support/DuelTable.hpp"

#include "battle/McMan.hpp"
#include "core/McExtImg.hpp"
#include "core/Jux.hpp"

#include <functional>
#include <random>
#include <string>

namespace lockstep {

using kvtest::BattleClient;
using kvtest::DrawCounter;

class Duel : public kvtest::DuelTable {
public:
    struct Options {
        uint64_t seed = 1;
        Transport transport = Transport::InOrder;
        bool quickStart = true;
        bool pictures = false;  // portraits and cards load from the build's assets (else they never arrive)
    };

    explicit Duel(Options o)
        : DuelTable(clock),
          opt(o),
          a(setupFor(o.seed * 2 + 1, true, o.pictures), &clock),
          b(setupFor(o.seed * 2 + 2, false, o.pictures), &clock),
          relay(a.main(), b.main(), o.transport, o.seed) {
        seeking = kvtest::Seeking::forSeed(o.seed);
        uint64_t deckSeed = o.seed * 1000;
        for (BattleClient* c : {&a, &b}) {
            giveBattleDecks(c->main(), deckSeed, seeking.e9Decks);
            kvtest::addBattleOverlays(c->main());
        }
        countDraws(o.seed * 7 + 3, o.seed * 7 + 5);
    }

    // Both sides through the set-up on their screens, until the first turn has started. With the
    // pictures, the battle background loads first, as the duel start has it load.
    bool toPlay(double maxSeconds = 60) {
        if (opt.pictures)
            for (BattleClient* c : {&a, &b}) c->game().imgBg->imgLoad("content/bg-game.rys");
        a.openDuel();
        b.openDuel();
        return pressThroughSetUp(opt.quickStart, maxSeconds);
    }

    template <class Cond>
    bool runUntil(Cond c, double maxSeconds, double step = 0.05) {
        for (double t = 0; t <= maxSeconds; t += step) {
            if (c()) return true;
            clock.advance(step);
            if (onFrame) onFrame();
        }
        return c();
    }

    // The side whose turn runs (its timer shown), or none.
    BattleClient* onTurn() {
        kvtest::TestClient* c = sideOnTurn();
        return c == &a.client ? &a : c == &b.client ? &b : nullptr;
    }
    BattleClient& other(BattleClient& c) { return &c == &a ? b : a; }

    kvtest::TestClient& sideA() override { return a.client; }
    kvtest::TestClient& sideB() override { return b.client; }
    bool transportIdle() override { return relay.idle(); }
    std::string transportDiff() override {
        std::string out;
        if (!relay.ba.refused.empty()) out += "A refused: " + std::to_string(relay.ba.refused.size()) + " vs 0\n";
        if (!relay.ab.refused.empty()) out += "B refused: " + std::to_string(relay.ab.refused.size()) + " vs 0\n";
        return out;
    }
    bool waitFor(const std::function<bool()>& cond, double maxSeconds) override {
        return runUntil(cond, maxSeconds, onFrame ? kFrame : 0.05);
    }
    void pass(double seconds) override {
        if (!onFrame) {
            clock.advance(seconds);
            return;
        }
        runUntil([] { return false; }, seconds - kFrame / 2, kFrame);
    }

    std::string log() const {
        std::string s = "A sent:";
        for (auto& t : relay.ab.log) s += " " + t;
        s += "\nB sent:";
        for (auto& t : relay.ba.log) s += " " + t;
        return s;
    }

    // With a frame hook, the clock moves in frames of the screen's 1/40 s and the hook runs after
    // each one, as the app's loop draws (a bench draws both screens there).
    static constexpr double kFrame = 1.0 / 40;
    std::function<void()> onFrame;

    Options opt;
    rt::VirtualClock clock;
    kvtest::BattleClient a, b;
    Relay relay;

private:
    static kvtest::BattleSetup setupFor(uint64_t seed, bool starts, bool pictures) {
        kvtest::BattleSetup s;
        s.myTurn = starts;
        s.seed = seed;
        s.manualPictures = !pictures;
        return s;
    }
};

}  // namespace lockstep
