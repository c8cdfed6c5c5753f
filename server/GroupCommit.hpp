#pragma once
// Writing transactions of several threads committed together on one SQLite connection: a thread
// whose transaction is queued while no other leads takes the writer, runs every queued body in
// one transaction, each in a savepoint of its own (a body that fails rolls back only its own
// writes and gets its own error), commits once, and wakes the threads it ran for; their results
// count only after that commit. One commit then carries what arrived while the previous one was
// being written, and the writer passes from thread to thread once a batch rather than once a
// request. A batch whose transaction cannot begin or commit runs each body again on its own.
#include "GameStore.hpp"
#include "SeenBuffer.hpp"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace kvserver {

class SqliteConnection;
class SqlSession;

class GroupCommit {
public:
    using Body = std::function<void(SqlSession&)>;

    // `writing` is held while a transaction of the writer is open.
    GroupCommit(SqliteConnection& writer, std::mutex& writing, SeenBuffer& seen)
        : writer_(writer), writing_(writing), seen_(seen) {}

    // Runs `body` in the next committed batch: returns once it is stored, or throws what the body
    // threw (nothing of it stored).
    void run(Access access, const Body& body);

    // Transactions queued for the next batch.
    size_t waiting();

private:
    struct Job {
        Job(Access a, const Body* b) : access(a), body(b) {}
        Access access;
        const Body* body;
        std::exception_ptr error = nullptr;
        SeenMarks noted = {};
        bool done = false, leads = false;
        std::condition_variable wake;  // done, or to lead the next batch
    };

    bool runTogether(const std::vector<Job*>& batch);  // false: nothing of the batch stored
    void runAlone(Job& job);
    void runBody(Job& job);

    static constexpr size_t kMaxBatch = 64;
    static constexpr int kMaxBatchesLed = 8;  // by one thread in a row

    SqliteConnection& writer_;
    std::mutex& writing_;
    SeenBuffer& seen_;
    std::mutex mutex_;
    std::deque<Job*> queue_;
    bool leading_ = false;  // a thread runs a batch, or has been told to run the next
};

} // namespace kvserver
