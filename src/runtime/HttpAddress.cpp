/*
 * Decides whether an address may be used for HTTP and extracts its host. problem() checks the
 * scheme, then the characters, then the host, and returns the first objection as text, or an empty
 * string if there is none. The loopback test applies to plain http only.
 */
#include "runtime/HttpAddress.hpp"

#include <cctype>

namespace rt {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The authority of an address after its scheme: up to the first "/", "?" or "#".
std::string_view authority(std::string_view url) {
    const size_t start = url.find("://");
    // Without "://" the result is empty, so host() is empty too.
    if (start == std::string_view::npos) return {};
    std::string_view rest = url.substr(start + 3);
    return rest.substr(0, rest.find_first_of("/?#"));
}

bool isDottedLoopback(std::string_view h) {
    // exactly four decimal parts of at most three digits, each at most 255, the first 127
    unsigned parts = 0, value = 0, digits = 0, first = 0;
    for (size_t i = 0; i <= h.size(); ++i) {
        if (i == h.size() || h[i] == '.') {
            if (digits == 0 || value > 255) return false;
            if (parts == 0) first = value;
            ++parts;
            value = digits = 0;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(h[i])) || ++digits > 3) return false;
        value = value * 10 + static_cast<unsigned>(h[i] - '0');
    }
    return parts == 4 && first == 127;
}

} // namespace

std::string HttpAddress::host(std::string_view url) {
    std::string_view a = authority(url);
    // User information must go before the port is cut: in "user:pw@host:80" the first colon
    // belongs to the password.
    if (const size_t at = a.rfind('@'); at != std::string_view::npos) a = a.substr(at + 1);
    // A bracketed IPv6 host contains colons itself, so "[::1]:80" is cut at the bracket and gives
    // "::1".
    if (!a.empty() && a.front() == '[') {
        const size_t close = a.find(']');
        if (close == std::string_view::npos) return {};
        return lower(a.substr(1, close - 1));
    }
    return lower(a.substr(0, a.find(':')));
}

// Expects a host as host() returns it, without brackets or port.
bool HttpAddress::isLoopbackHost(std::string_view h) {
    const std::string l = lower(h);
    return l == "localhost" || l == "::1" || isDottedLoopback(l);
}

std::string HttpAddress::problem(std::string_view url) {
    const std::string u = lower(url.substr(0, 8));
    const bool https = u.rfind("https://", 0) == 0, http = u.rfind("http://", 0) == 0;
    if (!https && !http) return "not an http:// or https:// address: \"" + std::string(url) + "\"";
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return "the address holds spaces or control characters";
    const std::string h = host(url);
    if (h.empty()) return "the address names no host: \"" + std::string(url) + "\"";
    if (http && !isLoopbackHost(h))
        return "plain http:// is allowed only to this machine (localhost, 127.x.x.x, ::1); use https:// for \"" +
               h + "\"";
    return {};
}

} // namespace rt
