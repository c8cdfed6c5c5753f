/*
 * Blocks the stop signals by a thread mask that later threads inherit, so they stay pending until
 * the one waiter takes them with sigwait. end() wakes that waiter with a SIGTERM of its own.
 */
#include "StopSignals.hpp"

#include <pthread.h>

namespace kvhttp {

StopSignals::StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGTERM);
    sigaddset(&set_, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void StopSignals::onStop(std::function<void()> onStop) {
    end();
    waiter_ = std::thread([this, onStop = std::move(onStop)] {
        int sig = 0;
        sigwait(&set_, &sig);
        if (!ending_) onStop();
    });
}

void StopSignals::end() {
    if (!waiter_.joinable()) return;
    // Set before the signal, so the woken waiter sees it and skips onStop.
    ending_ = true;
    pthread_kill(waiter_.native_handle(), SIGTERM);  // a waiter that has returned is still joinable
    waiter_.join();
    ending_ = false;
}

} // namespace kvhttp
