/*
 * Collects liveness times by keeping the later one per key, so the order in which marks arrive or
 * are merged does not matter. SeenBuffer holds two sets under one mutex: add() fills pending_,
 * take() moves it into writing_ for a flush, and finish() drops writing_ or folds it back.
 * overlay() looks in both, so a mark stays visible while it is being written.
 */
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

std::vector<SeenMarks> SeenMarks::parts(size_t marksEach) const {
    // in key order, so that a part's rows lie on few pages of the table and every page is written
    // about once by all the parts together
    std::vector<int64_t> ids;
    ids.reserve(games.size());
    for (const auto& [id, s] : games) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    std::vector<const std::string*> sIds;
    sIds.reserve(players.size());
    for (const auto& [sId, ms] : players) sIds.push_back(&sId);
    std::sort(sIds.begin(), sIds.end(), [](const std::string* a, const std::string* b) { return *a < *b; });

    std::vector<SeenMarks> out;
    // Opens a new part once the last is full: 3 games and 2 players with marksEach 2 give parts of
    // 2, 2 and 1, the second holding one of each.
    auto part = [&]() -> SeenMarks& {
        if (out.empty() || out.back().games.size() + out.back().players.size() >= marksEach) out.emplace_back();
        return out.back();
    };
    for (int64_t id : ids) part().games.emplace(id, games.at(id));
    for (const std::string* sId : sIds) part().players.emplace(*sId, players.at(*sId));
    return out;
}

void SeenBuffer::add(const SeenMarks& marks) {
    if (marks.empty()) return;
    std::lock_guard lock(mutex_);
    pending_.merge(marks);
}

SeenMarks SeenBuffer::take() {
    std::lock_guard lock(mutex_);
    // Merged, not assigned, so marks of a take() not yet finished are kept. The caller gets a copy
    // and writes it without holding the mutex.
    writing_.merge(pending_);
    pending_ = SeenMarks{};
    return writing_;
}

void SeenBuffer::finish(bool written) {
    std::lock_guard lock(mutex_);
    // A later time noted during the failed write wins over the one put back.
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
