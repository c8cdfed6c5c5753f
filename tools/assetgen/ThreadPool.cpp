/*
 * Workers share one atomic counter as their queue, and the calling thread works alongside the
 * threads it starts, then joins them.
 */
#include "ThreadPool.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

ThreadPool::ThreadPool(unsigned threads) : threads_(std::max(1u, threads)) {}

void ThreadPool::run(const std::vector<std::function<void()>>& tasks) const {
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next.fetch_add(1); i < tasks.size(); i = next.fetch_add(1)) tasks[i]();
    };
    std::vector<std::thread> pool;
    // The caller counts as one worker, so 4 threads and 2 tasks start one extra thread.
    unsigned n = std::min<unsigned>(threads_, static_cast<unsigned>(std::max<std::size_t>(1, tasks.size())));
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
}
