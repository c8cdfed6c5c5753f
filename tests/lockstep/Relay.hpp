#pragma once
// The in-process stand-in for the game server between two clients: it takes each client's
// numbered turn actions as `saveAction` keeps them, carries them to the other client as the server
// delivers them (strict number order, duplicates ignored), and replays them there one at a time
// with the pause each form asks for, each once the receiver's board is still (as the duel engine's
// replay loop does). Deliveries can be delayed, duplicated or reordered on the way;
// the receiving end still takes them in number order only.
#include "battle/McGame.hpp"
#include "battle/ReplayWait.hpp"
#include "battle/TurnActions.hpp"
#include "core/BoardGeometry.hpp"
#include "core/Main.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Scheduler.hpp"

#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace lockstep {

enum class Transport { InOrder, Delaying, Duplicating, Reordering };

// "#nr=text" as the duel engine keeps each own action.
struct Numbered {
    unsigned nr = 0;
    std::string text;
};

inline std::optional<Numbered> readNumbered(const std::string& entry) {
    if (entry.size() < 3 || entry[0] != '#') return std::nullopt;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 1) return std::nullopt;
    Numbered n;
    for (size_t i = 1; i < eq; ++i) {
        if (entry[i] < '0' || entry[i] > '9') return std::nullopt;
        n.nr = n.nr * 10 + static_cast<unsigned>(entry[i] - '0');
    }
    n.text = entry.substr(eq + 1);
    return n;
}

// One direction: the sender's actions to the receiver's board.
class Link {
public:
    Link(Main& from, Main& to, Transport t, uint64_t seed) : from_(from), to_(to), transport_(t), rng_(seed) {}

    // Takes the sender's new actions and puts them on their way.
    void collect() {
        const auto& sent = from_.gameConnect->sentActions;
        for (; seen_ < sent.size(); ++seen_) {
            auto n = readNumbered(sent[seen_]);
            if (!n) continue;
            const double now = to_.sched().now();
            switch (transport_) {
                case Transport::InOrder: send(*n, now); break;
                case Transport::Delaying: send(*n, now + uniform(0, 2.5)); break;
                case Transport::Duplicating:
                    send(*n, now);
                    send(*n, now + uniform(0, 3));
                    break;
                case Transport::Reordering: send(*n, now + uniform(0, 1.5)); break;
            }
        }
    }

    // Delivers what has arrived by now and replays the next action when the last pause is over.
    void pump() {
        const double now = to_.sched().now();
        watchBlasts(now);
        for (auto it = inFlight_.begin(); it != inFlight_.end();) {
            if (it->first > now) {
                ++it;
                continue;
            }
            receive(it->second);
            it = inFlight_.erase(it);
        }
        if (now + 1e-9 < replayFreeAt_ || queue_.empty()) return;
        if (to_.game_mc->isGameOver) return;
        if (!wait_.ready(*to_.game_mc, now)) return;  // the receiver's board still resolves
        const std::string text = queue_.front();
        queue_.pop_front();
        note(text);
        const TurnActions::Replay r = TurnActions::replay(*to_.game_mc, text);
        ++replayed_;
        if (!r) refused.push_back(text);
        replayFreeAt_ = now + r.pause;
        lastReplayAt_ = now;
    }

    // Nothing on its way, nothing queued and the last pause over.
    bool idle() const { return inFlight_.empty() && queue_.empty() && to_.sched().now() + 1e-9 >= replayFreeAt_; }
    double lastReplayAt() const { return lastReplayAt_; }
    unsigned replayed() const { return replayed_; }
    unsigned duplicatesDropped() const { return duplicates_; }
    std::vector<std::string> refused;  // actions the receiver refused (none in a duel in step)
    // What the replays met: forms by prefix, moves of the receiver's own pieces (pushes), throws.
    std::map<std::string, unsigned> forms;
    unsigned ownPiecesMoved = 0, throws = 0;
    unsigned e9Chains = 0;  // e9s set off by the blast of an e9 beside them, during the sender's turns
    std::vector<std::string> log;      // every text in the order replayed

private:
    void send(const Numbered& n, double due) { inFlight_.emplace(due, n); }

    void note(const std::string& text) {
        auto a = TurnActions::parse(text);
        if (!a) return;
        ++forms[text.substr(0, text.find_first_of(",|0123456789"))];
        McGame& g = *to_.game_mc;
        const McMini* actor = g.fields_array[TurnActions::mirror(a->from)]->mini_mc.get();
        if (!actor) return;
        if (a->form == TurnActions::Form::Move && !actor->isEnemy) ++ownPiecesMoved;
        const bool attack = a->form == TurnActions::Form::Fight || a->form == TurnActions::Form::FightFail;
        if (attack && (actor->sIdWeapon == "w2" || actor->sIdWeapon == "w9" || actor->sIdWeapon == "w14")) ++throws;
    }

    // An e9 that starts to explode on the receiver's board while an e9 beside it blasts (from 1.7 s
    // after that one started, for as long as its blast runs) was set off by that blast.
    void watchBlasts(double now) {
        if (!from_.gameConnect->myTurn || !to_.game_mc || to_.game_mc->fields_array.size() != 16) return;
        std::erase_if(booms_, [now](const auto& b) { return now - b.second.at > kBlastEnds; });
        for (unsigned i = 0; i < 16; ++i) {
            const McMini* p = to_.game_mc->fields_array[i]->mini_mc.get();
            if (!p || p->sId != "e9" || !p->isExploding() || booms_.count(p)) continue;
            for (const auto& [other, b] : booms_)
                if (BoardGeometry::areNeighbours(b.field, i) && now - b.at >= kBlastStarts) {
                    ++e9Chains;
                    break;
                }
            booms_[p] = {i, now};
        }
    }
    static constexpr double kBlastStarts = 1.6, kBlastEnds = 2.8;  // after an e9 starts, as seen every 0.05 s

    // The receiving end takes the next number only; earlier numbers are duplicates.
    void receive(const Numbered& n) {
        if (n.nr < nextNr_ || early_.count(n.nr)) {
            ++duplicates_;
            return;
        }
        early_[n.nr] = n.text;
        while (early_.count(nextNr_)) {
            queue_.push_back(early_[nextNr_]);
            log.push_back(early_[nextNr_]);
            early_.erase(nextNr_);
            ++nextNr_;
        }
    }

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    Main& from_;
    Main& to_;
    Transport transport_;
    std::mt19937_64 rng_;
    size_t seen_ = 0;
    std::multimap<double, Numbered> inFlight_;  // by arrival time
    std::map<unsigned, std::string> early_;     // arrived ahead of a missing number
    std::deque<std::string> queue_;             // in number order, waiting for the replay
    unsigned nextNr_ = 1;
    ReplayWait wait_;
    struct Boom {
        unsigned field;
        double at;
    };
    std::map<const McMini*, Boom> booms_;  // e9s seen exploding lately
    double replayFreeAt_ = 0;
    double lastReplayAt_ = -100;
    unsigned replayed_ = 0;
    unsigned duplicates_ = 0;
};

// Both directions, pumped every 0.05 s of the shared clock.
class Relay {
public:
    Relay(Main& a, Main& b, Transport t, uint64_t seed) : ab(a, b, t, seed * 2 + 1), ba(b, a, t, seed * 2 + 2), a_(a) {
        arm();
    }
    ~Relay() { a_.sched().unscheduleTarget(this); }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool idle() const { return ab.idle() && ba.idle(); }
    double lastReplayAt() const { return std::max(ab.lastReplayAt(), ba.lastReplayAt()); }
    void pump() {
        ab.collect();
        ba.collect();
        ab.pump();
        ba.pump();
    }

    Link ab, ba;

private:
    void arm() {
        a_.sched().schedule(this, "relay", kStep, [this] {
            pump();
            arm();
        });
    }
    static constexpr double kStep = 0.05;
    Main& a_;
};

}  // namespace lockstep
