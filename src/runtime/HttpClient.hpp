#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Non-blocking HTTP POST of form fields with a text reply; outcomes arrive on the frame loop.
class HttpClient {
public:
    using Reply = std::function<void(int status, const std::string& body)>;
    using Fail = std::function<void(const std::string& reason)>;
    virtual ~HttpClient() = default;
    virtual void post(const std::string& url, const FormFields& fields, Reply reply, Fail fail) = 0;
    virtual void pump() {}
};

} // namespace rt
