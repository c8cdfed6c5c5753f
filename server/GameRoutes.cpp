/*
 * Reduces the path of a POST to a bare script name, passes that with the body and sender address
 * to the game server, and moves the reply's parts into the HTTP answer; an empty name means 404
 * without asking the server.
 */
#include "GameRoutes.hpp"

namespace kvserver {

std::string GameRoutes::scriptOf(std::string_view target) {
    target = target.substr(0, target.find('?'));
    constexpr std::string_view ext = ".php";
    // The shortest match is "/a.php", 6 characters; the length test also keeps the subtraction
    // below from wrapping.
    if (target.size() < 1 + 1 + ext.size() || target.front() != '/' || !target.ends_with(ext)) return {};
    const std::string_view name = target.substr(1, target.size() - 1 - ext.size());
    if (name.size() > 64) return {};
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return {};
    return std::string(target.substr(1));
}

kvhttp::HttpAnswer GameRoutes::operator()(const kvhttp::HttpRequest& request) const {
    const std::string script = request.method == "POST" ? scriptOf(request.target) : std::string();
    if (script.empty()) return {404, "application/json", R"({"error":"no such script"})", "no such script"};
    Reply r = server_.handle(script, request.body, request.contentType, request.clientAddress);
    return {r.status, std::move(r.contentType), std::move(r.body), std::move(r.refused)};
}

} // namespace kvserver
