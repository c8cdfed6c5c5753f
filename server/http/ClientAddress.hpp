#pragma once
// Who sent a request: the TCP peer, unless the peer is a trusted proxy that names the client in
// its forwarding header (the header's last entry, the one that proxy added).
#include <string>
#include <string_view>
#include <vector>

namespace kvhttp {

class ClientAddress {
public:
    ClientAddress(std::vector<std::string> trustedProxies, std::string header)
        : trusted_(std::move(trustedProxies)), header_(std::move(header)) {}

    // The forwarding header to look at; empty when no proxy is trusted.
    const std::string& header() const { return trusted_.empty() ? kNone : header_; }
    // `forwarded`: the header's value, empty when the request has none. A malformed last entry
    // leaves the peer.
    std::string of(const std::string& peer, std::string_view forwarded) const;

    static bool isAddress(const std::string& text);  // a numeric IPv4 or IPv6 address

private:
    static inline const std::string kNone;
    std::vector<std::string> trusted_;
    std::string header_;
};

} // namespace kvhttp
