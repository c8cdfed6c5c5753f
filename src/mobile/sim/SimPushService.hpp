#pragma once
#include "mobile/sim/Answer.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Scheduler;
}

namespace sim {

// The simulated push service of a phone: the notification permission, the registration token and
// the notifications. Events reach their handlers through the scheduler.
class SimPushService {
public:
    enum class Status { NotDetermined, Authorised, Denied };
    struct Action {
        std::string title, identifier;
        bool destructive = false;
    };
    struct Category {
        std::string identifier;
        std::vector<Action> actions;
    };
    struct Channel {
        std::string id, name, sound;
    };
    // What the app describes to the service.
    struct Description {
        bool showInForeground = true;
        bool sandbox = false;
        std::vector<Category> categories;
        std::vector<Channel> channels;
    };
    struct Handlers {
        std::function<void()> authorisationChanged;
        std::function<void()> registrationStarted;
        std::function<void(const std::string& token)> registered;
        std::function<void(const std::string& token)> tokenChanged;
        std::function<void(const std::string& why)> registrationFailed;
        std::function<void(const std::string& payload)> notification;        // arrived
        std::function<void(const std::string& payload)> notificationSelected;
        std::function<void(const std::string& identifier)> actionChosen;
    };

    explicit SimPushService(rt::Scheduler& sched);
    ~SimPushService();

    bool available = true;
    bool offersFcm = true;
    Status status = Status::NotDetermined;
    // Steering: the user's answer to the next permission dialog (Succeed allows, Fail or Cancel
    // denies, Withhold leaves it unanswered) and the next registration's outcome.
    Answer nextPermissionAnswer = Answer::Succeed;
    Answer nextRegistration = Answer::Succeed;
    double answerDelay = 0.5;

    Handlers on;
    void describe(Description d);
    const Description& description() const { return description_; }
    bool isDescribed() const { return described_; }

    // Asks the user (only while not determined: a device asks once, then only its settings change it).
    void requestAuthorisation();
    // Requests a token; answers whether the request was taken (it needs the permission).
    bool registerForNotifications();
    // The device gives the app a new token (the service renewed it).
    void changeToken();
    // A notification reaches the device; shown only when the app is in the background or the
    // description allows foreground display.
    void deliver(const std::string& payload, bool appInForeground);
    // The user changes the permission in the device's settings.
    void setStatusFromSettings(Status s);

    const std::string& token() const { return token_; }
    unsigned authorisationRequests = 0, dialogsShown = 0, registrations = 0;
    std::vector<std::string> displayed;  // notifications the device showed

private:
    void post(std::function<void()> fn, double delay);
    std::string newToken();
    rt::Scheduler& sched_;
    Description description_;
    bool described_ = false;
    std::string token_;
    unsigned tokenSerial_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sim
