#pragma once
// One TLS connection to a server on loopback, for the tests that must choose the protocol
// versions, send requests in pieces or several at once, or watch the connection close. The
// certificate is checked against `caFile` and the host name (or address) `host`. Every wait is
// bounded by its own time-out.
#include "RawConnection.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace kvtest {

class TlsConnection {
public:
    using ms = std::chrono::milliseconds;
    using error_code = boost::system::error_code;

    // `maxVersion`: the newest protocol version the client offers (TLS1_1_VERSION ...; 0: any).
    TlsConnection(int port, const std::string& caFile, const std::string& host = "127.0.0.1", int maxVersion = 0)
        : ctx_(boost::asio::ssl::context::tls_client), stream_(io_, ctx_) {
        SSL* ssl = stream_.native_handle();
        SSL_set_min_proto_version(ssl, 0);
        if (maxVersion) {
            SSL_set_max_proto_version(ssl, maxVersion);
            SSL_set_cipher_list(ssl, "DEFAULT:@SECLEVEL=0");  // so that old versions are offered at all
        }
        error_code ec;
        ctx_.load_verify_file(caFile, ec);
        stream_.set_verify_mode(boost::asio::ssl::verify_peer);
        SSL_set1_host(ssl, host.c_str());
        stream_.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)},
                                     connectError_);
    }
    ~TlsConnection() {
        error_code ignored;
        stream_.next_layer().close(ignored);
    }
    TlsConnection(const TlsConnection&) = delete;
    TlsConnection& operator=(const TlsConnection&) = delete;

    // The handshake; empty when it succeeded, else why not.
    std::string handshake(ms timeout = ms(3000)) {
        if (connectError_) return "connect: " + connectError_.message();
        error_code ec;
        if (!await(timeout, ec, [&](auto done) { stream_.async_handshake(boost::asio::ssl::stream_base::client, done); }))
            return "time-out";
        return ec ? ec.message() : std::string();
    }
    std::string version() { return SSL_get_version(stream_.native_handle()); }

    // One TLS record per call.
    bool send(const std::string& data, ms timeout = ms(2000)) {
        error_code ec;
        return await(timeout, ec, [&](auto done) {
                   boost::asio::async_write(stream_, boost::asio::buffer(data),
                                            [done](error_code e, size_t) mutable { done(e); });
               }) &&
               !ec;
    }

    // Each part in a TLS record of its own, all of them in one TCP segment, so that the server
    // reads them from the socket at once.
    bool sendTogether(const std::vector<std::string>& parts, ms timeout = ms(2000)) {
        const int fd = stream_.next_layer().native_handle();
        int on = 1, off = 0;
        ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
        bool ok = true;
        for (const auto& p : parts) ok = ok && send(p, timeout);
        ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
        return ok;
    }

    // One HTTP response: its head and a body of its Content-Length; empty when none came in time.
    std::string readResponse(ms timeout = ms(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            if (std::string r = RawConnection::takeResponse(pending_); !r.empty()) return r;
            if (readSome(deadline) <= 0) return {};
        }
    }

    // True when the server ends the connection (closes, resets or ends TLS) within `timeout`; data
    // before that is dropped.
    bool closedWithin(ms timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            const int n = readSome(deadline);
            if (n == 0) return true;
            if (n < 0) return false;
            pending_.clear();
        }
    }

private:
    // Starts `op` with a completion taking an error code and runs it for at most `timeout`; false
    // when it did not complete (it is cancelled then).
    template <class Op>
    bool await(ms timeout, error_code& ec, Op op) {
        bool done = false;
        op([&](error_code e) {
            ec = e;
            done = true;
        });
        io_.restart();
        io_.run_for(timeout);
        if (done) return true;
        error_code ignored;
        stream_.next_layer().cancel(ignored);
        io_.restart();
        io_.run();
        return false;
    }
    // >0 bytes read, 0 the connection ended, -1 the time ran out
    int readSome(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<ms>(deadline - std::chrono::steady_clock::now());
        if (left <= ms(0)) return -1;
        char buf[16384];
        size_t got = 0;
        error_code ec;
        if (!await(left, ec, [&](auto done) {
                stream_.async_read_some(boost::asio::buffer(buf), [&got, done](error_code e, size_t n) mutable {
                    got = n;
                    done(e);
                });
            }))
            return -1;
        pending_.append(buf, got);
        if (got > 0) return static_cast<int>(got);
        return ec ? 0 : -1;
    }

    boost::asio::io_context io_;
    boost::asio::ssl::context ctx_;
    boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream_;
    error_code connectError_;
    std::string pending_;
};

} // namespace kvtest
