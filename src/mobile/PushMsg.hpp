#pragma once
#include <memory>
#include <string>

class Main;
namespace sim {
class SimPushService;
}

// Push messages: describes the app's notification category and channels to the device's push
// service, obtains the user's permission, and hands every registration token to the game server
// (`sendGCMDeviceID`). Notifications that reach the app are only traced. Inert on the desktop.
class PushMsg {
public:
    explicit PushMsg(Main& main);
    ~PushMsg();
    PushMsg(const PushMsg&) = delete;
    PushMsg& operator=(const PushMsg&) = delete;

    Main& m;
    bool isSupported = false;

    // Asks the user for permission to show notifications (the settings panel switched them on).
    void setActive();

    static constexpr const char* kCategory = "INVITE_CATEGORY";
    static constexpr const char* kAccept = "ACCEPT_IDENTIFIER";
    static constexpr const char* kDelete = "DELETE_IDENTIFIER";
    static constexpr const char* kDefaultChannel = "default_channel";
    static constexpr const char* kSearchChannel = "searching_opponent";
    static constexpr const char* kSearchSound = "sfx/notification.mp3";

private:
    void authorisationStep();
    void sendToken(const std::string& token);
    sim::SimPushService* service_ = nullptr;
};
