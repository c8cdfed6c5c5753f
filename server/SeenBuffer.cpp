#include "SeenBuffer.hpp"

#include <algorithm>

namespace kvserver {

void SeenMarks::noteGame(int64_t id, bool host, int64_t ms) {
    Sides& s = games[id];
    int64_t& side = host ? s.hostMs : s.guestMs;
    side = std::max(side, ms);
}

void SeenMarks::notePlayer(const std::string& sId, int64_t ms) {
    int64_t& p = players[sId];
    p = std::max(p, ms);
}

void SeenMarks::merge(const SeenMarks& other) {
    for (const auto& [id, s] : other.games) {
        Sides& mine = games[id];
        mine.hostMs = std::max(mine.hostMs, s.hostMs);
        mine.guestMs = std::max(mine.guestMs, s.guestMs);
    }
    for (const auto& [sId, ms] : other.players) notePlayer(sId, ms);
}

void SeenBuffer::add(const SeenMarks& marks) {
    if (marks.empty()) return;
    std::lock_guard lock(mutex_);
    pending_.merge(marks);
}

SeenMarks SeenBuffer::take() {
    std::lock_guard lock(mutex_);
    writing_.merge(pending_);
    pending_ = SeenMarks{};
    return writing_;
}

void SeenBuffer::finish(bool written) {
    std::lock_guard lock(mutex_);
    if (!written) pending_.merge(writing_);
    writing_ = SeenMarks{};
}

void SeenBuffer::overlay(GameRecord& g) const {
    std::lock_guard lock(mutex_);
    for (const SeenMarks* m : {&pending_, &writing_}) {
        auto it = m->games.find(g.id);
        if (it == m->games.end()) continue;
        g.hostSeenMs = std::max(g.hostSeenMs, it->second.hostMs);
        g.guestSeenMs = std::max(g.guestSeenMs, it->second.guestMs);
    }
}

void SeenBuffer::overlay(PlayerRecord& p) const {
    std::lock_guard lock(mutex_);
    for (const SeenMarks* m : {&pending_, &writing_}) {
        auto it = m->players.find(p.sId);
        if (it != m->players.end()) p.seenMs = std::max(p.seenMs, it->second);
    }
}

} // namespace kvserver
