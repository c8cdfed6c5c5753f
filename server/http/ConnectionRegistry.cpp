/*
 * Keeps a map of the connections and a list of the idle ones in step under one mutex. Drop
 * callbacks are moved out under the lock and run after it is released, so closing connections does
 * not hold up other threads.
 */
#include "ConnectionRegistry.hpp"

#include <vector>

namespace kvhttp {

bool ConnectionRegistry::admit(Id id, Drop drop) {
    Drop evicted;
    {
        std::lock_guard lock(mutex_);
        if (entries_.size() >= capacity_) {
            // Everyone is busy, so the newcomer is refused; a capacity of 0 ends here too.
            if (idleOrder_.empty()) return false;
            const Id oldest = idleOrder_.front();
            idleOrder_.pop_front();
            auto it = entries_.find(oldest);
            evicted = std::move(it->second.drop);
            entries_.erase(it);
        }
        // The newcomer joins at the back: with capacity 2 and A, B idle, admitting C drops A and
        // leaves B, C.
        idleOrder_.push_back(id);
        entries_.emplace(id, Entry{std::move(drop), true, std::prev(idleOrder_.end())});
    }
    if (evicted) evicted();
    return true;
}

void ConnectionRegistry::setIdle(Id id) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    // A repeated call keeps the old place, so it does not make the connection look freshly idle.
    if (it == entries_.end() || it->second.idle) return;
    idleOrder_.push_back(id);
    it->second.place = std::prev(idleOrder_.end());
    it->second.idle = true;
}

bool ConnectionRegistry::setBusy(Id id) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return false;
    if (it->second.idle) {
        idleOrder_.erase(it->second.place);
        it->second.idle = false;
    }
    return true;
}

void ConnectionRegistry::release(Id id) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // For a busy entry, place refers to a list node already erased and must not be used.
    if (it->second.idle) idleOrder_.erase(it->second.place);
    entries_.erase(it);
}

void ConnectionRegistry::dropIdle() { dropWhere(true); }
void ConnectionRegistry::dropAll() { dropWhere(false); }

void ConnectionRegistry::dropWhere(bool idleOnly) {
    std::vector<Drop> drops;
    {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (idleOnly && !it->second.idle) {
                ++it;
                continue;
            }
            if (it->second.idle) idleOrder_.erase(it->second.place);
            drops.push_back(std::move(it->second.drop));
            it = entries_.erase(it);
        }
    }
    for (auto& d : drops)
        if (d) d();
}

size_t ConnectionRegistry::open() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

size_t ConnectionRegistry::idle() const {
    std::lock_guard lock(mutex_);
    return idleOrder_.size();
}

} // namespace kvhttp
