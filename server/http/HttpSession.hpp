#pragma once
// One connection of the front, plain or encrypted (TLS) by its stream type. Its steps, all on the
// connection's own strand:
//   open     an encrypted connection first completes its handshake; it and the first byte of the
//            first request come within one request deadline from the accept, and that request
//            goes on under the same deadline
//   idle     waits (holding no buffer of its own) for the first byte of a request, at most the idle
//            time-out; bytes the encryption layer has already taken in count as that first byte
//   read     the header and the body under one deadline, bounded in size and header count
//   handle   the request runs on the worker pool; the I/O threads go on with other connections
//   write    the answer, then back to idle while the client keeps the connection alive
// A request refused here (too large, malformed) gets its JSON error, then the connection is
// closed after reading and dropping a little of what the client still sends, so that the client
// sees the answer rather than a reset.
#include "ClientAddress.hpp"
#include "ConnectionRegistry.hpp"
#include "HttpExchange.hpp"
#include "HttpLimits.hpp"
#include "RateLimitedLog.hpp"
#include "WorkerPool.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <array>
#include <chrono>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace kvhttp {

// What every connection of one front shares.
struct SessionContext {
    const HttpLimits& limits;
    const HttpHandler& handler;
    WorkerPool& workers;
    ConnectionRegistry& registry;
    RateLimitedLog& log;
    const ClientAddress& addresses;
    const std::atomic<bool>& stopping;
};

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(Stream stream, SessionContext& context, ConnectionRegistry::Id id, std::string peer);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void start();  // once registered; from any thread
    void drop();   // closes the connection; from any thread

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    static constexpr bool kEncrypted = !std::is_same_v<Stream, boost::beast::tcp_stream>;

    auto& lowest() { return boost::beast::get_lowest_layer(stream_); }

    void handshake();
    void onHandshake(boost::beast::error_code ec);
    void waitForRequest();
    bool inputBuffered();
    // `freshDeadline` false: the request's deadline is the one already running (the handshake's)
    void beginRequest(bool freshDeadline = true);
    void onHeader(boost::beast::error_code ec);
    void readBody();
    void onBody(boost::beast::error_code ec);
    void readFailed(boost::beast::error_code ec, bool inBody);
    void dispatch();
    void answer(HttpAnswer a);
    void respond(int status, const std::string& contentType, std::string body);
    void onWritten(boost::beast::error_code ec);
    void refuse(int status, const std::string& why);
    void linger();
    void lingerRead();
    void closeGently();
    void close();
    void logRefusal(int status, const std::string& why);

    Stream stream_;
    SessionContext& ctx_;
    const ConnectionRegistry::Id id_;
    const std::string peer_;
    boost::asio::steady_timer idleTimer_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::shared_ptr<Response> response_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::empty_body>> continue_;
    std::unique_ptr<std::array<char, 4096>> lingerBuffer_;
    size_t lingered_ = 0;
    unsigned version_ = 11;
    bool keepAlive_ = false;
    bool refusing_ = false;
    bool closed_ = false;
    bool firstRequest_ = false;  // the next request is the first after the handshake
    std::chrono::steady_clock::time_point firstDeadline_;
    std::string method_ = "-", path_ = "-", client_;
};

// The plain and the encrypted connection, built in HttpSession.cpp.
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
using PlainSession = HttpSession<boost::beast::tcp_stream>;
using TlsSession = HttpSession<TlsStream>;
extern template class HttpSession<boost::beast::tcp_stream>;
extern template class HttpSession<TlsStream>;

} // namespace kvhttp
