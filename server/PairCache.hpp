#pragma once
// The two players of paired games, which never change once a game is paired: kept in memory so
// that an action post needs no read of its game. Bounded: emptied when it holds `capacity`.
#include "GameStore.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kvserver {

class PairCache {
public:
    struct Pair {
        std::string host, guest;
    };
    explicit PairCache(size_t capacity = 100'000) : capacity_(capacity) {}

    std::optional<Pair> find(int64_t gameId) const;
    void remember(const GameRecord& g);  // paired games only

private:
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::unordered_map<int64_t, Pair> pairs_;
};

} // namespace kvserver
