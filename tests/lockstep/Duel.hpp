#pragma once
// Two whole clients of one duel in one process on one virtual clock, joined by the relay: the
// set-up played through the screens on both sides, quiet points, and the check that the two
// boards mirror each other.
#include "../battle/BattleFixture.hpp"
#include "Relay.hpp"
#include "support/BoardSnapshot.hpp"

#include "battle/McMan.hpp"
#include "core/Jux.hpp"

#include <functional>
#include <memory>
#include <random>
#include <iostream>
#include <sstream>
#include <string>

namespace lockstep {

using kvtest::BattleClient;

// Counts the numbers a client draws from its game's random source, and those it drew while it was
// not on turn (a replaying side decides nothing).
struct DrawCounter {
    unsigned total = 0;
    unsigned offTurn = 0;
    std::vector<std::string> offTurnWhen;
};

class Duel {
public:
    struct Options {
        uint64_t seed = 1;
        Transport transport = Transport::InOrder;
        bool quickStart = true;
        bool pictures = false;  // portraits and cards load from the build's assets (else they never arrive)
    };

    explicit Duel(Options o)
        : opt(o),
          a(setupFor(o.seed * 2 + 1, true, o.pictures), &clock),
          b(setupFor(o.seed * 2 + 2, false, o.pictures), &clock),
          relay(a.main(), b.main(), o.transport, o.seed) {
        uint64_t deckSeed = o.seed * 1000;
        for (BattleClient* c : {&a, &b}) {
            c->main().so->setExp(kAllUnlocked);
            for (unsigned n = 0; n < 3; ++n) c->main().so->setCards(n, battleDeck(c->main(), ++deckSeed));
        }
        countDraws(a, drawsA, o.seed * 7 + 3);
        countDraws(b, drawsB, o.seed * 7 + 5);
    }

    // Both sides through the set-up on their screens, until the first turn has started.
    bool toPlay(double maxSeconds = 60) {
        a.openDuel();
        b.openDuel();
        for (BattleClient* c : {&a, &b}) {
            c->press("mcAccept");
            c->press(opt.quickStart ? "mcYes" : "mcNo");
        }
        if (!runUntil([this] { return a.shows("mcDeck0") && b.shows("mcDeck0"); }, maxSeconds)) {
            std::cerr << "no deck choice: A sent " << a.gc().sentActions.size() << " B sent " << b.gc().sentActions.size()
                      << " A enemy proposal " << a.game().proposeEnemyMorale << "\n";
            return false;
        }
        a.press("mcDeck0");
        b.press("mcDeck0");
        if (!runUntil([this] { return a.shows("mcAccept") && b.shows("mcAccept"); }, maxSeconds)) {
            std::cerr << "no exchange prompt\n";
            return false;
        }
        a.press("mcAccept");
        b.press("mcAccept");
        const bool ok = runUntil([this] { return onTurn() != nullptr && quiet(); }, maxSeconds);
        inPlay_ = ok;
        if (!ok)
            std::cerr << "no first turn: A sent " << a.gc().sentActions.size() << " B sent " << b.gc().sentActions.size()
                      << " onTurn " << (onTurn() != nullptr) << " still " << still() << " tweens " << busyTweens(a)
                      << "/" << busyTweens(b) << " relay " << relay.idle() << " animating A: " << animating(a)
                      << " B: " << animating(b) << "\n";
        return ok;
    }

    template <class Cond>
    bool runUntil(Cond c, double maxSeconds, double step = 0.05) {
        for (double t = 0; t <= maxSeconds; t += step) {
            if (c()) return true;
            clock.advance(step);
        }
        return c();
    }

    // The side whose turn runs (its timer shown), or none.
    BattleClient* onTurn() {
        for (BattleClient* c : {&a, &b})
            if (c->gc().myTurn && c->game().time_mc->visible() && !c->game().isGameOver) return c;
        return nullptr;
    }
    BattleClient& other(BattleClient& c) { return &c == &a ? b : a; }

    // Animations still running besides those that run all turn long: the turn timer and the beat of
    // the badge of the player on turn.
    static size_t busyTweens(BattleClient& c) {
        size_t n = c.client.sched.runningTweens();
        if (c.game().time_mc->tweenTime.active()) --n;
        if (c.game().man_mc) {
            std::vector<rt::DisplayObject*> stack{c.game().man_mc.get()};
            while (!stack.empty() && n > 0) {
                rt::DisplayObject* d = stack.back();
                stack.pop_back();
                if (c.client.sched.isTweening(d)) --n;
                for (size_t i = 0; i < d->numChildren(); ++i) stack.push_back(d->childAt(i));
            }
        }
        return n;
    }

    // The display nodes of a client that are animating now (for the reports of a failed run).
    static std::string animating(BattleClient& c) {
        std::string out;
        std::vector<rt::DisplayObject*> stack{c.client.main.get()};
        while (!stack.empty()) {
            rt::DisplayObject* d = stack.back();
            stack.pop_back();
            if (c.client.sched.isTweening(d)) out += (d->name().empty() ? std::string("?") : d->name()) + " ";
            for (size_t i = 0; i < d->numChildren(); ++i) stack.push_back(d->childAt(i));
        }
        return out;
    }

    // No animation on either side, nothing on its way or waiting to be replayed, no drag, no block.
    bool still() {
        if (!relay.idle()) return false;
        for (BattleClient* c : {&a, &b}) {
            if (busyTweens(*c) > 0 || c->game().miniDragging_mc) return false;
        }
        return true;
    }

    // Something was done: the next quiet point comes after a full quiet time again.
    void acted() { stillSince_ = -1; }

    // Still for a while: delayed calls between animations (pushes, draws, blasts) have run out.
    bool quiet() {
        const double now = clock.now();
        if (!still()) {
            stillSince_ = -1;
            return false;
        }
        if (stillSince_ < 0) stillSince_ = now;
        return now - stillSince_ >= kQuietFor - 1e-9;
    }

    // What differs between the two boards (empty when they mirror each other).
    std::string mirrorDiff() {
        std::ostringstream out;
        McGame& ga = a.game();
        McGame& gb = b.game();
        for (unsigned i = 0; i < 16; ++i) {
            // the turn state of a piece agrees while its owner is on turn
            const McMini* p = ga.fields_array[i]->mini_mc.get();
            const bool ownerOnTurn = p && (p->isEnemy ? b.gc().myTurn : a.gc().myTurn);
            const std::string sa = kvtest::fieldState(*ga.fields_array[i], false, ownerOnTurn);
            const std::string sb = kvtest::fieldState(*gb.fields_array[15 - i], true, ownerOnTurn);
            if (sa != sb) out << "field " << i << ": A[" << sa << "] B[" << sb << "]\n";
        }
        auto same = [&out](const char* what, long x, long y) {
            if (x != y) out << what << ": " << x << " vs " << y << "\n";
        };
        same("A morale / B's view", ga.morale_mc->morale, gb.moraleEnemy_mc->morale);
        same("B morale / A's view", gb.morale_mc->morale, ga.moraleEnemy_mc->morale);
        // the movement points of the side on turn (the other side's show none)
        if (a.gc().myTurn) same("A points / B's view", ga.points_mc->points, gb.pointsEnemy_mc->points);
        if (b.gc().myTurn) same("B points / A's view", gb.points_mc->points, ga.pointsEnemy_mc->points);
        same("A hand / B's backs", std::min<long>(ga.handCount(), 7), static_cast<long>(gb.reverse_array.size()));
        same("B hand / A's backs", std::min<long>(gb.handCount(), 7), static_cast<long>(ga.reverse_array.size()));
        if (gb._enemyRestCard != 99) same("A pile / B's view", ga.countRest(), gb._enemyRestCard);
        if (ga._enemyRestCard != 99) same("B pile / A's view", gb.countRest(), ga._enemyRestCard);
        same("A refused", static_cast<long>(relay.ba.refused.size()), 0);
        same("B refused", static_cast<long>(relay.ab.refused.size()), 0);
        same("A drew off turn", drawsA.offTurn, 0);
        same("B drew off turn", drawsB.offTurn, 0);
        return out.str();
    }

    std::string log() const {
        std::string s = "A sent:";
        for (auto& t : relay.ab.log) s += " " + t;
        s += "\nB sent:";
        for (auto& t : relay.ba.log) s += " " + t;
        return s;
    }

    static constexpr double kQuietFor = 3.0;
    std::function<void()> onQuiet;  // called at every quiet point of a match (a bench draws there)

    Options opt;
    rt::VirtualClock clock;
    kvtest::BattleClient a, b;
    Relay relay;
    DrawCounter drawsA, drawsB;

private:
    static kvtest::BattleSetup setupFor(uint64_t seed, bool starts, bool pictures) {
        kvtest::BattleSetup s;
        s.myTurn = starts;
        s.seed = seed;
        s.manualPictures = !pictures;
        return s;
    }

    static constexpr unsigned kAllUnlocked = 200000;  // experience of a player who has every card
    static constexpr size_t kDeckSize = 40;

    // A deck drawn from the whole catalogue: characters, weapons and special cards.
    static std::string battleDeck(Main& m, uint64_t seed) {
        std::vector<std::string> ids;
        for (const auto& c : m.appXML->cards()) ids.push_back(c.sId);
        std::mt19937_64 rng(seed);
        std::vector<std::string> out;
        while (out.size() < kDeckSize) out.push_back(ids[rng() % ids.size()]);
        return SetupRules::join(out, ',');
    }

    void countDraws(BattleClient& c, DrawCounter& d, uint64_t seed) {
        auto engine = std::make_shared<std::mt19937_64>(seed);
        GameConnect* gc = c.main().gameConnect.get();
        McGame* g = c.main().game_mc.get();
        c.main().jux->setRandomSource([engine, gc, g, &d, this] {
            ++d.total;
            // the set-up's shuffle comes before the first turn; after it only the side on turn draws
            if (inPlay_ && !gc->myTurn && !g->isGameOver) {
                ++d.offTurn;
                d.offTurnWhen.push_back(std::to_string(clock.now()));
            }
            return std::uniform_real_distribution<double>(0.0, 1.0)(*engine);
        });
    }

    double stillSince_ = -1;
    bool inPlay_ = false;  // the set-up is over: from here on only the side on turn draws
};

}  // namespace lockstep
