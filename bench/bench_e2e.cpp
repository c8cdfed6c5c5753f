// Whole bot matches between two clients through the game server over real HTTP on loopback, over
// many seeds: the wall time and virtual time of each match, whether the boards stayed mirrored and
// how the battles ended; optionally through the fault relay.
//   bench_e2e [seeds=20] [--from first=1] [--faults share]
// Exits 1 when a match desynchronised, did not end or its two results disagree.
#include "Percentile.hpp"
#include "e2e/FaultRelay.hpp"
#include "e2e/HttpDuel.hpp"
#include "support/BotMatch.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kMaxMatch = 3600;  // virtual seconds
constexpr double kRealPerWait = 120;

}  // namespace

int main(int argc, char** argv) {
    unsigned seeds = 20, first = 1;
    double faults = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--from" && i + 1 < argc) first = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (a == "--faults" && i + 1 < argc) faults = std::clamp(std::atof(argv[++i]), 0.0, 0.9);
        else seeds = static_cast<unsigned>(std::max(1, std::atoi(argv[i])));
    }

    std::vector<double> wallMs, virtualS;
    std::map<std::string, unsigned> results;
    unsigned failed = 0, actions = 0;
    const auto base = std::filesystem::temp_directory_path() / ("kv-bench-e2e-" + std::to_string(::getpid()));
    for (unsigned seed = first; seed < first + seeds; ++seed) {
        const auto t0 = std::chrono::steady_clock::now();
        kvtest::E2EPair pair(base / std::to_string(seed));
        std::unique_ptr<kvtest::FaultRelay> relay;
        bool ok = pair.open();
        if (ok && faults > 0) {
            // calm through the start-up: a lost identity check is not sent again
            relay = std::make_unique<kvtest::FaultRelay>(static_cast<unsigned>(seed), 0);
            const int port = pair.reopenBehind(relay->baseAddress());
            relay->setTarget(port);
            ok = port > 0;
        }
        kvtest::HttpDuel duel(pair, kRealPerWait);
        const char* stuck = nullptr;
        if (!ok) stuck = "no server";
        else if (!pair.startBoth()) stuck = "no start-up";
        else {
            if (relay) relay->setShare(faults);
            if (!duel.toFirstTurn(seed)) stuck = "no first turn";
        }
        if (stuck) {
            ++failed;
            std::cout << "seed " << seed << ": " << stuck << "\n";
            continue;
        }
        kvtest::DuelBot bot(duel, seed * 31);
        const kvtest::MatchResult m = kvtest::playMatch(duel, bot, kMaxMatch);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        wallMs.push_back(ms);
        virtualS.push_back(m.seconds);
        actions += bot.stats.actions;
        const bool good = m.diff.empty() && m.over && kvtest::resultsAgree(m.resultA, m.resultB);
        if (!good) ++failed;
        ++results[m.over ? m.resultA + "/" + m.resultB : std::string("unfinished")];
        std::printf("seed %u: %s %u actions, %u turns, %.0f s virtual, %.0f ms wall, %s/%s\n", seed,
                    good ? "ok" : "FAILED", bot.stats.actions, bot.stats.turnsEnded, m.seconds, ms,
                    m.resultA.c_str(), m.resultB.c_str());
        if (!m.diff.empty()) std::cout << m.diff << duel.log() << "\n";
    }
    std::filesystem::remove_all(base);

    std::printf("\n%u matches%s, %u failed, %u actions\n", seeds, faults > 0 ? " through the fault relay" : "",
                failed, actions);
    std::printf("wall per match: median %.0f ms, p90 %.0f ms, max %.0f ms\n", percentile(wallMs, 0.5),
                percentile(wallMs, 0.9), percentile(wallMs, 1.0));
    std::printf("virtual per match: median %.0f s, p90 %.0f s, max %.0f s\n", percentile(virtualS, 0.5),
                percentile(virtualS, 0.9), percentile(virtualS, 1.0));
    for (auto& [r, n] : results) std::printf("  %s: %u\n", r.c_str(), n);
    return failed ? 1 : 0;
}
