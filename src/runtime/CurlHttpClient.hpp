#pragma once
#include "runtime/HttpClient.hpp"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace rt {

// HTTP client on libcurl's multi interface. `post` and `get` only queue the transfer; `pump`, called every
// frame while the client is busy, moves every transfer on without blocking and delivers finished ones
// on the calling thread.
// Requests follow the address rule of HttpAddress (refused ones fail at the next pump), HTTPS checks
// the certificate and the host name, redirects are not followed, every transfer has a connect and a
// total time-out, and a reply body above the bound fails the request. Connections are kept open
// between transfers and used again for the next request to the same server (the multi handle's
// connection cache), so polling costs no new connection or TLS handshake.
class CurlHttpClient final : public HttpClient {
public:
    struct Limits {
        long connectTimeoutMs = 10'000;
        long totalTimeoutMs = 30'000;
        size_t maxBodyBytes = 1u << 20;
        size_t maxInFlight = 256;  // further posts fail at once
    };
    CurlHttpClient();
    explicit CurlHttpClient(Limits limits);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void post(const std::string& url, const FormFields& fields, Reply reply, Fail fail) override;
    // A GET whose body is bounded by the smaller of `maxBytes` and the client's own bound.
    void get(const std::string& url, size_t maxBytes, Reply reply, Fail fail) override;
    void pump() override;
    bool busy() const override { return !transfers_.empty() || !refused_.empty(); }

    // Trusts the certificate authorities of a PEM file besides the system's for the transfers
    // started from now on (empty: the system's alone). Host names are checked all the same.
    void trustAuthorities(std::string caFile) { caFile_ = std::move(caFile); }
    const std::string& trustedAuthorities() const { return caFile_; }

    size_t inFlight() const { return transfers_.size(); }
    const Limits& limits() const { return limits_; }

    // The standard form encoding: every byte but A-Z a-z 0-9 - . _ ~ as %XX, pairs joined by "&".
    static std::string encodeForm(const FormFields& fields);

private:
    struct Transfer;
    // Starts a transfer: a POST of `form`, or a GET when `form` is null.
    void start(const std::string& url, const std::string* form, size_t maxBody, Reply reply, Fail fail);
    void finish(void* easy, int curlCode);

    Limits limits_;
    std::string caFile_;
    void* multi_ = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> transfers_;
    std::deque<std::pair<Fail, std::string>> refused_;  // delivered at the next pump
};

} // namespace rt
