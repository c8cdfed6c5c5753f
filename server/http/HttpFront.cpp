/*
 * Accepts connections, wraps each in a plain or TLS session and enters it in the registry, which
 * may evict an idle one to make room. Sessions share the limits, handler, worker pool, registry
 * and log through one context. run() lends its calling thread and the extra I/O threads to one I/O
 * context, held open by a work guard. stop() posts a drain to that context, which polls until the
 * busy connections are done or a deadline passes, then lets go of the guard so that run() can
 * return.
 */
#include "HttpFront.hpp"

#include "ClientAddress.hpp"
#include "ConnectionRegistry.hpp"
#include "HttpSession.hpp"
#include "RateLimitedLog.hpp"
#include "TlsContext.hpp"
#include "WorkerPool.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace kvhttp {

namespace beast = boost::beast;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
// A steady clock, so setting the system time does not disturb the rate limit of the log.
int64_t monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
constexpr auto kDrainTick = std::chrono::milliseconds(20);
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);
} // namespace

// The order of the members matters: limits and sink come first because later members are built
// from them.
struct HttpFront::Impl {
    Impl(HttpHandler h, HttpLimits l, LogLine out, std::shared_ptr<TlsContext> t)
        : limits(std::move(l)), handler(std::move(h)), tls(std::move(t)),
          sink(std::move(out)), log(sink, limits.refusalLinesPerSecond, monotonicMs),
          addresses(limits.trustedProxies, limits.proxyHeader), registry(limits.maxConnections),
          workers(limits.workerThreads), context{limits, handler, workers, registry, log, addresses, stopping},
          work(net::make_work_guard(io)), acceptor(io), flushTimer(io), drainTimer(io), acceptRetry(io) {}

    void accept();
    void onAccept(beast::error_code ec, tcp::socket socket);
    template <class Session>
    void admit(std::shared_ptr<Session> session, ConnectionRegistry::Id id, const std::string& peer);
    void flushLog();
    void beginDrain();
    void drainTick();

    const HttpLimits limits;
    const HttpHandler handler;
    const std::shared_ptr<TlsContext> tls;
    const LogLine sink;
    RateLimitedLog log;
    const ClientAddress addresses;
    ConnectionRegistry registry;
    WorkerPool workers;
    std::atomic<bool> stopping{false};
    SessionContext context;
    ConnectionRegistry::Id nextId = 1;
    std::atomic<uint64_t> accepted{0};

    // Declared after the registry, workers and context, so it is destroyed before them: handlers
    // still queued in it can hold the last reference to a session, whose destructor calls the
    // registry.
    net::io_context io;
    net::executor_work_guard<net::io_context::executor_type> work;
    tcp::acceptor acceptor;
    net::steady_timer flushTimer, drainTimer, acceptRetry;
    std::chrono::steady_clock::time_point drainDeadline;
};

void HttpFront::Impl::accept() {
    // Each accepted socket gets a strand of its own, so one session's handlers do not run at the
    // same time on two I/O threads.
    acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        onAccept(ec, std::move(socket));
    });
}

void HttpFront::Impl::onAccept(beast::error_code ec, tcp::socket socket) {
    if (stopping || ec == net::error::operation_aborted) return;
    if (ec) {
        // out of file descriptors, most likely: try again shortly rather than spin
        log.write("refused connection: " + ec.message());
        acceptRetry.expires_after(kAcceptRetry);
        acceptRetry.async_wait([this](beast::error_code e) {
            if (!e && !stopping) accept();
        });
        return;
    }
    beast::error_code ignored;
    // Errors are ignored here: if the client has already gone, the session finds out at its first
    // read, and the peer merely shows as an unspecified address.
    socket.set_option(tcp::no_delay(true), ignored);
    const auto remote = socket.remote_endpoint(ignored);
    const std::string peer = remote.address().to_string();
    // A plain integer is enough, because the next accept is started only at the end of this
    // function.
    const ConnectionRegistry::Id id = nextId++;
    accepted.fetch_add(1, std::memory_order_relaxed);
    if (tls)
        admit(std::make_shared<TlsSession>(TlsStream(beast::tcp_stream(std::move(socket)), tls->context()), context,
                                           id, peer),
              id, peer);
    else
        admit(std::make_shared<PlainSession>(beast::tcp_stream(std::move(socket)), context, id, peer), id, peer);
    accept();
}

template <class Session>
void HttpFront::Impl::admit(std::shared_ptr<Session> session, ConnectionRegistry::Id id, const std::string& peer) {
    // The registry must not keep a session alive; the session's own pending operations do that.
    std::weak_ptr<Session> weak = session;
    if (registry.admit(id, [weak] {
            if (auto s = weak.lock()) s->drop();
        })) {
        // Started only once registered: a session whose id is unknown to the registry closes
        // itself when its first request arrives.
        session->start();
    } else {
        log.write("refused connection from " + peer + ": too many open connections, none idle");
        session->drop();
    }
}

void HttpFront::Impl::flushLog() {
    log.flush();
    flushTimer.expires_after(std::chrono::seconds(1));
    flushTimer.async_wait([this](beast::error_code ec) {
        if (!ec) flushLog();
    });
}

void HttpFront::Impl::beginDrain() {
    // A second stop() finds the flag set and changes nothing.
    if (stopping.exchange(true)) return;
    beast::error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    // With the default request time-out of 10 s the drain lasts at most about 11 s.
    drainDeadline = std::chrono::steady_clock::now() + limits.requestTimeout + std::chrono::seconds(1);
    drainTick();
}

void HttpFront::Impl::drainTick() {
    // Repeated at each tick, since a session that had not yet seen the stopping flag may have
    // turned idle. Dropped entries leave the registry at once, so open() below counts the busy
    // connections.
    registry.dropIdle();
    if (registry.open() > 0 && std::chrono::steady_clock::now() < drainDeadline) {
        drainTimer.expires_after(kDrainTick);
        drainTimer.async_wait([this](beast::error_code ec) {
            if (!ec) drainTick();
        });
        return;
    }
    if (const size_t left = registry.open(); left > 0) {
        // their answers could no longer be sent: requests not yet begun are not run
        const size_t dropped = workers.discardQueued();
        sink(std::to_string(left) + " connections still open at the end of the drain time are closed, " +
             std::to_string(dropped) + " requests not yet begun are dropped");
    }
    registry.dropAll();
    // A pending flush timer would keep the I/O context from running out of work; what it would
    // have written is flushed here.
    flushTimer.cancel();
    log.flush();
    // The I/O loops still run the closes posted by dropAll() before they return.
    work.reset();
}

HttpFront::HttpFront(HttpHandler handler, HttpLimits limits, LogLine log, std::shared_ptr<TlsContext> tls)
    : impl_(std::make_unique<Impl>(std::move(handler), std::move(limits), std::move(log), std::move(tls))) {}

HttpFront::~HttpFront() {
    impl_->workers.stop();  // no job may post to the I/O context once it is gone
}

const HttpLimits& HttpFront::limits() const { return impl_->limits; }
uint64_t HttpFront::acceptedConnections() const { return impl_->accepted.load(std::memory_order_relaxed); }

int HttpFront::bind(const std::string& host, int port) {
    beast::error_code ec;
    tcp::resolver resolver(impl_->io);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service | tcp::resolver::passive, ec);
    if (ec || found.empty()) return -1;
    // Just the first resolved address is used, even when the host name has several.
    const tcp::endpoint endpoint = found.begin()->endpoint();
    auto& a = impl_->acceptor;
    a.open(endpoint.protocol(), ec);
    // Lets a restarted server bind while connections of the previous run linger in TIME_WAIT.
    if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        beast::error_code ignored;
        a.close(ignored);
        return -1;
    }
    // Asked of the socket rather than taken from the argument, so port 0 gives the port the system
    // chose.
    return a.local_endpoint(ec).port();
}

void HttpFront::run() {
    Impl& m = *impl_;
    net::post(m.io, [&m] {
        // After a stop() that came before run(), starting the flush timer would re-arm it every
        // second and run() would not return.
        if (m.stopping) return;
        m.accept();
        m.flushLog();
    });
    std::vector<std::thread> more;
    // Counts from 1 because the calling thread serves too: ioThreads 2 starts one more.
    for (int i = 1; i < m.limits.ioThreads; ++i) more.emplace_back([&m] { m.io.run(); });
    m.io.run();
    for (auto& t : more) t.join();
    m.workers.stop();
}

void HttpFront::stop() {
    // Posted, so the caller does not wait and the drain runs on an I/O thread.
    net::post(impl_->io, [m = impl_.get()] { m->beginDrain(); });
}

} // namespace kvhttp
