#pragma once
// Connections of one kind lent for one transaction at a time: at most `max` open (a borrower
// waits for one to come back), idle ones kept for the next borrower, a lost one dropped.
#include "SqlStore.hpp"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kvserver {

template <class Conn>
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<Conn>()>;

    class Lease final : public SqlStore::Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Conn> c) : pool_(pool), c_(std::move(c)) {}
        ~Lease() override { pool_.giveBack(std::move(c_)); }
        SqlConnection& connection() override { return *c_; }
        Conn& conn() { return *c_; }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Conn> c_;
    };

    ConnectionPool(int max, Opener open) : max_(max), open_(std::move(open)) {}

    std::unique_ptr<Lease> lend() { return std::make_unique<Lease>(*this, take()); }

private:
    std::unique_ptr<Conn> take() {
        std::unique_lock lock(mutex_);
        while (idle_.empty() && opened_ >= max_) returned_.wait(lock);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        ++opened_;
        lock.unlock();
        try {
            return open_();
        } catch (...) {
            lock.lock();
            --opened_;
            returned_.notify_one();
            throw;
        }
    }

    void giveBack(std::unique_ptr<Conn> c) {
        {
            std::lock_guard lock(mutex_);
            if (c->usable()) idle_.push_back(std::move(c));
            else --opened_;  // lost: the next borrower opens a new one
        }
        returned_.notify_one();
    }

    const int max_;
    const Opener open_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Conn>> idle_;
    int opened_ = 0;
};

} // namespace kvserver
