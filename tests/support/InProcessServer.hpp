#pragma once
// The game server in the test process: an rt::HttpClient whose posts go to a GameServer on an
// in-memory database, timed by the test's clock. Replies wait until pump(), as real ones arrive
// on a later frame; several clients may share one instance.
#include "GameServer.hpp"
#include "SqliteStore.hpp"

#include "core/CryptoCode.hpp"
#include "runtime/Clock.hpp"
#include "runtime/HttpClient.hpp"

#include <deque>
#include <memory>
#include <string>

namespace kvtest {

class InProcessServer final : public rt::HttpClient {
public:
    // `cipher`: the server-traffic cipher of the clients; `base`: the address they were given.
    InProcessServer(const rt::Clock& clock, std::shared_ptr<const CryptoCode> cipher,
                    std::string base = "http://127.0.0.1:8787/")
        : store_(":memory:"), server_(store_, std::move(cipher), rules(base), [&clock] { return clock.wallMillis(); }) {}

    void post(const std::string& url, const rt::FormFields& fields, Reply reply, Fail) override {
        const std::string script = url.substr(url.rfind('/') + 1);
        kvserver::Reply r = server_.handle(script, encode(fields), "application/x-www-form-urlencoded");
        ++served_;
        if (!r.refused.empty()) ++refused_;
        pending_.push_back({std::move(reply), r.status, std::move(r.body)});
    }
    void pump() override {
        std::deque<Pending> now;
        now.swap(pending_);
        for (auto& p : now)
            if (p.reply) p.reply(p.status, p.body);
    }

    kvserver::GameServer& server() { return server_; }
    kvserver::SqliteStore& store() { return store_; }
    size_t served() const { return served_; }
    size_t refused() const { return refused_; }

    static std::string encode(const rt::FormFields& fields) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (const auto& [k, v] : fields) {
            if (!out.empty()) out.push_back('&');
            out += k;
            out.push_back('=');
            for (unsigned char c : v) {
                if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                    out.push_back(static_cast<char>(c));
                } else {
                    out.push_back('%');
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                }
            }
        }
        return out;
    }

private:
    static kvserver::ServerRules rules(std::string base) {
        kvserver::ServerRules r;
        r.baseAddress = std::move(base);
        return r;
    }
    struct Pending {
        Reply reply;
        int status;
        std::string body;
    };
    kvserver::SqliteStore store_;
    kvserver::GameServer server_;
    std::deque<Pending> pending_;
    size_t served_ = 0, refused_ = 0;
};

} // namespace kvtest
