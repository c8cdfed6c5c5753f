/*
 * Sleeps on a condition variable between calls, so destruction cuts the wait short instead of
 * sitting out the period.
 */
#include "Ticker.hpp"

namespace kvserver {

Ticker::Ticker(std::chrono::milliseconds period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick)), thread_([this] { loop(); }) {}

Ticker::~Ticker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Ticker::loop() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, period_, [this] { return stopping_; })) {
        // Unlocked, so the destructor can set stopping_ during a long tick.
        lock.unlock();
        tick_();
        lock.lock();
    }
}

} // namespace kvserver
