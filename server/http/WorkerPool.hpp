#pragma once
// A fixed set of threads that run posted jobs in order of arrival: the blocking work of the front
// (the handler, which reaches the database) runs here, never on the I/O threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvhttp {

class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job);
    // Runs what is queued, then joins the threads; later posts are dropped.
    void stop();
    // Drops the jobs not yet begun (those under way go on); returns how many.
    size_t discardQueued();

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace kvhttp
