#pragma once
// What both SQL backends share: a transaction is a session on a connection the backend lends for
// it, run again when it meets a conflict the backend calls retryable; liveness is buffered and
// written in short transactions of its own.
#include "GameStore.hpp"
#include "SeenBuffer.hpp"
#include "SqlSession.hpp"

#include <memory>
#include <mutex>

namespace kvserver {

class SqlStore : public GameStore {
public:
    void transaction(Access access, const std::function<void(StoreSession&)>& body) final;
    void flushSeen() final;

    // A connection held for one transaction, given back when destroyed.
    class Lease {
    public:
        virtual ~Lease() = default;
        virtual SqlConnection& connection() = 0;
    };

protected:
    virtual std::unique_ptr<Lease> lease(Access access) = 0;
    // One transaction of `body` on a leased connection (run again when the backend calls its
    // failure retryable); liveness it noted goes to the buffer once it has committed.
    virtual void run(Access access, const std::function<void(SqlSession&)>& body);

    // The flush of the background, which reports a failure once and then its end.
    void flushSeenInBackground();
    void log(const std::string& line) const {
        if (options_.log) options_.log(line);
    }

    explicit SqlStore(StoreOptions options) : options_(std::move(options)) {}

    StoreOptions options_;
    SeenBuffer seen_;

private:
    static constexpr int kMaxAttempts = 8;
    // liveness marks written in one transaction: some 1 ms of the writer
    static constexpr size_t kSeenMarksPerWrite = 128;
    std::mutex flushMutex_;
    bool flushFailing_ = false;
};

} // namespace kvserver
