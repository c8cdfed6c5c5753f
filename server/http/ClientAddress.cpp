/*
 * Picks the address a request is attributed to, falling back to the TCP peer whenever the
 * forwarding header cannot be used.
 */
#include "ClientAddress.hpp"

#include <arpa/inet.h>

#include <algorithm>

namespace kvhttp {

bool ClientAddress::isAddress(const std::string& text) {
    unsigned char buf[16];
    return ::inet_pton(AF_INET, text.c_str(), buf) == 1 || ::inet_pton(AF_INET6, text.c_str(), buf) == 1;
}

std::string ClientAddress::of(const std::string& peer, std::string_view forwarded) const {
    if (forwarded.empty() || std::find(trusted_.begin(), trusted_.end(), peer) == trusted_.end()) return peer;
    // Without a comma the whole value is the one entry; "a, b" gives " b", trimmed below to "b".
    const size_t comma = forwarded.rfind(',');
    std::string_view last = comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1);
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
    // No numeric address is 64 characters long, so an entry cut here fails the check.
    const std::string client(last.substr(0, 64));
    return isAddress(client) ? client : peer;
}

} // namespace kvhttp
