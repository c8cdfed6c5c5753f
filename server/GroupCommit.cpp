#include "GroupCommit.hpp"

#include "SqlSession.hpp"
#include "SqliteConnection.hpp"

namespace kvserver {

void GroupCommit::run(Access access, const Body& body) {
    Job job{access, &body};
    std::unique_lock lock(mutex_);
    queue_.push_back(&job);
    if (!leading_) leading_ = job.leads = true;
    while (!job.done && !job.leads) job.wake.wait(lock);
    // Lead: a batch of everything queued until now, this job first; then, while more are queued,
    // a few batches more before waking another thread to lead them (which would leave the writer
    // idle until that thread runs).
    for (int led = 0; job.leads && (!job.done || (led < kMaxBatchesLed && !queue_.empty())); ++led) {
        std::vector<Job*> batch;
        while (!queue_.empty() && batch.size() < kMaxBatch) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        }
        lock.unlock();
        try {
            if (!runTogether(batch))
                for (Job* j : batch) runAlone(*j);
        } catch (...) {  // out of memory, say: no thread may wait for ever
            for (Job* j : batch)
                if (!j->error) j->error = std::current_exception();
        }
        lock.lock();
        for (Job* j : batch) {
            j->done = true;
            if (j != &job) j->wake.notify_one();
        }
    }
    if (job.leads) {
        // the next batch is led by the thread of the job queued first
        if (queue_.empty()) {
            leading_ = false;
        } else {
            queue_.front()->leads = true;
            queue_.front()->wake.notify_one();
        }
    }
    lock.unlock();
    if (job.error) std::rethrow_exception(job.error);
    seen_.add(job.noted);
}

size_t GroupCommit::waiting() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void GroupCommit::runBody(Job& job) {
    SqlSession s(writer_, job.access, seen_);
    (*job.body)(s);
    job.noted = s.noted();
}

bool GroupCommit::runTogether(const std::vector<Job*>& batch) {
    std::lock_guard writing(writing_);
    try {
        writer_.begin(Access::Write);
    } catch (const StoreError&) {
        return false;
    }
    for (Job* j : batch) {
        try {
            writer_.savepoint();
            runBody(*j);
            writer_.releaseSavepoint();
        } catch (...) {
            j->error = std::current_exception();
            j->noted = {};
            // some failures end the whole transaction: what the others wrote is gone with it
            if (!writer_.rollbackToSavepoint()) {
                writer_.rollback();
                for (Job* k : batch) k->error = nullptr;
                return false;
            }
        }
    }
    try {
        writer_.commit();
    } catch (const StoreError&) {
        writer_.rollback();
        for (Job* j : batch) j->error = nullptr;
        return false;
    }
    return true;
}

void GroupCommit::runAlone(Job& job) {
    std::lock_guard writing(writing_);
    try {
        writer_.begin(Access::Write);
        runBody(job);
        writer_.commit();
    } catch (...) {
        writer_.rollback();
        job.error = std::current_exception();
        job.noted = {};
    }
}

} // namespace kvserver
