// The device services of a whole phone client, reached from the home screen's own buttons.
#include "support/TestClient.hpp"

#include "core/CONST.hpp"
#include "core/McBtn.hpp"
#include "home/McHome.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/MobileGameServices.hpp"
#include "mobile/sim/SimDevice.hpp"
#include "mobile/sim/SimScreen.hpp"

#include <gtest/gtest.h>

namespace {

kvtest::ClientSetup phone(const char* platform) {
    kvtest::ClientSetup s;
    s.platform = platform;
    s.screenWidth = 540;
    s.screenHeight = 960;
    return s;
}

}  // namespace

TEST(PhoneAtHome, FirstMenuSignsInAndTheButtonsOpenTheServiceScreens) {
    for (const char* platform : {"AND 13", "IOS 17"}) {
        SCOPED_TRACE(platform);
        kvtest::TestClient c(phone(platform));
        c.seedAcceptedWarning();
        Main& m = c.start();
        m.onActivate();
        ASSERT_TRUE(c.runUntil([&] { return m.initStep == 10; }, 15));
        sim::SimDevice& d = *m.device;
        d.games.nextSignIn = sim::Answer::Cancel;  // the player backs out of the first sign-in
        c.pressAt(30, 990);                        // the tap layer opens the menu
        c.advance(1.0);                            // the menu grows, the sign-in is answered
        ASSERT_TRUE(m.home_mc->mcBtnAchievements->visible());
        EXPECT_EQ(d.games.signInRequests, 1u) << "the one try at the first opening";
        EXPECT_FALSE(m.gs->isSignedIn());
        EXPECT_TRUE(m.adMob->isBannerVisible()) << "the menu asks for the banner";

        d.games.nextSignIn = sim::Answer::Succeed;
        c.press(*m.home_mc->mcBtnAchievements);
        c.advance(0.6);
        EXPECT_EQ(d.games.signInRequests, 2u);
        ASSERT_NE(d.games.screen(), nullptr) << "opens once the sign-in succeeds";
        EXPECT_EQ(d.games.screensShown, std::vector<std::string>{"achievements"});
        c.pressAt(384, 100);  // closes the list
        EXPECT_EQ(d.games.screen(), nullptr);
        c.press(*m.home_mc->mcBtnScoreboard);
        EXPECT_EQ(d.games.screensShown.back(), "leaderboard:" + m.constants->DEFAULT_LEADERBOARD);
        EXPECT_TRUE(c.openedUrls.empty()) << "the web ranking page is the desktop's";
    }
}
