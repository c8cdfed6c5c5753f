/*
 * Registers the app with the device's push service and forwards its tokens to the game server. The
 * constructor attaches the handlers, describes the category and channels, and only then takes the
 * first authorisation step. That step either registers or asks for permission, and a change of
 * permission leads back into it. Tokens arrive through the handlers, both on registration and
 * whenever they change.
 */
#include "mobile/PushMsg.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "mobile/sim/SimDevice.hpp"
#include "online/ServerFunctions.hpp"

using Status = sim::SimPushService::Status;

PushMsg::PushMsg(Main& main) : m(main) {
    sim::SimDevice* d = m.device.get();
    if (!d || !d->push.available || !d->push.offersFcm) {
        Jux::traceCS("PushMsg", "push messages not supported");
        return;
    }
    isSupported = true;
    service_ = &d->push;
    auto& on = service_->on;
    // Handlers come before the first authorisation step, so an answer given during that step is
    // not missed.
    on.authorisationChanged = [this] { authorisationStep(); };
    on.registrationStarted = [] { Jux::traceCS("PushMsg", "registration started"); };
    on.registered = [this](const std::string& token) { sendToken(token); };
    // A changed token is sent the same way as a first one, so the server learns of the
    // replacement.
    on.tokenChanged = [this](const std::string& token) { sendToken(token); };
    on.registrationFailed = [](const std::string& why) { Jux::traceCS("PushMsg", "registration failed", why); };

    sim::SimPushService::Description desc;
    desc.showInForeground = false;
    desc.sandbox = CONST::FCM_SANDBOX;
    desc.categories.push_back({kCategory, {{"Accept", kAccept, false}, {"Delete", kDelete, true}}});
    desc.channels.push_back({kDefaultChannel, "Default Channel", ""});
    desc.channels.push_back({kSearchChannel, "Searching opponent", kSearchSound});

    // notifications are only noted (never their payload: it may carry the player's data)
    on.notification = [](const std::string&) { Jux::traceCS("PushMsg", "notification received"); };
    on.notificationSelected = [](const std::string&) { Jux::traceCS("PushMsg", "notification selected"); };
    on.actionChosen = [](const std::string& id) { Jux::traceCS("PushMsg", "notification action", id); };
    service_->describe(std::move(desc));
    authorisationStep();
}

PushMsg::~PushMsg() {
    // The service belongs to the device and its handlers capture this object, so they are cleared
    // here.
    if (service_) service_->on = {};
}

void PushMsg::authorisationStep() {
    switch (service_->status) {
    case Status::Authorised: {
        // The result is stored in the settings, so a failed registration also overwrites an
        // earlier success.
        const bool r = service_->registerForNotifications();
        if (m.so) m.so->setFcmRegistered(r);
        break;
    }
    case Status::NotDetermined:
        service_->requestAuthorisation();
        break;
    // With any other status there is nothing to do here; the step runs again when the
    // authorisation changes.
    default:
        break;
    }
}

void PushMsg::sendToken(const std::string& token) {
    // Without a server connection object the token is dropped, not kept for later.
    if (m.sf) m.sf->sendGCMDeviceID(token);
}

void PushMsg::setActive() {
    if (!isSupported) return;
    service_->requestAuthorisation();
    if (service_->status != Status::Authorised) service_->requestAuthorisation();
}
