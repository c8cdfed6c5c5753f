// kolvena-server: the game server of Kolvena / Tolvo.
#include "GameRoutes.hpp"
#include "GameServer.hpp"
#include "GameStore.hpp"
#include "PgConnection.hpp"
#include "ServerSettings.hpp"
#include "SqliteConnection.hpp"
#include "http/HttpFront.hpp"
#include "http/OpenFileLimit.hpp"
#include "http/StopSignals.hpp"
#include "http/TlsContext.hpp"

#include "core/CryptoCode.hpp"
#include "runtime/Config.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>

#ifndef KV_CONFIG_FILE
// A build may define another path; this relative one is resolved against the working directory.
#define KV_CONFIG_FILE "config/settings.json"
#endif

// Returns 2 for a bad command line, 1 when the start fails, and 0 after the help text or a
// finished run. The order of the locals matters: they are destroyed in reverse, so the front goes
// before the server it serves.
int main(int argc, char** argv) {
    using namespace kvserver;
    ServerSettings settings;
    settings.configFile = KV_CONFIG_FILE;
    std::string error;
    bool help = false;
    if (!settings.parse(std::vector<std::string>(argv + 1, argv + argc), error, help)) {
        std::cerr << "kolvena-server: " << error << "\n" << ServerSettings::usage();
        return 2;
    }
    if (help) {
        std::cout << ServerSettings::usage();
        return 0;
    }

    rt::Config config;
    if (!config.loadFile(settings.configFile, &error)) {
        std::cerr << "kolvena-server: cannot read the settings file " << settings.configFile << ": " << error << "\n";
        return 1;
    }
    // A missing server key ends the start, while a problem reported by fromConfig() below is only
    // printed.
    if (!config.get(CryptoCode::kServerKeySetting)) {
        std::cerr << "kolvena-server: the settings give no " << CryptoCode::kServerKeySetting << "\n";
        return 1;
    }
    auto ciphers = CryptoCode::fromConfig(config);
    if (!ciphers.problem.empty()) std::cerr << "kolvena-server: cipher settings: " << ciphers.problem << "\n";

    // SIGTERM and SIGINT are taken by one waiting thread, which stops the server cleanly.
    kvhttp::StopSignals stopSignals;

    // each connection holds a file; the rest is the database, the log and the front's own
    constexpr uint64_t kReservedFiles = 64;
    const uint64_t files = kvhttp::OpenFileLimit::raiseTo(settings.http.maxConnections + kReservedFiles);
    if (files < settings.http.maxConnections + kReservedFiles) {
        // A limit of 1024 files leaves 960 connections. At 80 or fewer, including the 0 of an
        // unreadable limit, the result is 16, so the unsigned subtraction cannot wrap.
        settings.http.maxConnections = files > kReservedFiles + 16 ? files - kReservedFiles : 16;
        std::cerr << "kolvena-server: the open-file limit is " << files << ": at most " << settings.http.maxConnections
                  << " connections\n";
    }

    // Stays null without encryption, and is handed to the front like that.
    std::shared_ptr<kvhttp::TlsContext> tls;
    if (settings.encrypted()) {
        tls = kvhttp::TlsContext::fromFiles(settings.tlsCertificate, settings.tlsKey, error);
        if (!tls) {
            std::cerr << "kolvena-server: " << error << "\n";
            return 1;
        }
    }
    for (const std::string& warning : {settings.exposureWarning(), settings.baseWarning()})
        if (!warning.empty()) std::cerr << "kolvena-server: " << warning << "\n";

    // The store and the front get copies of the lambda below, which refer to this mutex; it is
    // declared before both so that it outlives them.
    std::mutex logMutex;
    auto log = [&logMutex](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "kolvena-server: %s\n", line.c_str());
    };

    const bool postgres = GameStore::isPostgresAddress(settings.database);
    if (!postgres) SqliteConnection::configureProcess();
    std::unique_ptr<GameStore> store;
    try {
        if (!postgres) {
            // "data/game.db" needs the folder "data"; a bare "game.db" has an empty parent and
            // nothing to create.
            const auto dir = std::filesystem::path(settings.database).parent_path();
            if (!dir.empty()) std::filesystem::create_directories(dir);
        }
        StoreOptions options;
        options.log = log;
        // every worker thread, the liveness flush and the clock
        options.maxConnections = settings.http.workerThreads + 2;
        store = GameStore::open(settings.database, options);
    } catch (const std::exception& e) {
        std::cerr << "kolvena-server: " << e.what() << "\n";
        return 1;
    }
    // the database's clock, which every process on it shares
    GameServer server(*store, ciphers.server, ServerRules{}, [&store] { return store->nowMs(); });
    kvhttp::HttpFront front(GameRoutes(server), settings.http, log, tls);
    // From here on the port returned by bind() counts, not the one in the settings.
    const int port = front.bind(settings.bind, settings.port);
    if (port <= 0) {
        std::cerr << "kolvena-server: cannot listen on " << settings.bind << ":" << settings.port << "\n";
        return 1;
    }
    // the base address needs the port, known only once bound
    server.setBaseAddress(settings.baseAddress.empty() ? settings.defaultBase(port) : settings.baseAddress);

    // A signal that came during the start has been blocked and pending since stopSignals was made,
    // so sigwait takes it at once; stop() can therefore be called before run() begins.
    stopSignals.onStop([&front] { front.stop(); });
    const std::string database = postgres ? PgConnection::describe(settings.database) : settings.database;
    std::printf("kolvena-server listening on %s (database %s)\n", settings.defaultBase(port).c_str(),
                database.c_str());
    // Into a pipe or a file stdout is buffered, and the line would otherwise not show while the
    // server runs.
    std::fflush(stdout);
    front.run();
    // Must come before the front is destroyed: the waiter refers to it, and stopSignals, declared
    // earlier, would join its thread only after the front is gone.
    stopSignals.end();  // wakes the waiting thread when run() ended by itself
    // The server's clock reads through this pointer, so nothing may ask it for the time after
    // this.
    store.reset();  // the last liveness written, the database closed
    std::printf("kolvena-server stopped\n");
    return 0;
}
