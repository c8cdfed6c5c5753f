/*
 * Checks PushMsg, which carries a device's push token to the game server, against the simulated
 * push service and the recorded server requests. The path runs from the authorisation through the
 * registration to a token, which is sent once the player's code is known. PushPhone sets the code
 * and the permission state before it builds the facade, because the facade starts this path by
 * itself. The tests then change the status, the token or the settings, advance the clock and
 * compare what was asked and sent.
 */
#include "online/OnlineFixture.hpp"

#include "core/SO.hpp"
#include "mobile/PushMsg.hpp"
#include "mobile/sim/SimDevice.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using kvtest::OnlineClient;
using Status = sim::SimPushService::Status;

namespace {

constexpr double kAnswer = 0.51;  // the push service answers after 0.5 s

struct PushPhone : OnlineClient {
    explicit PushPhone(const std::function<void(sim::SimDevice&)>& steer = {}, const std::string& platform = "AND 13",
                       bool withCode = true)
        : OnlineClient(platform) {
        if (withCode) so().setSId("ZX98CV");
        if (steer && main().device) steer(dev());
        main().pm = std::make_shared<PushMsg>(main());
    }
    sim::SimDevice& dev() { return *main().device; }
    sim::SimPushService& push() { return dev().push; }
    PushMsg& pm() { return *main().pm; }
    // Keeps the order of sending and any repeats, so comparing the whole list also shows that a
    // token was not sent twice.
    std::vector<std::string> tokensSent() {
        std::vector<std::string> out;
        for (const auto& r : http().requests())
            if (r.script() == "sendGCMDeviceID") out.push_back(r.get("gcmID"));
        return out;
    }
};

}  // namespace

TEST(PushAuthorisation, StatusTable) {
    struct Row {
        const char* name;
        Status start;
        sim::Answer user;
        unsigned dialogs;
        bool registered;
    };
    // A dialog belongs to the undetermined status alone. A denied one brings up no dialog, so the
    // answer prepared in that row is not used.
    const Row rows[] = {
        {"authorised in an earlier run", Status::Authorised, sim::Answer::Succeed, 0, true},
        {"first start, the user allows", Status::NotDetermined, sim::Answer::Succeed, 1, true},
        {"first start, the user refuses", Status::NotDetermined, sim::Answer::Fail, 1, false},
        {"first start, the dialog left open", Status::NotDetermined, sim::Answer::Withhold, 1, false},
        {"denied in the device's settings", Status::Denied, sim::Answer::Succeed, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PushPhone p([&](sim::SimDevice& d) {
            d.push.status = r.start;
            d.push.nextPermissionAnswer = r.user;
        });
        // Room for two answers in a row: 2 × 0.51 = 1.02 s covers the user's reply and the
        // registration that follows it.
        p.advance(2 * kAnswer);
        EXPECT_EQ(p.push().dialogsShown, r.dialogs);
        EXPECT_EQ(p.push().registrations, r.registered ? 1u : 0u);
        EXPECT_EQ(p.so().fcmRegistered(), r.registered);
        p.advance(5);  // the request waits in steps of 5 s for the code
        EXPECT_EQ(p.tokensSent(), r.registered ? std::vector<std::string>{p.push().token()} : std::vector<std::string>{});
    }
}

TEST(PushTokens, EveryTokenReachesTheServerAndAnEarlyOneWaitsForTheCode) {
    PushPhone p([](sim::SimDevice& d) { d.push.status = Status::Authorised; }, "AND 13", false);
    p.advance(kAnswer);
    const std::string first = p.push().token();
    ASSERT_FALSE(first.empty());
    // Two of the 5 s waiting steps pass without a code, and nothing may be sent. The single step
    // after setSId then finds the code and sends the waiting token.
    p.advance(10);
    EXPECT_TRUE(p.tokensSent().empty()) << "no player code yet";
    p.so().setSId("ZX98CV");
    p.advance(5);
    EXPECT_EQ(p.tokensSent(), std::vector<std::string>{first});
    p.push().changeToken();
    // With the code known there is no waiting step, so 0.01 s is enough here.
    p.advance(0.01);
    const std::string second = p.push().token();
    EXPECT_NE(second, first);
    EXPECT_EQ(p.tokensSent(), (std::vector<std::string>{first, second})) << "a changed token goes at once";
    EXPECT_EQ(p.so().gcmID(), second);
}

TEST(PushTokens, AFailedRegistrationSendsNothingAndTheNextAuthorisationChangeTriesAgain) {
    PushPhone p([](sim::SimDevice& d) {
        d.push.status = Status::Authorised;
        d.push.nextRegistration = sim::Answer::Fail;
    });
    // 0.5 s for the registration and one 5 s step make 5.5 s, so a token sent in spite of the
    // failure would be visible by now.
    p.advance(6);
    EXPECT_TRUE(p.tokensSent().empty());
    p.push().nextRegistration = sim::Answer::Succeed;
    p.push().setStatusFromSettings(Status::Denied);
    p.advance(0.01);
    // The 1 is the failed attempt from the start, which counts as a registration too.
    EXPECT_EQ(p.push().registrations, 1u) << "denied: nothing asked";
    p.push().setStatusFromSettings(Status::Authorised);
    p.advance(kAnswer + 5);
    EXPECT_EQ(p.push().registrations, 2u);
    EXPECT_EQ(p.tokensSent().size(), 1u);
}

TEST(PushSetActive, AsksAgainOnlyWhileUnauthorised) {
    struct Row {
        const char* name;
        Status status;
        unsigned requests;  // authorisation requests made by setActive
    };
    // setActive makes one request in each of these states and a second one when the status is not
    // Authorised.
    const Row rows[] = {
        {"authorised", Status::Authorised, 1},
        {"denied", Status::Denied, 2},
        {"not determined", Status::NotDetermined, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PushPhone p([&](sim::SimDevice& d) {
            d.push.status = r.status;
            d.push.nextPermissionAnswer = sim::Answer::Withhold;
        });
        // Building the facade has already made requests, so only the difference belongs to
        // setActive.
        const unsigned before = p.push().authorisationRequests;
        p.pm().setActive();
        EXPECT_EQ(p.push().authorisationRequests - before, r.requests);
    }
}

// The settings' notification choice reaches the server through sendNotifySetting, which asks for
// the permission again whenever notifications are on: a player who once denied it is asked again.
TEST(PushSetActive, ANotificationSettingOtherThanOffAsksForThePermission) {
    struct Row {
        const char* name;
        Status status;
        unsigned notifyType;
        unsigned requests;
    };
    // Type 1 is off and makes no request. The other types match the counts of setActive: 1 when
    // authorised, 2 when denied.
    const Row rows[] = {
        {"off", Status::Denied, 1, 0},
        {"on, once denied", Status::Denied, 2, 2},
        {"an hour window, once denied", Status::Denied, 5, 2},
        {"on, authorised", Status::Authorised, 2, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PushPhone p([&](sim::SimDevice& d) { d.push.status = r.status; });
        p.advance(2 * kAnswer);
        p.so().setNotifyType(r.notifyType);
        const unsigned before = p.push().authorisationRequests;
        p.sf().sendNotifySetting();
        EXPECT_EQ(p.push().authorisationRequests - before, r.requests);
        EXPECT_EQ(p.last("sendNotifySetting").get("notifyType"), std::to_string(r.notifyType));
    }
}

TEST(PushDescription, CategoryAndChannelsAsTheServerNamesThem) {
    PushPhone p;
    ASSERT_TRUE(p.push().isDescribed());
    const auto& d = p.push().description();
    EXPECT_FALSE(d.showInForeground);
    EXPECT_FALSE(d.sandbox);
    // The size is asserted before the elements are indexed, because reading past the end of the
    // list is undefined behaviour.
    ASSERT_EQ(d.categories.size(), 1u);
    EXPECT_EQ(d.categories[0].identifier, "INVITE_CATEGORY");
    ASSERT_EQ(d.categories[0].actions.size(), 2u);
    EXPECT_EQ(d.categories[0].actions[0].title, "Accept");
    EXPECT_EQ(d.categories[0].actions[0].identifier, "ACCEPT_IDENTIFIER");
    EXPECT_FALSE(d.categories[0].actions[0].destructive);
    EXPECT_EQ(d.categories[0].actions[1].title, "Delete");
    EXPECT_EQ(d.categories[0].actions[1].identifier, "DELETE_IDENTIFIER");
    EXPECT_TRUE(d.categories[0].actions[1].destructive);
    ASSERT_EQ(d.channels.size(), 2u);
    EXPECT_EQ(d.channels[0].id, "default_channel");
    EXPECT_EQ(d.channels[0].name, "Default Channel");
    EXPECT_EQ(d.channels[1].id, "searching_opponent");
    EXPECT_EQ(d.channels[1].name, "Searching opponent");
    EXPECT_EQ(d.channels[1].sound, "sfx/notification.mp3");
}

TEST(PushNotifications, NotShownInFrontAndTheAppDoesNothingWithThem) {
    PushPhone p([](sim::SimDevice& d) { d.push.status = Status::Authorised; });
    // The token from the start is sent by about 5.5 s, so the request count read next holds still
    // unless a message causes traffic.
    p.advance(6);
    const size_t requests = p.http().requests().size();
    // The flag says whether the app is in front: "invite" arrives with it in front and is not
    // displayed, "search" arrives in the background and is.
    p.push().deliver("invite", true);
    p.push().deliver("search", false);
    p.advance(1);
    EXPECT_EQ(p.push().displayed, std::vector<std::string>{"search"}) << "only the one in the background shows";
    EXPECT_EQ(p.http().requests().size(), requests);
}

TEST(PushDesktop, InertAndSetActiveIsHarmless) {
    // The empty function stands for the desktop, which has no device to steer. The other case is a
    // phone whose push service does not offer FCM.
    for (auto steer : {std::function<void(sim::SimDevice&)>{},
                       std::function<void(sim::SimDevice&)>([](sim::SimDevice& d) { d.push.offersFcm = false; })}) {
        // An empty std::function tests false, so it selects WIN 10.
        PushPhone p(steer, steer ? "AND 13" : "WIN 10");
        EXPECT_FALSE(p.pm().isSupported);
        p.pm().setActive();
        p.advance(10);
        EXPECT_TRUE(p.tokensSent().empty());
        if (p.main().device) {
            EXPECT_EQ(p.push().authorisationRequests, 0u);
            EXPECT_FALSE(p.push().isDescribed());
        }
    }
}
