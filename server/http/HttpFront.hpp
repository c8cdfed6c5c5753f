#pragma once
// The event-driven HTTP front: a few I/O threads accept, read and write every connection; a
// worker pool runs the handler, so a slow database never stalls the I/O. Connections are kept
// alive between requests (an idle one holds no thread and no buffer), bounded in number, and
// every request is bounded in time and size (HttpLimits). Given a TlsContext it speaks HTTPS
// only, under the same bounds. Refusals go to the log at a bounded rate. Knows nothing of the game.
#include "HttpExchange.hpp"
#include "HttpLimits.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kvhttp {

class TlsContext;

class HttpFront {
public:
    using LogLine = std::function<void(const std::string&)>;

    // Without `tls` the front speaks plain HTTP.
    HttpFront(HttpHandler handler, HttpLimits limits, LogLine log, std::shared_ptr<TlsContext> tls = nullptr);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds and listens; `port` 0 takes any free port. Returns the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); then stops accepting, closes the idle connections, answers the requests
    // under way (those still arriving get at most their own deadline) and returns.
    void run();
    void stop();  // from any thread

    const HttpLimits& limits() const;
    // Connections accepted so far (a kept-alive client makes one for many requests).
    uint64_t acceptedConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kvhttp
