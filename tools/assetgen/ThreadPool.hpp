#pragma once
#include <functional>
#include <vector>

// Runs a list of independent tasks on a number of worker threads and waits for all of them.
class ThreadPool {
public:
    explicit ThreadPool(unsigned threads);
    void run(const std::vector<std::function<void()>>& tasks) const;

private:
    unsigned threads_;
};
