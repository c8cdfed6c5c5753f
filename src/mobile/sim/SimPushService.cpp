/*
 * Models notification permission, token registration and delivery. The order matters: permission
 * must be granted before registering, and a token must exist before a notification gets through.
 * Requests read their preset answer at once, and the outcome arrives through the scheduler.
 */
#include "mobile/sim/SimPushService.hpp"

#include "runtime/Scheduler.hpp"

namespace sim {

SimPushService::SimPushService(rt::Scheduler& sched) : sched_(sched) {}

SimPushService::~SimPushService() {
    *alive_ = false;
    sched_.unscheduleTarget(this);
}

void SimPushService::post(std::function<void()> fn, double delay) {
    std::weak_ptr<bool> alive = alive_;
    sched_.schedule(this, "event", delay, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void SimPushService::describe(Description d) {
    description_ = std::move(d);
    described_ = true;
}

void SimPushService::requestAuthorisation() {
    ++authorisationRequests;
    if (status != Status::NotDetermined) return;  // asked before: only the device's settings change it
    ++dialogsShown;
    const Answer a = nextPermissionAnswer;
    // Status stays NotDetermined, so a later request shows the dialog again.
    if (a == Answer::Withhold) return;
    post([this, a] {
        status = a == Answer::Succeed ? Status::Authorised : Status::Denied;
        if (on.authorisationChanged) on.authorisationChanged();
    }, answerDelay);
}

void SimPushService::setStatusFromSettings(Status s) {
    if (s == status) return;
    status = s;
    post([this] {
        if (on.authorisationChanged) on.authorisationChanged();
    }, 0.0);
}

bool SimPushService::registerForNotifications() {
    if (status != Status::Authorised) return false;
    ++registrations;
    const Answer a = nextRegistration;
    // Posted without delay, ahead of the outcome, which waits for answerDelay.
    post([this] {
        if (on.registrationStarted) on.registrationStarted();
    }, 0.0);
    if (a == Answer::Withhold) return true;
    post([this, a] {
        if (a != Answer::Succeed) {
            if (on.registrationFailed) on.registrationFailed("registration refused");
            return;
        }
        // Registering twice reports the same token, such as sim-push-token-1 both times;
        // changeToken() is what replaces it.
        if (token_.empty()) token_ = newToken();  // the device keeps its token between registrations
        if (on.registered) on.registered(token_);
    }, answerDelay);
    return true;
}

void SimPushService::changeToken() {
    token_ = newToken();
    // The event carries its own copy, so two quick changes each report their own token.
    post([this, t = token_] {
        if (on.tokenChanged) on.tokenChanged(t);
    }, 0.0);
}

void SimPushService::deliver(const std::string& payload, bool appInForeground) {
    if (status != Status::Authorised || token_.empty()) return;  // nothing reaches an unregistered app
    // Display and handler are separate: a notification kept off the screen in the foreground still
    // reaches the app's handler.
    if (!appInForeground || description_.showInForeground) displayed.push_back(payload);
    post([this, payload] {
        if (on.notification) on.notification(payload);
    }, 0.0);
}

std::string SimPushService::newToken() { return "sim-push-token-" + std::to_string(++tokenSerial_); }

}  // namespace sim
