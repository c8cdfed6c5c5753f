#pragma once
// What every encrypted connection of one front shares: the server's certificate chain and its
// private key, TLS 1.2 and later only. Knows nothing of the game.
#include <memory>
#include <string>

namespace boost::asio::ssl {
class context;
}

namespace kvhttp {

class TlsContext {
public:
    // Reads a PEM certificate chain (the server's certificate first) and the PEM private key that
    // belongs to it. Null, with the reason in `error`, when they cannot be read or do not match.
    static std::shared_ptr<TlsContext> fromFiles(const std::string& certificateFile, const std::string& keyFile,
                                                 std::string& error);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    boost::asio::ssl::context& context() { return *context_; }

private:
    TlsContext();
    std::unique_ptr<boost::asio::ssl::context> context_;
};

} // namespace kvhttp
