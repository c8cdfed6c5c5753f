// kolvena-server: the game server of Kolvena / Tolvo.
#include "GameServer.hpp"
#include "GameStore.hpp"
#include "HttpFront.hpp"
#include "PgConnection.hpp"
#include "ServerSettings.hpp"

#include "core/CryptoCode.hpp"
#include "runtime/Config.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>

#ifndef KV_CONFIG_FILE
#define KV_CONFIG_FILE "config/settings.json"
#endif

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
    if (!config.get(CryptoCode::kServerKeySetting)) {
        std::cerr << "kolvena-server: the settings give no " << CryptoCode::kServerKeySetting << "\n";
        return 1;
    }
    auto ciphers = CryptoCode::fromConfig(config);
    if (!ciphers.problem.empty()) std::cerr << "kolvena-server: cipher settings: " << ciphers.problem << "\n";

    // SIGTERM and SIGINT are taken by one waiting thread, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::mutex logMutex;
    auto log = [&logMutex](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "kolvena-server: %s\n", line.c_str());
    };

    const bool postgres = GameStore::isPostgresAddress(settings.database);
    std::unique_ptr<GameStore> store;
    try {
        if (!postgres) {
            const auto dir = std::filesystem::path(settings.database).parent_path();
            if (!dir.empty()) std::filesystem::create_directories(dir);
        }
        StoreOptions options;
        options.log = log;
        options.maxConnections = settings.threads + 2;  // every request thread, the flush and the clock
        store = GameStore::open(settings.database, options);
    } catch (const std::exception& e) {
        std::cerr << "kolvena-server: " << e.what() << "\n";
        return 1;
    }
    // the database's clock, which every process on it shares
    GameServer server(*store, ciphers.server, ServerRules{}, [&store] { return store->nowMs(); });
    HttpFront front(server, settings.threads, log);
    const int port = front.bind(settings.bind, settings.port);
    if (port <= 0) {
        std::cerr << "kolvena-server: cannot listen on " << settings.bind << ":" << settings.port << "\n";
        return 1;
    }
    // the base address needs the port, known only once bound
    server.setBaseAddress(settings.baseAddress.empty()
                              ? "http://" + settings.bind + ":" + std::to_string(port) + "/"
                              : settings.baseAddress);

    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        front.stop();
    });
    const std::string database = postgres ? PgConnection::describe(settings.database) : settings.database;
    std::printf("kolvena-server listening on http://%s:%d/ (database %s)\n", settings.bind.c_str(), port,
                database.c_str());
    std::fflush(stdout);
    front.run();
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the waiting thread when run() ended by itself
    stopper.join();
    store.reset();  // the last liveness written, the database closed
    std::printf("kolvena-server stopped\n");
    return 0;
}
