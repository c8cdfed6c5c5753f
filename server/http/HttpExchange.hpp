#pragma once
// What the HTTP front hands to its handler and what it takes back: plain data, no HTTP library.
#include <functional>
#include <string>

namespace kvhttp {

struct HttpRequest {
    std::string method;         // "POST", "GET", ...
    std::string target;         // the request target as sent ("/getCheckSID.php")
    std::string contentType;    // empty when the request has none
    std::string body;
    std::string clientAddress;  // the peer, or the client a trusted proxy names
};

struct HttpAnswer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string refused;  // why the request was refused (logged); empty when it was served
};

// Runs on a worker thread, several at once.
using HttpHandler = std::function<HttpAnswer(const HttpRequest&)>;

} // namespace kvhttp
