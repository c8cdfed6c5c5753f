#pragma once
#include <string>
#include <vector>

// The analytics facade. Nothing is sent anywhere; the events are kept in memory so that a test or a
// developer can see what would have been reported.
class GoogleAnalytics {
public:
    GoogleAnalytics() = default;
    void view(const std::string& label);
    // placeholder until the device services land: a screen step ("ss:label")
    void ss(const std::string& label) { events.push_back("ss:" + label); }
    void click(const std::string& action, const std::string& label);
    void other(const std::string& label);
    void exc(const std::string& label, bool isFatal = false);
    void mini(const std::string& action, const std::string& sId);
    void endTurn(const std::string& action = "time out", double time = 0);
    std::vector<std::string> events;  // "kind:values"
};
