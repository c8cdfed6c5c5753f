#pragma once
// A relay on loopback between the clients and the game server that mistreats the traffic on a
// seeded schedule: it drops requests (never forwarded), drops replies (forwarded, the answer lost),
// sends requests twice, answers with an older reply of the same script to the same player instead
// of the fresh one, and delays replies. Every fault is one the clients must survive without losing an action.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace kvtest {

class FaultRelay {
public:
    struct Counts {
        unsigned forwarded = 0, droppedRequests = 0, droppedReplies = 0, duplicated = 0, staleReplies = 0, delayed = 0;
    };

    // The server's port is set later (the server must name the relay as its base address).
    FaultRelay(unsigned seed, double faultShare) : rng_(seed), share_(faultShare) {
        srv_.set_tcp_nodelay(true);  // no wait for the peer's delayed acknowledgement on each reply
        srv_.Post(R"(/(.*))", [this](const httplib::Request& q, httplib::Response& r) { relay(q, r); });
        port_ = srv_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { srv_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !srv_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultRelay() {
        srv_.stop();
        thread_.join();
    }
    // The server's port; may be changed at any time, as when a server process that died is
    // replaced by another on the same database (requests under way to the old one fail).
    void setTarget(int serverPort) { target_ = serverPort; }
    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    Counts counts() {
        std::lock_guard l(m_);
        return counts_;
    }
    // From now on everything passes untouched.
    void calm() { setShare(0); }
    // From now on this share of the requests meets a fault.
    void setShare(double faultShare) {
        std::lock_guard l(m_);
        share_ = faultShare;
    }

private:
    enum class Fault { None, DropRequest, DropReply, Duplicate, Stale, Delay };

    Fault draw() {
        std::lock_guard l(m_);
        std::uniform_real_distribution<double> u(0, 1);
        if (u(rng_) >= share_) return Fault::None;
        return static_cast<Fault>(1 + std::uniform_int_distribution<int>(0, 4)(rng_));
    }

    void relay(const httplib::Request& q, httplib::Response& r) {
        const Fault f = draw();
        if (f == Fault::DropRequest) {
            count(&Counts::droppedRequests);
            r.status = 502;
            return;
        }
        httplib::Client cli("127.0.0.1", target_.load());
        cli.set_tcp_nodelay(true);
        cli.set_connection_timeout(2, 0);
        cli.set_read_timeout(5, 0);
        const std::string type = q.get_header_value("Content-Type");
        auto res = cli.Post(q.path.c_str(), q.body, type.c_str());
        if (f == Fault::Duplicate) {
            count(&Counts::duplicated);
            res = cli.Post(q.path.c_str(), q.body, type.c_str());
        }
        if (!res) {
            r.status = 502;
            return;
        }
        count(&Counts::forwarded);
        std::string body = res->body;
        {
            std::lock_guard l(m_);
            // an older answer to this player: another player's would carry another one's duel
            std::string& old = lastReply_[q.path + "|" + q.get_param_value("sId")];
            if (f == Fault::Stale && !old.empty()) {
                ++counts_.staleReplies;
                std::swap(body, old);
            } else {
                old = body;
            }
        }
        if (f == Fault::DropReply) {
            count(&Counts::droppedReplies);
            r.status = 502;
            return;
        }
        if (f == Fault::Delay) {
            count(&Counts::delayed);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        r.status = res->status;
        r.set_content(body, "application/json");
    }
    void count(unsigned Counts::*field) {
        std::lock_guard l(m_);
        ++(counts_.*field);
    }

    std::atomic<int> target_{0};
    int port_ = 0;
    httplib::Server srv_;
    std::thread thread_;
    std::mutex m_;
    std::mt19937 rng_;
    double share_;
    Counts counts_;
    std::map<std::string, std::string> lastReply_;
};

}  // namespace kvtest
