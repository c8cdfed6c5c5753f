#pragma once
// Liveness kept in memory between writes: the latest poll of each side of a game and of each
// player. Polls then stay reads; the store writes the marks at least every second, in short
// transactions of a part of them each, and until then overlays them on what it reads, so this
// process never sees them go back.
#include "GameStore.hpp"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvserver {

struct SeenMarks {
    struct Sides {
        int64_t hostMs = 0, guestMs = 0;  // 0: nothing noted for that side
    };
    std::unordered_map<int64_t, Sides> games;
    std::unordered_map<std::string, int64_t> players;

    bool empty() const { return games.empty() && players.empty(); }
    void noteGame(int64_t id, bool host, int64_t ms);
    void notePlayer(const std::string& sId, int64_t ms);
    void merge(const SeenMarks& other);  // the later of both for every mark
    // The same marks in parts of at most `marksEach` (games and players together) by ascending
    // key, for writes that each hold the writer only briefly.
    std::vector<SeenMarks> parts(size_t marksEach) const;
};

class SeenBuffer {
public:
    void add(const SeenMarks& marks);
    // Hands the marks to a writer. They go on being overlaid until finish(): dropped once
    // written, kept for the next write when it failed.
    SeenMarks take();
    void finish(bool written);

    void overlay(GameRecord& g) const;
    void overlay(PlayerRecord& p) const;

private:
    mutable std::mutex mutex_;
    SeenMarks pending_, writing_;
};

} // namespace kvserver
