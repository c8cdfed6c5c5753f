#include "SqlStore.hpp"

namespace kvserver {

void SqlStore::run(Access access, const std::function<void(SqlSession&)>& body) {
    for (int attempt = 1;; ++attempt) {
        const auto held = lease(access);
        SqlConnection& c = held->connection();
        SqlSession s(c, access, seen_);
        try {
            c.begin(access);
            body(s);
            c.commit();
        } catch (const StoreError& e) {
            c.rollback();
            if (e.retryable && attempt < kMaxAttempts) continue;
            throw;
        } catch (...) {
            c.rollback();
            throw;
        }
        seen_.add(s.noted());
        return;
    }
}

void SqlStore::transaction(Access access, const std::function<void(StoreSession&)>& body) {
    run(access, [&](SqlSession& s) { body(s); });
}

void SqlStore::flushSeen() {
    std::lock_guard lock(flushMutex_);
    const SeenMarks marks = seen_.take();
    if (marks.empty()) {
        seen_.finish(true);
        return;
    }
    try {
        // part by part, so that requests are written between the parts; a part that fails leaves
        // every mark to the next flush (those written already are written again, which changes
        // nothing)
        for (const SeenMarks& part : marks.parts(kSeenMarksPerWrite))
            run(Access::Write, [&](SqlSession& s) { s.saveSeen(part); });
    } catch (...) {
        seen_.finish(false);
        throw;
    }
    seen_.finish(true);
}

void SqlStore::flushSeenInBackground() {
    try {
        flushSeen();
        if (flushFailing_) log("liveness is written again");
        flushFailing_ = false;
    } catch (const std::exception& e) {
        if (!flushFailing_) log(std::string("cannot write liveness (kept in memory, tried again): ") + e.what());
        flushFailing_ = true;
    }
}

} // namespace kvserver
