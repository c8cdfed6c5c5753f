/*
 * Passes a POST of a script name to the game server and writes its reply back, while other POSTs
 * and GETs end in a 404. The constructor sets limits, routes and logger; bind must then come
 * before run, which blocks until stop. A response header carries the reason of a refusal from the
 * handlers to the logger, which reads it back from the finished response.
 */
#include "HttpFront.hpp"

#include <httplib.h>

#include <sys/socket.h>

namespace kvserver {

namespace {
constexpr size_t kMaxBody = 16 * 1024;
constexpr const char* kReasonHeader = "X-Kolvena-Refused";
constexpr int kListenBacklog = 1024;
} // namespace

HttpFront::HttpFront(GameServer& server, int threads, LogLine log)
    : server_(server), log_(std::move(log)), http_(std::make_unique<httplib::Server>()) {
    auto& h = *http_;
    h.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    h.set_payload_max_length(kMaxBody);
    h.set_read_timeout(5, 0);
    h.set_write_timeout(5, 0);
    h.set_idle_interval(0, 0);
    // One request per connection: an idle kept-alive connection would hold a request thread.
    h.set_keep_alive_max_count(1);
    // The library listens with a backlog of 5, which drops connections in a burst of polls; the
    // socket is kept here and its backlog raised once it is bound.
    h.set_socket_options([this](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Called while binding, so bind finds the descriptor here afterwards.
        listenSocket_ = sock;
    });

    // The name is captured without its slash: "/a.php" reaches handle as "a.php". A name with
    // other characters, or over 64 of them before the suffix, falls to the 404.
    h.Post(R"(/([A-Za-z0-9_]{1,64}\.php))", [this](const httplib::Request& req, httplib::Response& res) {
        const Reply r = server_.handle(req.matches[1].str(), req.body, req.get_header_value("Content-Type"),
                                       req.remote_addr);
        res.status = r.status;
        if (!r.refused.empty()) res.set_header(kReasonHeader, r.refused);
        res.set_content(r.body, r.contentType);
    });
    auto notFound = [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_header(kReasonHeader, "no such script");
        res.set_content(R"({"error":"no such script"})", "application/json");
    };
    // Routes are tried in the order they were added, so the catch-all must follow the script
    // route.
    h.Post(".*", notFound);
    h.Get(".*", notFound);
    h.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (res.status < 400) return;
        std::string why = res.get_header_value(kReasonHeader);
        // The library's own refusals, such as a body over the limit, do not set the header.
        if (why.empty()) why = "refused by the HTTP layer";
        std::string path = req.path.substr(0, 80);
        // A decoded path may hold line breaks, which would split the log entry.
        for (char& c : path)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        log_("refused " + req.method.substr(0, 8) + " " + path + " from " + req.remote_addr + " (" +
             std::to_string(res.status) + "): " + why);
    });
}

HttpFront::~HttpFront() = default;

int HttpFront::bind(const std::string& host, int port) {
    const int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (bound > 0 && listenSocket_ >= 0) ::listen(listenSocket_, kListenBacklog);  // Linux: listen again sets the backlog
    return bound;
}

void HttpFront::run() { http_->listen_after_bind(); }

void HttpFront::stop() { http_->stop(); }

} // namespace kvserver
