#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The analytics facade: every operation records nothing. A test may give it a sink that receives
// each call as "operation:arguments" (arguments joined by ",").
class GoogleAnalytics {
public:
    using Sink = std::function<void(const std::string&)>;
    explicit GoogleAnalytics(Sink sink = {}) : sink_(std::move(sink)) {}

    void view(const std::string& label);
    void click(const std::string& action, const std::string& label);
    void zdrapka(const std::string& action, const std::string& jaka);
    void wygrana(const std::string& zdrapka, const std::string& ile);
    void other(const std::string& action, const std::string& label = "");
    void ad(const std::string& type, const std::string& what);
    void exc(const std::string& label, bool isFatal = false);
    void ss(const std::string& label);
    void endTurn(const std::string& action = "time out", uint32_t time = 0);
    void mini(const std::string& action, const std::string& sId);

private:
    void emit(const std::string& event) const {
        if (sink_) sink_(event);
    }
    Sink sink_;
};
