// The load bench's reference: the game server's HTTP front (same library, same options, same
// worker pool) with a handler that answers one fixed JSON reply and touches no storage.
//   ./build/bare_http_server --port 0 [the front's options of kolvena-server, --tls-cert and --tls-key among them]
#include "ServerSettings.hpp"
#include "http/HttpFront.hpp"
#include "http/OpenFileLimit.hpp"
#include "http/StopSignals.hpp"
#include "http/TlsContext.hpp"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    kvserver::ServerSettings settings;
    std::string error;
    bool help = false;
    if (!settings.parse(std::vector<std::string>(argv + 1, argv + argc), error, help) || help) {
        std::cerr << "bare_http_server: " << error << "\n" << kvserver::ServerSettings::usage();
        return help ? 0 : 2;
    }
    kvhttp::StopSignals stopSignals;
    kvhttp::OpenFileLimit::raiseTo(settings.http.maxConnections + 64);
    std::shared_ptr<kvhttp::TlsContext> tls;
    if (settings.encrypted() &&
        !(tls = kvhttp::TlsContext::fromFiles(settings.tlsCertificate, settings.tlsKey, error))) {
        std::cerr << "bare_http_server: " << error << "\n";
        return 1;
    }

    const std::string reply =
        R"({"info":"ok","enemyActions":"","firstEnemyActionNr":0,"token":"checkActions","controlNr":1})";
    kvhttp::HttpFront front([&reply](const kvhttp::HttpRequest&) { return kvhttp::HttpAnswer{200, "application/json", reply, {}}; },
                            settings.http, [](const std::string& line) { std::fprintf(stderr, "bare_http_server: %s\n", line.c_str()); },
                            tls);
    const int port = front.bind(settings.bind, settings.port);
    if (port <= 0) return 1;
    stopSignals.onStop([&front] { front.stop(); });
    std::printf("bare_http_server listening on %s\n", settings.defaultBase(port).c_str());
    std::fflush(stdout);
    front.run();
    stopSignals.end();  // wakes the waiting thread when run() ended by itself
    return 0;
}
