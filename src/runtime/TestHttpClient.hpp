#pragma once
#include "runtime/HttpClient.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {

class Scheduler;

// Test stand-in of the HTTP client: records every post; the test completes, fails or withholds each
// one on command. A responder, when set, answers new posts at the next pump (unless it returns
// nullopt, which leaves the request open).
class TestHttpClient final : public HttpClient {
public:
    struct Request {
        std::string url;
        FormFields fields;
        Reply reply;
        Fail fail;
        bool open = true;
        // The value of a field, or nullopt.
        std::optional<std::string> field(const std::string& name) const;
        std::string get(const std::string& name) const { return field(name).value_or(""); }
        // The script name: the last path part of the address without ".php" ("checkActions").
        std::string script() const;
    };
    struct Answer {
        int status = 200;
        std::string body;
    };
    using Responder = std::function<std::optional<Answer>(const Request&)>;

    void post(const std::string& url, const FormFields& fields, Reply reply, Fail fail) override;
    void pump() override;

    std::vector<Request>& requests() { return requests_; }
    const std::vector<Request>& requests() const { return requests_; }
    // Indices of the requests still open, of one script or all.
    std::vector<size_t> openRequests(const std::string& script = {}) const;
    // The index of the latest request of a script, or nullopt.
    std::optional<size_t> last(const std::string& script) const;
    size_t count(const std::string& script) const;

    // Settle request i; false when it is no longer open.
    bool complete(size_t i, const std::string& body, int status = 200);
    bool fail(size_t i, const std::string& reason = "test failure");
    // With a scheduler the responder's answers come on it after 0 s; without one, at pump().
    void setResponder(Responder r, Scheduler* sched = nullptr) {
        responder_ = std::move(r);
        sched_ = sched;
    }
    ~TestHttpClient() override;

private:
    std::vector<Request> requests_;
    std::vector<size_t> unanswered_;  // posts the responder has not seen yet
    Responder responder_;
    Scheduler* sched_ = nullptr;
};

} // namespace rt
