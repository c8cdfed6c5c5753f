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
    std::string baseAddress;  // empty: http://<bind>:<port>/
    kvhttp::HttpLimits http;  // threads, connections, time-outs, sizes, refusal log, proxy

    // Fills the settings from `args` (without the program name). Returns false with a message in
    // `error` for a malformed command line; `help` is set for --help.
    bool parse(const std::vector<std::string>& args, std::string& error, bool& help);
    static std::string usage();
    // the port of an address such as "http://127.0.0.1:8787/", or -1
    static int portOf(const std::string& address);
};

} // namespace kvserver
