#pragma once
// Carries HTTP requests to the game server: a POST of "/<script>.php" goes to GameServer::handle;
// anything else is answered 404 "no such script".
#include "GameServer.hpp"
#include "http/HttpExchange.hpp"

namespace kvserver {

class GameRoutes {
public:
    explicit GameRoutes(GameServer& server) : server_(server) {}

    kvhttp::HttpAnswer operator()(const kvhttp::HttpRequest& request) const;

    // The script name of a request path ("getCheckSID.php" of "/getCheckSID.php"), or empty.
    static std::string scriptOf(std::string_view target);

private:
    GameServer& server_;
};

} // namespace kvserver
