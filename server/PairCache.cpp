/*
 * Remembers host and guest by game id, with one mutex for all access.
 */
#include "PairCache.hpp"

namespace kvserver {

std::optional<PairCache::Pair> PairCache::find(int64_t gameId) const {
    std::lock_guard lock(mutex_);
    auto it = pairs_.find(gameId);
    if (it == pairs_.end()) return std::nullopt;
    // A copy, since another thread may clear the map once the lock is released.
    return it->second;
}

void PairCache::remember(const GameRecord& g) {
    if (!g.paired()) return;
    std::lock_guard lock(mutex_);
    if (pairs_.size() >= capacity_) pairs_.clear();
    pairs_.emplace(g.id, Pair{g.hostSid, g.guestSid});
}

} // namespace kvserver
