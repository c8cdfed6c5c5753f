/*
 * Turns the command line into settings, with defaults that depend on what was given. parse() walks
 * the arguments in pairs of option and value, sending numeric options through one table of ranges
 * and setters, and settles the dependent values only after the last argument: thread count by
 * backend, port from the settings file. The warnings and the default base address are worked out
 * from the finished settings, so they are to be asked for after parse().
 */
#include "ServerSettings.hpp"

#include "FormParser.hpp"
#include "GameStore.hpp"
#include "http/ClientAddress.hpp"

#include "runtime/Config.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <cctype>
#include <cstdlib>

namespace kvserver {

namespace {

// The cap of six digits keeps std::stoi from overflowing and still admits 999'999, the largest
// limit in the option table. Signs and spaces are refused, leading zeros are not. out is written
// on success only, so a default survives a bad text.
bool readInt(const std::string& text, int min, int max, int& out) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int v = std::stoi(text);
    if (v < min || v > max) return false;
    out = v;
    return true;
}

// Stricter than HTTP, which allows more signs in a header name. The cast is needed because
// std::isalnum is undefined for negative values.
bool isToken(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// The numeric options of the HTTP front: name, range and where the value goes.
struct NumberOption {
    const char* name;
    int min, max;
    // A plain function pointer is enough, as the setters capture nothing.
    void (*set)(kvhttp::HttpLimits&, int);
};

// Returns null for a name outside the table, which parse() then reports as an unknown option.
const NumberOption* numberOption(const std::string& name) {
    using L = kvhttp::HttpLimits;
    using ms = std::chrono::milliseconds;
    // Static, because the caller keeps a pointer to an entry after the return.
    static const NumberOption kOptions[] = {
        {"--threads", 1, 256, [](L& l, int v) { l.workerThreads = v; }},
        {"--io-threads", 1, 64, [](L& l, int v) { l.ioThreads = v; }},
        {"--max-connections", 16, 999'999, [](L& l, int v) { l.maxConnections = static_cast<size_t>(v); }},
        {"--idle-seconds", 1, 3600, [](L& l, int v) { l.idleTimeout = ms(1000LL * v); }},
        {"--request-seconds", 1, 600, [](L& l, int v) { l.requestTimeout = ms(1000LL * v); }},
        {"--max-header-bytes", 1024, 65'536, [](L& l, int v) { l.maxHeaderBytes = static_cast<size_t>(v); }},
        {"--max-headers", 8, 1000, [](L& l, int v) { l.maxHeaderCount = static_cast<size_t>(v); }},
        // the form reader refuses larger bodies anyway
        {"--max-body-bytes", 1024, static_cast<int>(FormLimits{}.maxBody),
         [](L& l, int v) { l.maxBodyBytes = static_cast<size_t>(v); }},
        {"--refusal-log-rate", 1, 100'000, [](L& l, int v) { l.refusalLinesPerSecond = static_cast<unsigned>(v); }},
    };
    for (const auto& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// A listening address only this machine reaches.
bool isLoopback(const std::string& host) {
    // No other name is looked up, so a host name that resolves to this machine still counts as
    // reachable from outside.
    if (host == "localhost") return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// A listening address that stands for every interface of this machine.
bool isWildcard(const std::string& host) {
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return v4.s_addr == INADDR_ANY;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_UNSPECIFIED(&v6);
}

// A variable that is set but empty counts as unset. Without HOME the path is relative to the
// working directory.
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
    // A ']' after the last colon means that the colon belongs to an IPv6 address: "[::1]" has no
    // port, while "[::1]:8787" has one.
    if (colon == std::string::npos || host.find(']', colon) != std::string::npos) return -1;
    int port = -1;
    // Port 0 is refused here, unlike for --port, because an address to connect to needs a real
    // port.
    return readInt(host.substr(colon + 1), 1, 65535, port) ? port : -1;
}

// The defaults and limits in this text are typed by hand, so a change of a default or of the
// option table has to be repeated here.
std::string ServerSettings::usage() {
    return "usage: kolvena-server [options]\n"
           "  --config FILE   the game's settings file (cipher key, server address)\n"
           "  --port N        port to listen on (default: the port of serverAddress; 0: any free port)\n"
           "  --bind ADDR     address to listen on (default 127.0.0.1)\n"
           "  --db FILE|URL   SQLite database file (default ~/.local/share/kolvena-server/server.db),\n"
           "                  or a PostgreSQL address postgresql://user@host:port/database\n"
           "  --base URL      base address of the operation scripts given to clients\n"
           "                  (default http://<bind>:<port>/, https:// with --tls-cert)\n"
           "  --tls-cert FILE the server's certificate chain (PEM): HTTPS only, TLS 1.2 and later\n"
           "  --tls-key FILE  the private key of that certificate (PEM, without a pass phrase)\n"
           "  --threads N     threads that run the requests (default 128 on SQLite, 16 on\n"
           "                  PostgreSQL)\n"
           "  --io-threads N  threads that read and write the connections (default 2)\n"
           "  --max-connections N   open connections at most; at the cap the longest idle one\n"
           "                  is closed for a new one (default 10000)\n"
           "  --idle-seconds N      a kept-alive connection without a request is closed after\n"
           "                  this (default 15)\n"
           "  --request-seconds N   deadline of a whole request (header and body) from its first\n"
           "                  byte, and of its reply (default 10)\n"
           "  --max-header-bytes N  request line and header fields at most (default 8192)\n"
           "  --max-headers N       header fields at most (default 64)\n"
           "  --max-body-bytes N    request body at most (default and most 16384)\n"
           "  --refusal-log-rate N  refusal lines a second at most; the rest are counted (default 20)\n"
           "  --trusted-proxy ADDR  a proxy in front whose forwarding header names the client\n"
           "                  (may be given several times; default none)\n"
           "  --proxy-header NAME   that header (default X-Forwarded-For; its last entry counts)\n"
           "  --help          this list\n";
}

std::string ServerSettings::defaultBase(int boundPort) const {
    const bool v6 = bind.find(':') != std::string::npos;
    return std::string(encrypted() ? "https://" : "http://") + (v6 ? "[" + bind + "]" : bind) + ":" +
           std::to_string(boundPort) + "/";
}

std::string ServerSettings::exposureWarning() const {
    if (encrypted() || isLoopback(bind)) return {};
    return "warning: listening on " + bind +
           " without --tls-cert: requests cross the network in plain text, with them the player codes "
           "that open a player's profile, and anyone on the way can read or change them; give --tls-cert "
           "and --tls-key, or listen on 127.0.0.1 behind a TLS proxy";
}

// The default base repeats bind, and a wildcard is an address to listen on, not one to connect to.
// Any --base silences the warning, whatever it names.
std::string ServerSettings::baseWarning() const {
    if (!baseAddress.empty() || !isWildcard(bind)) return {};
    return "warning: --bind " + bind + " without --base: the clients are told to send their requests to " +
           bind + ", which no other machine reaches; give --base with the address the players use";
}

// A repeated option overwrites the earlier value, except --trusted-proxy, which adds to the list.
// Options are stored as they are read, so after a false return the settings are half filled and
// not fit for use.
bool ServerSettings::parse(const std::vector<std::string>& args, std::string& error, bool& help) {
    help = false;
    bool portGiven = false, threadsGiven = false;
    database = defaultDatabase();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Ends the parsing at once: later arguments are not looked at, and the checks and defaults
        // after the loop do not run.
        if (a == "--help") {
            help = true;
            return true;
        }
        // Every other option takes a value, so a last argument standing alone is an error whatever
        // its name.
        if (i + 1 >= args.size()) {
            error = "missing value or unknown option: " + a;
            return false;
        }
        // Taken as it stands, even when it looks like an option: "--bind --port" sets bind to
        // "--port".
        const std::string& v = args[++i];
        if (a == "--config") configFile = v;
        else if (a == "--bind") bind = v;
        else if (a == "--db") database = v;
        else if (a == "--base") baseAddress = v;
        else if (a == "--tls-cert") tlsCertificate = v;
        else if (a == "--tls-key") tlsKey = v;
        else if (a == "--port") {
            if (!readInt(v, 0, 65535, port)) {
                error = "--port takes a number from 0 to 65535";
                return false;
            }
            portGiven = true;
        } else if (a == "--trusted-proxy") {
            if (!kvhttp::ClientAddress::isAddress(v)) {
                error = "--trusted-proxy takes a numeric IP address";
                return false;
            }
            http.trustedProxies.push_back(v);
        } else if (a == "--proxy-header") {
            if (!isToken(v)) {
                error = "--proxy-header takes a header name";
                return false;
            }
            http.proxyHeader = v;
        } else if (const NumberOption* o = numberOption(a)) {
            int n = 0;
            if (!readInt(v, o->min, o->max, n)) {
                error = a + " takes a number from " + std::to_string(o->min) + " to " + std::to_string(o->max);
                return false;
            }
            o->set(http, n);
            // Stays true once set, so a numeric option after --threads does not bring the
            // backend's default back.
            threadsGiven = threadsGiven || a == "--threads";
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    // True when exactly one of the two is given. encrypted() looks at the certificate alone and
    // relies on this check.
    if (tlsCertificate.empty() != tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    // Gives a base from the command line the closing slash that defaultBase() writes too.
    if (!baseAddress.empty() && baseAddress.back() != '/') baseAddress.push_back('/');
    // On SQLite a writing request holds its thread until its group's commit, mostly waiting to be
    // woken rather than working, so it takes more threads to keep the one writer busy; on
    // PostgreSQL each thread holds a connection, which the database's connection cap bounds.
    if (!threadsGiven) http.workerThreads = GameStore::isPostgresAddress(database) ? kPostgresThreads : kSqliteThreads;
    // A --port on the command line wins. A file that cannot be loaded, or an address without a
    // usable port, is no error here: the port keeps its default.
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
