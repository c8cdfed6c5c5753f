/*
 * Worker threads share one queue under a mutex: post() appends and wakes one thread, loop() takes
 * from the front. A stopping worker leaves only once the queue is empty, so queued jobs still run
 * unless discardQueued() took them first.
 */
#include "WorkerPool.hpp"

namespace kvhttp {

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joins every worker, so a job must not call stop() on its own pool.
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

size_t WorkerPool::discardQueued() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(jobs_);
    }
    return dropped.size();  // destroyed here, outside the lock
}

void WorkerPool::loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        // Runs unlocked, so other workers go on and the job may itself post; an exception leaving
        // it would end the process.
        job();
        lock.lock();
    }
}

} // namespace kvhttp
