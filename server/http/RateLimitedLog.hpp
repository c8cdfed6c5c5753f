#pragma once
// Writes at most N lines a second to its sink; the lines past that are counted, and once their
// second is over one line says how many were left out. Keeps a flood of refusals from filling the
// log. Thread-safe.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace kvhttp {

class RateLimitedLog {
public:
    using Sink = std::function<void(const std::string&)>;
    using Clock = std::function<int64_t()>;  // monotonic milliseconds

    RateLimitedLog(Sink sink, unsigned linesPerSecond, Clock nowMs);

    void write(const std::string& line);
    // Writes the count of left-out lines once their second has passed; call it now and then (the
    // front does every second) so that the count appears when the flood stops.
    void flush();

private:
    void rollOver(int64_t now);  // with mutex_ held

    Sink sink_;
    const unsigned perSecond_;
    Clock now_;
    std::mutex mutex_;
    int64_t windowStart_ = INT64_MIN;
    unsigned written_ = 0;
    uint64_t leftOut_ = 0;
};

} // namespace kvhttp
