#pragma once
// The HTTP side of the server: carries POSTs of "/<script>.php" to GameServer, bounds sizes and
// time-outs, and logs one line per refused request.
#include "GameServer.hpp"

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace kvserver {

class HttpFront {
public:
    using LogLine = std::function<void(const std::string&)>;
    HttpFront(GameServer& server, int threads, LogLine log);
    ~HttpFront();

    // Binds; `port` 0 takes any free port. Returns the port, or -1.
    int bind(const std::string& host, int port);
    void run();   // serves until stop()
    void stop();  // safe from another thread

private:
    GameServer& server_;
    LogLine log_;
    std::unique_ptr<httplib::Server> http_;
    int listenSocket_ = -1;
};

} // namespace kvserver
