#pragma once
// The open connections of the front, by id, and which of them are idle (waiting for a request).
// Bounds their number: at the cap a new connection makes room by dropping the connection that has
// been idle longest; one that is reading, handling or writing a request is never dropped for it.
// Thread-safe.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>

namespace kvhttp {

class ConnectionRegistry {
public:
    using Id = uint64_t;
    using Drop = std::function<void()>;  // closes the connection; must not call back into the registry

    explicit ConnectionRegistry(size_t capacity) : capacity_(capacity) {}

    // Takes a new connection, idle. False when the cap is reached and no connection is idle.
    bool admit(Id id, Drop drop);
    // The connection waits for its next request; it may be dropped from now on.
    void setIdle(Id id);
    // A request has begun. False when the connection was dropped meanwhile.
    bool setBusy(Id id);
    void release(Id id);  // closed; unknown ids are ignored
    void dropIdle();      // every idle connection (at shutdown)
    void dropAll();

    size_t open() const;
    size_t idle() const;
    size_t capacity() const { return capacity_; }

private:
    struct Entry {
        Drop drop;
        bool idle = true;
        std::list<Id>::iterator place;  // in idleOrder_ while idle
    };
    void dropWhere(bool idleOnly);

    const size_t capacity_;
    mutable std::mutex mutex_;
    std::unordered_map<Id, Entry> entries_;
    std::list<Id> idleOrder_;  // longest idle first
};

} // namespace kvhttp
