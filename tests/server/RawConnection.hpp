#pragma once
// A bare TCP connection to a server on loopback, for the tests that must hold connections idle,
// send a request slowly or in pieces, or send more than a proper client would. Every wait is
// bounded by its own time-out.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kvtest {

class RawConnection {
public:
    using ms = std::chrono::milliseconds;

    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool ok() const { return fd_ >= 0; }

    // Sends all of `data` within `timeout`; false when the peer closed or the time ran out.
    bool send(std::string_view data, ms timeout = ms(2000)) { return sendSome(data, timeout) == data.size(); }
    // Sends what it can of `data` within `timeout`; returns how much went out before the peer
    // closed, reset the connection or the time ran out.
    size_t sendSome(std::string_view data, ms timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        size_t sent = 0;
        while (fd_ >= 0 && sent < data.size()) {
            const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
            if (!wait(POLLOUT, deadline)) break;
        }
        return sent;
    }

    // What arrives until the peer closes or `timeout` passes.
    std::string readAll(ms timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string out;
        while (readSome(out, deadline) > 0) {
        }
        return out;
    }

    // One HTTP response: its head and a body of its Content-Length; empty when none came in time.
    std::string readResponse(ms timeout = ms(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            if (std::string r = takeResponse(pending_); !r.empty()) return r;
            if (readSome(pending_, deadline) <= 0) return {};
        }
    }
    // The first whole response in `pending`, taken out of it; empty while it is not whole.
    static std::string takeResponse(std::string& pending) {
        const size_t head = pending.find("\r\n\r\n");
        if (head == std::string::npos) return {};
        size_t length = 0;
        const size_t at = lowered(pending.substr(0, head)).find("content-length:");
        if (at != std::string::npos) length = std::strtoul(pending.c_str() + at + 15, nullptr, 10);
        if (pending.size() < head + 4 + length) return {};
        std::string r = pending.substr(0, head + 4 + length);
        pending.erase(0, head + 4 + length);
        return r;
    }

    // True when the peer closes (or resets) the connection within `timeout`; data before that is
    // dropped.
    bool closedWithin(ms timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string ignored;
        while (true) {
            const ssize_t n = readSome(ignored, deadline);
            if (n == 0 || n == -2) return true;
            if (n < 0) return false;
            ignored.clear();
        }
    }

    static std::string statusLine(const std::string& response) { return response.substr(0, response.find("\r\n")); }
    static std::string body(const std::string& response) {
        const size_t head = response.find("\r\n\r\n");
        return head == std::string::npos ? std::string() : response.substr(head + 4);
    }

private:
    static std::string lowered(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    bool wait(short events, std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<ms>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, events, 0};
        return ::poll(&p, 1, static_cast<int>(left)) > 0;
    }
    // >0 bytes read, 0 the peer closed, -1 the time ran out, -2 an error (a reset)
    ssize_t readSome(std::string& out, std::chrono::steady_clock::time_point deadline) {
        if (fd_ < 0) return -2;
        while (true) {
            char buf[16384];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                out.append(buf, static_cast<size_t>(n));
                return n;
            }
            if (n == 0) return 0;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -2;
            if (!wait(POLLIN, deadline)) return -1;
        }
    }

    int fd_ = -1;
    std::string pending_;
};

} // namespace kvtest
