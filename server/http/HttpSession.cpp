#include "HttpSession.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>
#include <openssl/bio.h>
#include <openssl/ssl.h>

#include <chrono>
#include <iterator>

namespace kvhttp {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Room in the read buffer beyond the header and body bounds, for the start of a pipelined request.
constexpr size_t kBufferSlack = 4096;
// A refused connection: its answer is written within this, then what the client still sends is
// read and dropped for at most this long and this much before the connection is closed.
constexpr auto kRefusalTime = std::chrono::seconds(1);
constexpr size_t kMaxLingerBytes = 64 * 1024;

// A request's method or path as it may appear in the log: short, without a query (which could
// hold a field value), printable.
std::string loggable(std::string_view text, size_t max) {
    text = text.substr(0, text.find('?'));
    std::string out(text.substr(0, max));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out.empty() ? "-" : out;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

template <class Stream>
HttpSession<Stream>::HttpSession(Stream stream, SessionContext& context, ConnectionRegistry::Id id, std::string peer)
    : stream_(std::move(stream)), ctx_(context), id_(id), peer_(std::move(peer)),
      idleTimer_(stream_.get_executor()),
      buffer_(context.limits.maxHeaderBytes + context.limits.maxBodyBytes + kBufferSlack), client_(peer_) {}

template <class Stream>
HttpSession<Stream>::~HttpSession() {
    ctx_.registry.release(id_);
}

template <class Stream>
void HttpSession<Stream>::start() {
    net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
        if constexpr (kEncrypted) self->handshake();
        else self->waitForRequest();
    });
}

template <class Stream>
void HttpSession<Stream>::handshake() {
    if constexpr (kEncrypted) {
        // The handshake counts as part of the first request: it and that request's first byte
        // come within the request deadline from the accept, so a client that stalls in it is cut
        // then. Meanwhile the connection counts as idle: at the connection cap, or when the
        // server stops, it is dropped as an idle one would be.
        firstDeadline_ = std::chrono::steady_clock::now() + ctx_.limits.requestTimeout;
        lowest().expires_at(firstDeadline_);
        stream_.async_handshake(net::ssl::stream_base::server,
                                [self = this->shared_from_this()](beast::error_code ec) { self->onHandshake(ec); });
    }
}

template <class Stream>
void HttpSession<Stream>::onHandshake(beast::error_code ec) {
    if (closed_) return;
    if (ec) {
        // a client that closes before saying anything is no refusal worth a line
        const bool quiet = ec == net::error::eof || ec == net::error::connection_reset ||
                           ec == net::ssl::error::stream_truncated || ec == net::error::operation_aborted;
        if (!quiet)
            ctx_.log.write("refused TLS handshake from " + peer_ + ": " +
                           (ec == beast::error::timeout ? std::string("handshake deadline passed") : ec.message()));
        return close();
    }
    firstRequest_ = true;
    waitForRequest();
}

template <class Stream>
bool HttpSession<Stream>::inputBuffered() {
    if constexpr (kEncrypted) {
        // decrypted bytes not yet read, or received ones not yet decrypted: the socket may never
        // signal them again
        SSL* ssl = stream_.native_handle();
        return SSL_pending(ssl) > 0 || BIO_pending(SSL_get_rbio(ssl)) > 0;
    } else {
        return false;
    }
}

template <class Stream>
void HttpSession<Stream>::drop() {
    net::post(stream_.get_executor(), [self = this->shared_from_this()] { self->close(); });
}

template <class Stream>
void HttpSession<Stream>::waitForRequest() {
    if (closed_) return;
    if (ctx_.stopping) return closeGently();
    // the first request after a handshake goes on under the handshake's deadline
    const bool fresh = !firstRequest_;
    firstRequest_ = false;
    if (buffer_.size() > 0 || inputBuffered()) return beginRequest(fresh);  // it came with what was read
    ctx_.registry.setIdle(id_);
    buffer_.shrink_to_fit();  // an idle connection holds no buffer
    if (fresh) idleTimer_.expires_after(ctx_.limits.idleTimeout);
    else idleTimer_.expires_at(firstDeadline_);
    idleTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
        if (!ec) self->close();
    });
    lowest().socket().async_wait(tcp::socket::wait_read, [self = this->shared_from_this(), fresh](beast::error_code ec) {
        self->idleTimer_.cancel();
        if (ec || self->closed_ || !self->ctx_.registry.setBusy(self->id_)) return self->close();
        self->beginRequest(fresh);
    });
}

template <class Stream>
void HttpSession<Stream>::beginRequest(bool freshDeadline) {
    ctx_.registry.setBusy(id_);
    method_ = path_ = "-";
    client_ = peer_;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(ctx_.limits.maxHeaderBytes));
    parser_->body_limit(ctx_.limits.maxBodyBytes);
    // one deadline for the whole request, header and body
    if (freshDeadline) lowest().expires_after(ctx_.limits.requestTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
}

template <class Stream>
void HttpSession<Stream>::onHeader(beast::error_code ec) {
    if (ec) return readFailed(ec, false);
    const auto& req = parser_->get();
    method_ = loggable(req.method_string(), 8);
    path_ = loggable(req.target(), 80);
    version_ = req.version();
    if (!ctx_.addresses.header().empty()) client_ = ctx_.addresses.of(peer_, req[ctx_.addresses.header()]);
    if (static_cast<size_t>(std::distance(req.begin(), req.end())) > ctx_.limits.maxHeaderCount)
        return refuse(431, "too many request header fields");
    if (!parser_->is_done() && iequals(req[http::field::expect], "100-continue")) {
        continue_ = std::make_shared<http::response<http::empty_body>>(http::status::continue_, version_);
        http::async_write(stream_, *continue_, [self = this->shared_from_this()](beast::error_code e, size_t) {
            self->continue_.reset();
            if (e) return self->close();
            self->readBody();
        });
        return;
    }
    readBody();
}

template <class Stream>
void HttpSession<Stream>::readBody() {
    if (parser_->is_done()) return dispatch();
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onBody(ec); });
}

template <class Stream>
void HttpSession<Stream>::onBody(beast::error_code ec) {
    if (ec) return readFailed(ec, true);
    dispatch();
}

template <class Stream>
void HttpSession<Stream>::readFailed(beast::error_code ec, bool inBody) {
    if (closed_ || ec == net::error::operation_aborted) return close();
    if (ec == beast::error::timeout) {
        // the stream has closed the socket already: nothing can be answered
        logRefusal(408, "request deadline passed");
        return close();
    }
    if (ec == http::error::header_limit || (ec == http::error::buffer_overflow && !inBody))
        return refuse(431, "request header fields too large");
    if (ec == http::error::body_limit || ec == http::error::buffer_overflow)
        return refuse(413, "request body too large");
    if (ec.category() == http::make_error_code(http::error::bad_method).category() && ec != http::error::end_of_stream &&
        ec != http::error::partial_message)
        return refuse(400, "malformed HTTP request");
    close();  // the client closed or reset the connection: nobody to answer
}

template <class Stream>
void HttpSession<Stream>::dispatch() {
    auto& req = parser_->get();
    HttpRequest request{std::string(req.method_string()), std::string(req.target()),
                        std::string(req[http::field::content_type]), std::move(req.body()), client_};
    keepAlive_ = req.keep_alive();
    lowest().expires_never();
    auto executor = stream_.get_executor();
    ctx_.workers.post([self = this->shared_from_this(), executor, request = std::move(request)] {
        HttpAnswer a;
        try {
            a = self->ctx_.handler(request);
        } catch (const std::exception& e) {
            a = HttpAnswer{500, "application/json", nlohmann::json{{"error", "server fault"}}.dump(),
                           std::string("server fault: ") + e.what()};
        }
        net::post(executor, [self, a = std::move(a)]() mutable { self->answer(std::move(a)); });
    });
}

template <class Stream>
void HttpSession<Stream>::answer(HttpAnswer a) {
    if (closed_) return;
    if (a.status >= 400) logRefusal(a.status, a.refused.empty() ? "refused by the handler" : a.refused);
    respond(a.status, a.contentType, std::move(a.body));
}

template <class Stream>
void HttpSession<Stream>::respond(int status, const std::string& contentType, std::string body) {
    response_ = std::make_shared<Response>(static_cast<http::status>(status), version_);
    response_->set(http::field::content_type, contentType);
    response_->body() = std::move(body);
    response_->keep_alive(keepAlive_ && !refusing_ && !ctx_.stopping);
    response_->prepare_payload();
    lowest().expires_after(refusing_ ? std::chrono::duration_cast<std::chrono::milliseconds>(kRefusalTime)
                                     : ctx_.limits.requestTimeout);
    http::async_write(stream_, *response_,
                      [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onWritten(ec); });
}

template <class Stream>
void HttpSession<Stream>::onWritten(beast::error_code ec) {
    const bool keep = response_ && response_->keep_alive();
    response_.reset();
    if (ec || closed_) return close();
    if (refusing_) return linger();
    if (!keep) return closeGently();
    parser_.reset();
    lowest().expires_never();
    waitForRequest();
}

template <class Stream>
void HttpSession<Stream>::refuse(int status, const std::string& why) {
    logRefusal(status, why);
    refusing_ = true;
    keepAlive_ = false;
    respond(status, "application/json", nlohmann::json{{"error", why}}.dump());
}

template <class Stream>
void HttpSession<Stream>::linger() {
    beast::error_code ignored;
    lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    buffer_.shrink_to_fit();
    parser_.reset();
    lingerBuffer_ = std::make_unique<std::array<char, 4096>>();
    lowest().expires_after(kRefusalTime);
    lingerRead();
}

template <class Stream>
void HttpSession<Stream>::lingerRead() {
    lowest().async_read_some(net::buffer(*lingerBuffer_),
                             [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                                 self->lingered_ += n;
                                 if (ec || self->lingered_ > kMaxLingerBytes) return self->close();
                                 self->lingerRead();
                             });
}

template <class Stream>
void HttpSession<Stream>::closeGently() {
    if constexpr (kEncrypted) {
        // the encrypted close (close_notify), waiting a moment at most for the client's own
        if (closed_) return;
        lowest().expires_after(kRefusalTime);
        stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->close(); });
    } else {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        close();
    }
}

template <class Stream>
void HttpSession<Stream>::close() {
    if (closed_) return;
    closed_ = true;
    idleTimer_.cancel();
    lowest().close();
    ctx_.registry.release(id_);
}

template <class Stream>
void HttpSession<Stream>::logRefusal(int status, const std::string& why) {
    ctx_.log.write("refused " + method_ + " " + path_ + " from " + client_ + " (" + std::to_string(status) + "): " + why);
}

template class HttpSession<beast::tcp_stream>;
template class HttpSession<TlsStream>;

} // namespace kvhttp
