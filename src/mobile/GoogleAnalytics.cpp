/*
 * Turns each analytics call into one line of text, the operation's name, a colon and the
 * arguments, and passes it to emit, which drops it when no sink was given.
 */
#include "mobile/GoogleAnalytics.hpp"

// Nothing is sent anywhere; a sink (tests) sees each call.

void GoogleAnalytics::view(const std::string& label) { emit("view:" + label); }
void GoogleAnalytics::click(const std::string& action, const std::string& label) {
    emit("click:" + action + "," + label);
}
void GoogleAnalytics::zdrapka(const std::string& action, const std::string& jaka) {
    emit("zdrapka:" + action + "," + jaka);
}
void GoogleAnalytics::wygrana(const std::string& zdrapka, const std::string& ile) {
    emit("wygrana:" + zdrapka + "," + ile);
}
// An empty label takes its comma with it: action "a" alone gives "other:a", with label "b" it
// gives "other:a,b".
void GoogleAnalytics::other(const std::string& action, const std::string& label) {
    emit("other:" + action + (label.empty() ? "" : "," + label));
}
void GoogleAnalytics::ad(const std::string& type, const std::string& what) { emit("ad:" + type + "," + what); }
// The suffix appears only for fatal errors, so a plain one ends with its label.
void GoogleAnalytics::exc(const std::string& label, bool isFatal) {
    emit("exc:" + label + (isFatal ? ",fatal" : ""));
}
void GoogleAnalytics::ss(const std::string& label) { emit("ss:" + label); }
void GoogleAnalytics::endTurn(const std::string& action, uint32_t time) {
    emit("endTurn:" + action + "," + std::to_string(time));
}
void GoogleAnalytics::mini(const std::string& action, const std::string& sId) { emit("mini:" + action + "," + sId); }
