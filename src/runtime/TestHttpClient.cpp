/*
 * Keeps posts in a list and settles them by index, on direct calls or through a responder run by
 * pump(). post() queues the index of each new request, and with both a responder and a scheduler
 * it also schedules the pump. Settling closes a request before its callback runs.
 */
#include "runtime/TestHttpClient.hpp"

#include "runtime/Scheduler.hpp"

namespace rt {

std::optional<std::string> TestHttpClient::Request::field(const std::string& name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return std::nullopt;
}

std::string TestHttpClient::Request::script() const {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole address is
    // taken.
    std::string s = url.substr(url.find_last_of('/') + 1);
    if (s.size() > 4 && s.compare(s.size() - 4, 4, ".php") == 0) s.resize(s.size() - 4);
    return s;
}

void TestHttpClient::post(const std::string& url, const FormFields& fields, Reply reply, Fail fail) {
    requests_.push_back({url, fields, std::move(reply), std::move(fail), true});
    unanswered_.push_back(requests_.size() - 1);
    if (responder_ && sched_) sched_->schedule(this, "respond", 0.0, [this] { pump(); });
}

TestHttpClient::~TestHttpClient() {
    // The scheduled task captures this, so it must not outlive the client; the scheduler in turn
    // must still exist here.
    if (sched_) sched_->unscheduleTarget(this);
}

void TestHttpClient::pump() {
    if (!responder_) return;
    std::vector<size_t> batch;
    // Emptied before the responder runs: posts made from its callbacks wait for the next pump. A
    // request it leaves open is not queued again.
    batch.swap(unanswered_);
    for (size_t i : batch) {
        if (!requests_[i].open) continue;
        if (auto a = responder_(requests_[i])) complete(i, a->body, a->status);
    }
}

std::vector<size_t> TestHttpClient::openRequests(const std::string& script) const {
    std::vector<size_t> out;
    for (size_t i = 0; i < requests_.size(); ++i)
        if (requests_[i].open && (script.empty() || requests_[i].script() == script)) out.push_back(i);
    return out;
}

std::optional<size_t> TestHttpClient::last(const std::string& script) const {
    for (size_t i = requests_.size(); i-- > 0;)
        if (requests_[i].script() == script) return i;
    return std::nullopt;
}

size_t TestHttpClient::count(const std::string& script) const {
    size_t n = 0;
    for (const auto& r : requests_)
        if (r.script() == script) ++n;
    return n;
}

bool TestHttpClient::complete(size_t i, const std::string& body, int status) {
    if (i >= requests_.size() || !requests_[i].open) return false;
    // Closed first, so a callback settling the same index again gets false.
    requests_[i].open = false;
    Reply r = requests_[i].reply;  // a copy: the callback may post and grow the list
    if (r) r(status, body);
    return true;
}

bool TestHttpClient::fail(size_t i, const std::string& reason) {
    if (i >= requests_.size() || !requests_[i].open) return false;
    requests_[i].open = false;
    Fail f = requests_[i].fail;
    if (f) f(reason);
    return true;
}

} // namespace rt
