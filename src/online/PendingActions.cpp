/*
 * Keeps sent actions as whole texts, so `add` and `remove` match by building the same entry again.
 */
#include "online/PendingActions.hpp"

#include "online/ServerReply.hpp"

#include <algorithm>

// "#12=a=b" gives 12 and "a=b"; number 0 gives nothing, so `oldest` passes over it. The "#" test
// also puts `eq` at 1 or more, which keeps `eq - 1` from wrapping.
std::optional<PendingActions::Entry> PendingActions::read(const std::string& e) {
    const size_t eq = e.find('=');
    if (e.empty() || e[0] != '#' || eq == std::string::npos) return std::nullopt;
    const unsigned nr = ServerReply::unsignedOf(std::string_view(e).substr(1, eq - 1));
    if (nr == 0) return std::nullopt;
    return Entry{nr, e.substr(eq + 1)};
}

void PendingActions::add(unsigned nr, const std::string& text) {
    const std::string e = entry(nr, text);
    if (std::find(list_.begin(), list_.end(), e) == list_.end()) list_.push_back(e);
}

size_t PendingActions::remove(unsigned nr, const std::string& text) {
    const std::string e = entry(nr, text);
    const size_t before = list_.size();
    list_.erase(std::remove(list_.begin(), list_.end(), e), list_.end());
    return before - list_.size();
}

std::optional<PendingActions::Entry> PendingActions::oldest() const {
    for (const auto& e : list_)
        if (auto r = read(e)) return r;
    return std::nullopt;
}
