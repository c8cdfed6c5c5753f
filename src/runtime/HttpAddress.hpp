#pragma once
#include <string>
#include <string_view>

namespace rt {

// The address rule of every HTTP request: HTTPS to any host (certificates checked), plain HTTP only
// to this machine's loopback interface. Nothing else goes out.
class HttpAddress {
public:
    // Why a request to `url` must not go out, or the empty text when it may.
    static std::string problem(std::string_view url);
    // The host part of an http(s) address (brackets of an IPv6 literal removed), or empty.
    static std::string host(std::string_view url);
    // "localhost", 127.0.0.0/8 in dotted form, or ::1.
    static bool isLoopbackHost(std::string_view host);
    static bool isHttps(std::string_view url) { return url.substr(0, 8) == "https://"; }
    static bool isPlainHttp(std::string_view url) { return url.substr(0, 7) == "http://"; }
};

} // namespace rt
