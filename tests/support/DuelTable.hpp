#pragma once
// Two whole clients of one duel on one virtual clock, whatever carries the actions between them
// (an in-process relay, or the game server over HTTP): who is on turn, quiet points, the game
// random numbers each side draws, and the check that the two boards mirror each other.
#include "support/BoardSnapshot.hpp"
#include "support/TestClient.hpp"

#include "battle/McGame.hpp"
#include "battle/McMan.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPoints.hpp"
#include "battle/McReverse.hpp"
#include "battle/McTime.hpp"
#include "core/AppXML.hpp"
#include "core/Jux.hpp"
#include "core/SO.hpp"
#include "duel/SetupRules.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

// What the bot seeks beyond its ordinary play, in a share of the matches (one seed in kShare):
// decks rich in e9 (chains of blasts, piles that run out of people), megaphone messages and, in a
// third of those, giving up. Every other seed plays as it always did.
struct Seeking {
    bool e9Decks = false, megaphone = false, giveUp = false;

    static constexpr uint64_t kShare = 10, kShareAt = 7;
    static Seeking forSeed(uint64_t seed) {
        if (seed % kShare != kShareAt) return {};
        return {.e9Decks = true, .megaphone = true, .giveUp = (seed / kShare) % 3 == 0};
    }
};

// Counts the numbers a client draws from its game's random source, and those it drew while it was
// not on turn (a replaying side decides nothing).
struct DrawCounter {
    unsigned total = 0;
    unsigned offTurn = 0;
    std::vector<std::string> offTurnWhen;
};

class DuelTable {
public:
    explicit DuelTable(rt::VirtualClock& clock) : clock_(clock) {}
    virtual ~DuelTable() = default;
    DuelTable(const DuelTable&) = delete;
    DuelTable& operator=(const DuelTable&) = delete;

    virtual TestClient& sideA() = 0;
    virtual TestClient& sideB() = 0;
    // Nothing of either side's actions on its way, waiting to be applied, or in its replay pause.
    virtual bool transportIdle() = 0;
    // What the transport saw go wrong (actions the receiver refused), "" when nothing.
    virtual std::string transportDiff() { return ""; }
    // Runs the shared clock, the transport with it, until `cond` holds or `maxSeconds` have passed.
    virtual bool waitFor(const std::function<bool()>& cond, double maxSeconds) = 0;
    // Lets `seconds` pass.
    virtual void pass(double seconds) {
        waitFor([] { return false; }, seconds);
    }

    double now() const { return clock_.now(); }

    static Main& mainOf(TestClient& c) { return *c.main; }
    static McGame& gameOf(TestClient& c) { return *c.main->game_mc; }
    static GameConnect& gcOf(TestClient& c) { return *c.main->gameConnect; }

    // The side whose turn runs (its timer shown), or none.
    TestClient* sideOnTurn() {
        for (TestClient* c : {&sideA(), &sideB()})
            if (gcOf(*c).myTurn && gameOf(*c).time_mc->visible() && !gameOf(*c).isGameOver) return c;
        return nullptr;
    }
    bool bothOver() { return gameOf(sideA()).isGameOver && gameOf(sideB()).isGameOver; }
    bool eitherOver() { return gameOf(sideA()).isGameOver || gameOf(sideB()).isGameOver; }

    // Animations still running besides those that run all turn long: the turn timer and the beat of
    // the badge of the player on turn.
    static size_t busyTweens(TestClient& c) {
        McGame& g = gameOf(c);
        size_t n = c.sched.runningTweens();
        if (g.time_mc->tweenTime.active()) --n;
        if (g.man_mc) {
            std::vector<rt::DisplayObject*> stack{g.man_mc.get()};
            while (!stack.empty() && n > 0) {
                rt::DisplayObject* d = stack.back();
                stack.pop_back();
                if (c.sched.isTweening(d)) --n;
                for (size_t i = 0; i < d->numChildren(); ++i) stack.push_back(d->childAt(i));
            }
        }
        return n;
    }

    // The display nodes of a client that are animating now (for the reports of a failed run).
    static std::string animating(TestClient& c) {
        std::string out;
        std::vector<rt::DisplayObject*> stack{c.main.get()};
        while (!stack.empty()) {
            rt::DisplayObject* d = stack.back();
            stack.pop_back();
            if (c.sched.isTweening(d)) out += (d->name().empty() ? std::string("?") : d->name()) + " ";
            for (size_t i = 0; i < d->numChildren(); ++i) stack.push_back(d->childAt(i));
        }
        return out;
    }

    // No animation on either side, nothing on its way or waiting to be replayed, no drag.
    bool still() {
        if (!transportIdle()) return false;
        for (TestClient* c : {&sideA(), &sideB()})
            if (busyTweens(*c) > 0 || gameOf(*c).miniDragging_mc) return false;
        return true;
    }

    // Something was done: the next quiet point comes after a full quiet time again.
    void acted() { stillSince_ = -1; }

    // Still for a while: delayed calls between animations (pushes, draws, blasts) have run out.
    bool quiet() {
        const double t = now();
        if (!still()) {
            stillSince_ = -1;
            return false;
        }
        if (stillSince_ < 0) stillSince_ = t;
        return t - stillSince_ >= kQuietFor - 1e-9;
    }

    // What differs between the two boards (empty when they mirror each other).
    std::string mirrorDiff() {
        std::ostringstream out;
        McGame& ga = gameOf(sideA());
        McGame& gb = gameOf(sideB());
        const bool aTurn = gcOf(sideA()).myTurn, bTurn = gcOf(sideB()).myTurn;
        for (unsigned i = 0; i < 16; ++i) {
            // the turn state of a piece agrees while its owner is on turn
            const McMini* p = ga.fields_array[i]->mini_mc.get();
            const bool ownerOnTurn = p && (p->isEnemy ? bTurn : aTurn);
            const std::string sa = fieldState(*ga.fields_array[i], false, ownerOnTurn);
            const std::string sb = fieldState(*gb.fields_array[15 - i], true, ownerOnTurn);
            if (sa != sb) out << "field " << i << ": A[" << sa << "] B[" << sb << "]\n";
        }
        auto same = [&out](const char* what, long x, long y) {
            if (x != y) out << what << ": " << x << " vs " << y << "\n";
        };
        same("A morale / B's view", ga.morale_mc->morale, gb.moraleEnemy_mc->morale);
        same("B morale / A's view", gb.morale_mc->morale, ga.moraleEnemy_mc->morale);
        // the movement points of the side on turn (the other side's show none)
        if (aTurn) same("A points / B's view", ga.points_mc->points, gb.pointsEnemy_mc->points);
        if (bTurn) same("B points / A's view", gb.points_mc->points, ga.pointsEnemy_mc->points);
        same("A hand / B's backs", std::min<long>(ga.handCount(), 7), static_cast<long>(gb.reverse_array.size()));
        same("B hand / A's backs", std::min<long>(gb.handCount(), 7), static_cast<long>(ga.reverse_array.size()));
        if (gb._enemyRestCard != 99) same("A pile / B's view", ga.countRest(), gb._enemyRestCard);
        if (ga._enemyRestCard != 99) same("B pile / A's view", gb.countRest(), ga._enemyRestCard);
        out << duelMirrorDiff(ga.duel(), gb.duel());
        out << viewModelDiff(ga, "A") << viewModelDiff(gb, "B");
        out << transportDiff();
        same("A drew off turn", drawsA.offTurn, 0);
        same("B drew off turn", drawsB.offTurn, 0);
        return out.str();
    }

    // Each side's game random numbers come from a seeded source of its own, counted.
    void countDraws(uint64_t seedA, uint64_t seedB) {
        countDraws(sideA(), drawsA, seedA);
        countDraws(sideB(), drawsB, seedB);
    }
    // The set-up is over: from here on only the side on turn draws.
    void setInPlay(bool inPlay) { inPlay_ = inPlay; }

    // Both sides through the set-up on their shown battle screens, pressing as a player would: the
    // morale proposal accepted, the quick start answered, deck 0 chosen and the opening hand kept,
    // until the first turn has started and all is quiet. Reports on `std::cerr` where it got stuck.
    bool pressThroughSetUp(bool quickStart, double maxSeconds) {
        auto shows = [](TestClient& c, const char* name) {
            rt::DisplayObject* d = gameOf(c).getChildByName(name);
            return d && d->visible();
        };
        auto press = [](TestClient& c, const char* name) {
            rt::DisplayObject* d = gameOf(c).getChildByName(name);
            if (d) c.press(*d);
        };
        TestClient& a = sideA();
        TestClient& b = sideB();
        setInPlay(false);
        for (TestClient* c : {&a, &b}) {
            press(*c, "mcAccept");
            press(*c, quickStart ? "mcYes" : "mcNo");
        }
        if (!waitFor([&] { return shows(a, "mcDeck0") && shows(b, "mcDeck0"); }, maxSeconds)) {
            std::cerr << "no deck choice: A sent " << gcOf(a).sentActions.size() << " B sent "
                      << gcOf(b).sentActions.size() << " A enemy proposal " << gameOf(a).proposeEnemyMorale << "\n";
            return false;
        }
        press(a, "mcDeck0");
        press(b, "mcDeck0");
        if (!waitFor([&] { return shows(a, "mcAccept") && shows(b, "mcAccept"); }, maxSeconds)) {
            std::cerr << "no exchange prompt\n";
            return false;
        }
        press(a, "mcAccept");
        press(b, "mcAccept");
        const bool ok = waitFor([this] { return sideOnTurn() != nullptr && quiet(); }, maxSeconds);
        setInPlay(ok);
        if (!ok)
            std::cerr << "no first turn: A sent " << gcOf(a).sentActions.size() << " B sent "
                      << gcOf(b).sentActions.size() << " onTurn " << (sideOnTurn() != nullptr) << " still "
                      << still() << " tweens " << busyTweens(a) << "/" << busyTweens(b) << " transport idle "
                      << transportIdle() << " animating A: " << animating(a) << " B: " << animating(b) << "\n";
        return ok;
    }

    // A player who has every card, with three decks drawn from the whole catalogue (characters,
    // weapons and special cards); `seed` moves on by one per deck. A deck rich in e9 is the
    // smallest a player may take, its only characters e9s among cards that put nobody on the
    // board: the blasts set each other off, and the pile can run out of people.
    static void giveBattleDecks(Main& m, uint64_t& seed, bool richInE9 = false) {
        m.so->setExp(kAllUnlocked);
        std::vector<std::string> ids, nobody;
        for (const auto& c : m.appXML->cards()) {
            ids.push_back(c.sId);
            const unsigned kind = AppXML::category(c.sId);
            // no characters, none of the cards that count as people, none a deck holds once only
            // (the copies would be dropped and the deck fall short)
            if ((kind < 1 || kind > 5) && !isOneOf(c.sId, {"z2", "z7", "z9", "z11", "z14", "z16", "z17"}))
                nobody.push_back(c.sId);
        }
        for (unsigned n = 0; n < 3; ++n) {
            std::mt19937_64 rng(++seed);
            std::vector<std::string> deck;
            if (richInE9) {
                deck.assign(kRichE9, "e9");
                while (deck.size() < kRichDeckSize) deck.push_back(nobody[rng() % nobody.size()]);
                std::shuffle(deck.begin(), deck.end(), rng);
            } else {
                while (deck.size() < kDeckSize) deck.push_back(ids[rng() % ids.size()]);
            }
            m.so->setCards(n, SetupRules::join(deck, ','));
        }
    }

    static constexpr double kQuietFor = 3.0;
    std::function<void()> onQuiet;  // called at every quiet point of a match (a bench draws there)
    Seeking seeking;                // what the bot seeks in this match
    DrawCounter drawsA, drawsB;

private:
    void countDraws(TestClient& c, DrawCounter& d, uint64_t seed) {
        auto engine = std::make_shared<std::mt19937_64>(seed);
        GameConnect* gc = &gcOf(c);
        McGame* g = &gameOf(c);
        mainOf(c).jux->setRandomSource([engine, gc, g, &d, this] {
            ++d.total;
            // the set-up's shuffle comes before the first turn; after it only the side on turn draws
            if (inPlay_ && !gc->myTurn && !g->isGameOver) {
                ++d.offTurn;
                d.offTurnWhen.push_back(std::to_string(now()));
            }
            return std::uniform_real_distribution<double>(0.0, 1.0)(*engine);
        });
    }

    static bool isOneOf(const std::string& id, std::initializer_list<const char*> ids) {
        return std::any_of(ids.begin(), ids.end(), [&id](const char* x) { return id == x; });
    }

    static constexpr unsigned kAllUnlocked = 200000;  // experience of a player who has every card
    static constexpr size_t kDeckSize = 40;
    static constexpr size_t kRichDeckSize = 30, kRichE9 = 8;

    rt::VirtualClock& clock_;
    double stillSince_ = -1;
    bool inPlay_ = false;
};

}  // namespace kvtest
