#pragma once
// The server's start-up settings: the game's settings file (cipher key, address) with the
// KOLVENA_<KEY> environment override, and the command line.
#include "http/HttpLimits.hpp"

#include <string>
#include <vector>

namespace kvserver {

struct ServerSettings {
    std::string configFile;
    std::string bind = "127.0.0.1";
    int port = 8787;  // 0: any free port
    std::string database;
    std::string baseAddress;  // empty: http(s)://<bind>:<port>/
    std::string tlsCertificate, tlsKey;  // PEM files; both given: the server speaks HTTPS only
    kvhttp::HttpLimits http;  // threads, connections, time-outs, sizes, refusal log, proxy

    // request threads unless --threads says otherwise
    static constexpr int kSqliteThreads = 128;
    static constexpr int kPostgresThreads = 16;

    // Fills the settings from `args` (without the program name). Returns false with a message in
    // `error` for a malformed command line; `help` is set for --help.
    bool parse(const std::vector<std::string>& args, std::string& error, bool& help);
    static std::string usage();
    bool encrypted() const { return !tlsCertificate.empty(); }
    // http://<bind>:<port>/, or https:// when encrypted
    std::string defaultBase(int boundPort) const;
    // Why the settings put the players at risk (plain HTTP on an address other machines reach),
    // or empty.
    std::string exposureWarning() const;
    // Why the default base address reaches no other machine although others may connect (a
    // wildcard --bind without --base), or empty.
    std::string baseWarning() const;
    // the port of an address such as "http://127.0.0.1:8787/", or -1
    static int portOf(const std::string& address);
};

} // namespace kvserver
