// Whole bot matches between two clients in virtual time, over many seeds: the wall time of each
// match, whether the boards stayed mirrored, how the battles ended and which action forms and risky
// situations the matches reached (and which forms none did).
//   bench_lockstep [seeds=100] [--from first=1] [--transport inorder|delay|dup|reorder] [--draw]
// --draw plays with the game's pictures (the battle background, portraits, cards) and renders both
// screens at every frame of 1/40 s through the whole match, as the app's loop draws, beside a
// window-sized frame copy measured in the same run. Exits 1 when a match desynchronised or did not
// end.
#include "Percentile.hpp"
#include "lockstep/Bot.hpp"

#include "battle/TurnActions.hpp"
#include "core/McExtImg.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using lockstep::Transport;

// What the frames of both screens cost: drawn (something had changed) out of offered, the share of
// the window each drew, and the time of each drawn one.
struct FrameCosts {
    unsigned offered = 0, whole = 0;
    double share = 0;
    std::vector<double> ms;
    size_t keptBytes = 0;  // the most a screen's kept scaled pictures held

    void print() const {
        // the reference: one window-sized frame copy, timed here (the median of many)
        std::vector<unsigned char> from(768 * 1024 * 4, 7), to(from.size());
        std::vector<double> copies;
        for (int i = 0; i < 200; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            std::memcpy(to.data(), from.data(), from.size());
            copies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            from[static_cast<size_t>(i)] = to[static_cast<size_t>(i) + 1];
        }
        const double copy = percentile(copies, 0.5);
        const size_t n = ms.size();
        std::printf("\nframes drawn %zu of %u (%u whole, %.1f %% of the window on average); cost p50 %.3f ms p99 %.3f ms "
                    "max %.3f ms = %.1fx / %.1fx a frame copy (%.3f ms); kept scaled pictures at most %.1f MB a screen",
                    n, offered, whole, n ? 100.0 * share / double(n) : 0.0, percentile(ms, 0.5), percentile(ms, 0.99),
                    percentile(ms, 1.0), percentile(ms, 0.5) / copy, percentile(ms, 0.99) / copy, copy,
                    double(keptBytes) / (1 << 20));
    }
};

// Both screens of a duel drawn into window-sized targets at every frame, with the game's pictures:
// the battle background as the duel's start loads it.
struct Screens {
    lockstep::Duel& d;
    FrameCosts& costs;
    rt::BitmapData ta{d.a.client.stage.windowWidth(), d.a.client.stage.windowHeight()};
    rt::BitmapData tb{d.b.client.stage.windowWidth(), d.b.client.stage.windowHeight()};

    Screens(lockstep::Duel& duel, FrameCosts& c) : d(duel), costs(c) {
        for (kvtest::BattleClient* side : {&d.a, &d.b}) side->game().imgBg->imgLoad("content/bg-game.rys");
        d.onFrame = [this] {
            draw(d.a.client.stage, ta);
            draw(d.b.client.stage, tb);
        };
    }
    ~Screens() { d.onFrame = nullptr; }
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    void draw(rt::Stage& st, rt::BitmapData& t) {
        ++costs.offered;
        const auto f0 = std::chrono::steady_clock::now();
        if (!st.renderIfNeeded(t)) return;
        costs.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count());
        double share = 0;
        for (const rt::Rect& r : st.lastDrawnArea()) share += r.w * r.h / (double(st.windowWidth()) * st.windowHeight());
        costs.share += share;
        costs.whole += share >= 1.0;
        costs.keptBytes = std::max(costs.keptBytes, st.scaledPictures().bytes());
    }
};

Transport transportOf(const std::string& s) {
    if (s == "delay") return Transport::Delaying;
    if (s == "dup") return Transport::Duplicating;
    if (s == "reorder") return Transport::Reordering;
    return Transport::InOrder;
}

// Every form of the turn actions by the prefix the relay counts it under, less those replayed.
std::vector<std::string> neverReplayed(const std::map<std::string, unsigned>& replayed) {
    std::vector<std::string> out;
    for (int f = 0; f <= static_cast<int>(TurnActions::Form::Voice); ++f) {
        TurnActions::Action a;
        a.form = static_cast<TurnActions::Form>(f);
        const std::string text = TurnActions::write(a);
        const std::string prefix = text.substr(0, text.find_first_of(",|0123456789"));
        if (!replayed.count(prefix)) out.push_back(prefix);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned seeds = 100, first = 1;
    Transport transport = Transport::InOrder;
    bool draw = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--draw") draw = true;
        else if (a == "--transport" && i + 1 < argc) transport = transportOf(argv[++i]);
        else if (a == "--from" && i + 1 < argc) first = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else seeds = static_cast<unsigned>(std::max(1, std::atoi(argv[i])));
    }

    std::vector<double> wallMs, virtualS;
    std::map<std::string, unsigned> results, forms;
    unsigned desyncs = 0, unfinished = 0, ownMoved = 0, throws = 0, actions = 0;
    unsigned chains = 0;
    FrameCosts frames;
    for (unsigned seed = first; seed < first + seeds; ++seed) {
        const auto t0 = std::chrono::steady_clock::now();
        lockstep::Duel d({.seed = seed, .transport = transport, .pictures = draw});
        std::unique_ptr<Screens> screens;
        if (draw) screens = std::make_unique<Screens>(d, frames);
        if (!d.toPlay()) {
            ++unfinished;
            std::cout << "seed " << seed << ": the set-up did not end\n";
            continue;
        }
        lockstep::Bot bot(d, seed * 31);
        const lockstep::MatchResult m = lockstep::playMatch(d, bot, 3600);
        screens.reset();
        wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        virtualS.push_back(m.seconds);
        actions += bot.stats.actions;
        if (!m.diff.empty()) {
            ++desyncs;
            std::cout << "seed " << seed << ": boards differ\n" << m.diff << d.log() << "\n";
        }
        if (!m.over) {
            ++unfinished;
            std::cout << "seed " << seed << ": no end after " << m.seconds << " s\n";
        } else {
            ++results[m.resultA + "/" + m.resultB];
            if (!lockstep::resultsAgree(m.resultA, m.resultB)) ++desyncs;
        }
        for (const lockstep::Link* l : {&d.relay.ab, &d.relay.ba}) {
            for (const auto& [f, n] : l->forms) forms[f] += n;
            ownMoved += l->ownPiecesMoved;
            throws += l->throws;
            chains += l->e9Chains;
        }
    }

    std::printf("matches %u  median %.0f ms  p90 %.0f ms  max %.0f ms (wall, both clients%s)\n", seeds,
                percentile(wallMs, 0.5), percentile(wallMs, 0.9), percentile(wallMs, 1.0),
                draw ? ", both screens drawn at 40 frames a second" : "");
    std::printf("virtual time per match: median %.0f s; bot actions %u", percentile(virtualS, 0.5), actions);
    if (draw) frames.print();
    std::printf("\nresults (A/B):");
    for (const auto& [r, n] : results) std::printf(" %s %u", r.c_str(), n);
    std::printf("\nforms replayed:");
    for (const auto& [f, n] : forms) std::printf(" %s %u", f.c_str(), n);
    std::printf("\nforms never replayed:");
    const std::vector<std::string> never = neverReplayed(forms);
    for (const std::string& f : never) std::printf(" %s", f.c_str());
    std::printf("%s\n", never.empty() ? " none" : "");
    std::printf("receiver's own pieces moved by the sender %u, throws %u, e9 chains %u\n", ownMoved, throws, chains);
    std::printf("desynchronised %u, unfinished %u\n", desyncs, unfinished);
    return desyncs || unfinished ? 1 : 0;
}
