#pragma once
// SIGTERM and SIGINT taken by one waiting thread rather than by whichever thread they land on, so
// a stop runs as ordinary code (no work in a signal handler).
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace kvhttp {

class StopSignals {
public:
    // Blocks SIGTERM and SIGINT in this thread and in every thread it starts afterwards (so make
    // it before any other thread), and ignores SIGPIPE (a closed peer is an error code instead).
    StopSignals();
    ~StopSignals() { end(); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Starts the thread that waits for one of the two signals and then calls `onStop` once.
    void onStop(std::function<void()> onStop);
    // Ends the waiting thread: at once when no signal came (it is woken, `onStop` not called).
    void end();

private:
    sigset_t set_{};
    std::atomic<bool> ending_{false};
    std::thread waiter_;
};

} // namespace kvhttp
