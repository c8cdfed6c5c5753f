/*
 * Counts lines in windows of at least 1000 ms, opened by a write or flush rather than on clock
 * seconds. The sink runs under the mutex, so it must not call back into this object.
 */
#include "RateLimitedLog.hpp"

namespace kvhttp {

RateLimitedLog::RateLimitedLog(Sink sink, unsigned linesPerSecond, Clock nowMs)
    : sink_(std::move(sink)), perSecond_(linesPerSecond), now_(std::move(nowMs)) {}

void RateLimitedLog::rollOver(int64_t now) {
    // INT64_MIN marks no window yet; it is tested first because subtracting it could overflow.
    if (windowStart_ != INT64_MIN && now - windowStart_ < 1000) return;
    if (leftOut_ > 0)
        sink_(std::to_string(leftOut_) + " more line" + (leftOut_ == 1 ? "" : "s") + " left out (at most " +
              std::to_string(perSecond_) + " a second)");
    windowStart_ = now;
    written_ = 0;
    leftOut_ = 0;
}

void RateLimitedLog::write(const std::string& line) {
    std::lock_guard lock(mutex_);
    rollOver(now_());
    if (written_ < perSecond_) {
        ++written_;
        sink_(line);
    } else {
        ++leftOut_;
    }
}

void RateLimitedLog::flush() {
    std::lock_guard lock(mutex_);
    if (leftOut_ > 0) rollOver(now_());
}

} // namespace kvhttp
