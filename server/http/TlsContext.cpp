#include "TlsContext.hpp"

#include <boost/asio/ssl/context.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace kvhttp {

namespace ssl = boost::asio::ssl;

namespace {

// OpenSSL's own reason for the last failure (its error queue), or `fallback`.
std::string lastError(const std::string& fallback) {
    std::string why;
    while (const unsigned long e = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(e, text, sizeof text);
        why = text;  // the last one is the most specific
    }
    return why.empty() ? fallback : why;
}

} // namespace

TlsContext::TlsContext() : context_(std::make_unique<ssl::context>(ssl::context::tls_server)) {}

TlsContext::~TlsContext() = default;

std::shared_ptr<TlsContext> TlsContext::fromFiles(const std::string& certificateFile, const std::string& keyFile,
                                                   std::string& error) {
    std::shared_ptr<TlsContext> tls(new TlsContext());
    SSL_CTX* ctx = tls->context_->native_handle();
    ERR_clear_error();
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // a client may not start a new handshake on an open connection: each would cost the server a
    // key exchange outside every request deadline
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION);
    // a key under a pass phrase is refused rather than asked for on a terminal the server may lack
    SSL_CTX_set_default_passwd_cb(ctx, [](char*, int, int, void*) { return 0; });
    if (SSL_CTX_use_certificate_chain_file(ctx, certificateFile.c_str()) != 1) {
        error = "cannot use the certificate " + certificateFile + ": " + lastError("unreadable");
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        error = "cannot use the private key " + keyFile + ": " + lastError("unreadable");
        return nullptr;
    }
    if (SSL_CTX_check_private_key(ctx) != 1) {
        error = "the private key " + keyFile + " does not belong to the certificate " + certificateFile;
        ERR_clear_error();
        return nullptr;
    }
    return tls;
}

} // namespace kvhttp
