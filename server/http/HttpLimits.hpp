#pragma once
// The bounds of the HTTP front; each is a command-line setting of the server.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace kvhttp {

struct HttpLimits {
    int ioThreads = 2;                         // threads that only read and write
    int workerThreads = 16;                    // threads that run the handler
    size_t maxConnections = 10'000;            // open at once; at the cap the oldest idle one is dropped
    std::chrono::milliseconds idleTimeout{15'000};     // a kept-alive connection waiting for a request
    std::chrono::milliseconds requestTimeout{10'000};  // a whole request from its first byte, and its reply
    size_t maxHeaderBytes = 8 * 1024;          // request line and header fields together
    size_t maxHeaderCount = 64;
    size_t maxBodyBytes = 16 * 1024;
    unsigned refusalLinesPerSecond = 20;       // further refusal lines are counted, not written
    std::vector<std::string> trustedProxies;   // peers whose forwarding header names the client
    std::string proxyHeader = "X-Forwarded-For";
};

} // namespace kvhttp
