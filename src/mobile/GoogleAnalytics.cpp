#include "mobile/GoogleAnalytics.hpp"

void GoogleAnalytics::view(const std::string& label) { events.push_back("view:" + label); }
void GoogleAnalytics::click(const std::string& action, const std::string& label) {
    events.push_back("click:" + action + "," + label);
}
void GoogleAnalytics::other(const std::string& label) { events.push_back("other:" + label); }
void GoogleAnalytics::exc(const std::string& label, bool isFatal) {
    events.push_back(std::string("exc:") + label + (isFatal ? ",fatal" : ""));
}
void GoogleAnalytics::mini(const std::string& action, const std::string& sId) {
    events.push_back("mini:" + action + "," + sId);
}
void GoogleAnalytics::endTurn(const std::string& action, double time) {
    events.push_back("endTurn:" + action + "," + std::to_string(static_cast<long long>(time)));
}
