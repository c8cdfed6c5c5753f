#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Non-blocking HTTP requests: a POST of form fields with a text reply, and a GET of a bounded body
// (remote pictures); outcomes arrive on the frame loop.
class HttpClient {
public:
    using Reply = std::function<void(int status, const std::string& body)>;
    using Fail = std::function<void(const std::string& reason)>;
    virtual ~HttpClient() = default;
    virtual void post(const std::string& url, const FormFields& fields, Reply reply, Fail fail) = 0;
    // A client that cannot fetch fails the request inside the call.
    virtual void get(const std::string& url, size_t maxBytes, Reply reply, Fail fail) {
        (void)url, (void)maxBytes, (void)reply;
        if (fail) fail("this client does not fetch");
    }
    virtual void pump() {}
    // True while a transfer is under way or an outcome waits for the next pump: the frame loop
    // then pumps every frame instead of sleeping.
    virtual bool busy() const { return false; }
};

} // namespace rt
