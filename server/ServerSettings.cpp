#include "ServerSettings.hpp"

#include "runtime/Config.hpp"

#include <cstdlib>

namespace kvserver {

namespace {

bool readInt(const std::string& text, int min, int max, int& out) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int v = std::stoi(text);
    if (v < min || v > max) return false;
    out = v;
    return true;
}

std::string defaultDatabase() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return std::string(data) + "/kolvena-server/server.db";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/kolvena-server/server.db";
}

} // namespace

int ServerSettings::portOf(const std::string& address) {
    const size_t scheme = address.find("://");
    if (scheme == std::string::npos) return -1;
    const size_t hostStart = scheme + 3;
    const size_t slash = address.find('/', hostStart);
    const std::string host = address.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    const size_t colon = host.rfind(':');
    if (colon == std::string::npos || host.find(']', colon) != std::string::npos) return -1;
    int port = -1;
    return readInt(host.substr(colon + 1), 1, 65535, port) ? port : -1;
}

std::string ServerSettings::usage() {
    return "usage: kolvena-server [options]\n"
           "  --config FILE   the game's settings file (cipher key, server address)\n"
           "  --port N        port to listen on (default: the port of serverAddress; 0: any free port)\n"
           "  --bind ADDR     address to listen on (default 127.0.0.1)\n"
           "  --db FILE|URL   SQLite database file (default ~/.local/share/kolvena-server/server.db),\n"
           "                  or a PostgreSQL address postgresql://user@host:port/database\n"
           "  --base URL      base address of the operation scripts given to clients\n"
           "                  (default http://<bind>:<port>/)\n"
           "  --threads N     request threads (default 16)\n"
           "  --help          this list\n";
}

bool ServerSettings::parse(const std::vector<std::string>& args, std::string& error, bool& help) {
    help = false;
    bool portGiven = false;
    database = defaultDatabase();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help") {
            help = true;
            return true;
        }
        if (i + 1 >= args.size()) {
            error = "missing value or unknown option: " + a;
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--config") configFile = v;
        else if (a == "--bind") bind = v;
        else if (a == "--db") database = v;
        else if (a == "--base") baseAddress = v;
        else if (a == "--port") {
            if (!readInt(v, 0, 65535, port)) {
                error = "--port takes a number from 0 to 65535";
                return false;
            }
            portGiven = true;
        } else if (a == "--threads") {
            if (!readInt(v, 1, 256, threads)) {
                error = "--threads takes a number from 1 to 256";
                return false;
            }
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    if (!baseAddress.empty() && baseAddress.back() != '/') baseAddress.push_back('/');
    if (!portGiven && !configFile.empty()) {
        rt::Config config;
        if (config.loadFile(configFile)) {
            const int p = portOf(config.getOr("serverAddress", ""));
            if (p > 0) port = p;
        }
    }
    return true;
}

} // namespace kvserver
