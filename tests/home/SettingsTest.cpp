/*
 * Checks the settings panel at home, on the desktop and in battle: what a row stores, what it
 * plays and when the notification type is sent. A row is a pair of halves in mcOn and mcOff.
 * setOption() counts rows from 1 and the arrays count from 0, so vibration is row 4 in one and
 * index 3 in the other. Whether home_mc or game_mc is visible decides if samples and music start
 * and if giving up is offered, so tests swap the two before they act.
 */
#include "mobile/sim/SimDevice.hpp"
#include "HomeFixture.hpp"

#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "core/McBtn.hpp"
#include "core/Sounds.hpp"
#include "home/McHome.hpp"
#include "home/McOnOff.hpp"
#include "home/McSettings.hpp"
#include "mobile/Bzzz.hpp"
#include "online/GameConnect.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/Stage.hpp"

using kvtest::ClientSetup;
using kvtest::HomeFixture;

namespace {

ClientSetup phone() {
    ClientSetup s;
    s.platform = "AND 10";
    return s;
}

class Settings : public HomeFixture {
protected:
    explicit Settings(ClientSetup s = phone()) : HomeFixture(std::move(s)) {}
    McSettings& panel() { return *main().home_mc->settings_mc; }
    // Plays of the backend whose path starts with the prefix, since the last call.
    int playsSince(const std::string& prefix) {
        // Counts from seen_ and then moves it past all new events, matching or not, so plays with
        // another prefix are lost to the next call. An empty prefix matches every path, which
        // makes playsSince("") a way to discard earlier plays.
        int n = 0;
        const auto& ev = client.sound.events();
        for (size_t i = seen_; i < ev.size(); ++i)
            if (ev[i].what == "play" && ev[i].path.rfind(prefix, 0) == 0) ++n;
        seen_ = ev.size();
        return n;
    }
    void pressHalf(McOnOff& h) {
        client.press(h);
        // Lets the fade finish, so that the text alphas can be compared with their final values.
        client.advance(0.4);
    }
    size_t seen_ = 0;
};

class DesktopSettings : public Settings {
protected:
    DesktopSettings() : Settings(ClientSetup{}) {}
};

}  // namespace

TEST_F(Settings, HalvesStoreAndSwap) {
    panel().show();
    McSettings& p = panel();
    // The steps below need sound to start switched on; otherwise the press on mcOn[1] would be a
    // real change.
    ASSERT_TRUE(so().isSound());
    EXPECT_TRUE(p.mcOn[1]->isActive());
    EXPECT_FALSE(p.mcOff[1]->isActive());
    // the active half does nothing
    playsSince("");
    pressHalf(*p.mcOn[1]);
    EXPECT_TRUE(so().isSound());
    EXPECT_EQ(playsSince(""), 0);
    // the inactive one stores, swaps and fades the other
    pressHalf(*p.mcOff[1]);
    EXPECT_FALSE(so().isSound());
    EXPECT_TRUE(p.mcOff[1]->isActive());
    EXPECT_FALSE(p.mcOn[1]->isActive());
    EXPECT_DOUBLE_EQ(p.mcOn[1]->on_txt->alpha(), McOnOff::kInactiveAlpha);
    EXPECT_DOUBLE_EQ(p.mcOff[1]->off_txt->alpha(), 1.0);
    // a change shows in a panel opened later
    p.hide();
    p.show();
    EXPECT_TRUE(p.mcOff[1]->isActive());
}

TEST_F(Settings, SamplesAtHomeAndInBattle) {
    struct Case {
        unsigned row;
        const char* sample;  // path prefix of the sample played when switched on at home
    } cases[] = {{2, "sfx/builtin/aLuck"}, {3, "sfx/"}, {5, "sfx/megaphone/"}};
    for (bool inBattle : {false, true}) {
        main().home_mc->setVisible(!inBattle);
        main().game_mc->setVisible(inBattle);
        for (const auto& c : cases) {
            // Switched off first, so that the later call is a change to on. The pause and the
            // empty-prefix call then drop plays left over from this step and from earlier rows.
            panel().setOption(c.row, false);
            client.advance(0.5);
            playsSince("");
            panel().setOption(c.row, true);
            client.advance(0.5);
            // Compares two truth values: a matching sample must play at home and none may play in
            // battle.
            EXPECT_EQ(playsSince(c.sample) > 0, !inBattle) << "row " << c.row << (inBattle ? " in battle" : " at home");
        }
        // vibration on any screen
        const size_t before = main().device->vibrator.durationsMs.size();
        // Not switched off first: on the second pass vibration is already on, and the call must
        // still buzz once. The size check also keeps back() from reading an empty list.
        panel().setOption(4, true);
        ASSERT_EQ(main().device->vibrator.durationsMs.size(), before + 1);
        EXPECT_DOUBLE_EQ(main().device->vibrator.durationsMs.back(), 400);
    }
    main().game_mc->setVisible(false);
    main().home_mc->setVisible(true);
}

TEST_F(Settings, MusicOffStopsOnAnyScreenOnStartsOnlyAtHome) {
    panel().setOption(1, true);
    client.advance(0.1);
    EXPECT_TRUE(client.sound.isPlaying(main().sounds->musicChannel()));
    main().home_mc->setVisible(false);
    main().game_mc->setVisible(true);
    panel().setOption(1, false);
    EXPECT_FALSE(client.sound.isPlaying(main().sounds->musicChannel()));
    EXPECT_FALSE(so().isMusic());
    playsSince("");
    // In battle the choice is stored but nothing starts, so isMusic() is true while the channel
    // stays silent.
    panel().setOption(1, true);
    client.advance(0.5);
    EXPECT_TRUE(so().isMusic());
    EXPECT_FALSE(client.sound.isPlaying(main().sounds->musicChannel()));
    main().game_mc->setVisible(false);
}

TEST_F(Settings, NotificationTypeCyclesAndSendsOnce) {
    panel().show();
    const unsigned start = so().notifyType();
    // Nine presses go once round the nine types and end at the start. Each press restarts the
    // wait: the last one plus 0.5 + 4.4 = 4.9 s sends nothing, although the first is much older,
    // and at 5.1 s a single request goes out.
    for (int i = 0; i < 9; ++i) {
        client.press(*panel().mcNotifyChange);
        client.advance(0.5);
    }
    EXPECT_EQ(so().notifyType(), start);
    panel().hide();  // closing does not cancel the send
    EXPECT_EQ(requests("sendNotifySetting"), 0u);
    client.advance(4.4);
    EXPECT_EQ(requests("sendNotifySetting"), 0u);
    client.advance(0.2);
    EXPECT_EQ(requests("sendNotifySetting"), 1u);
    client.advance(10);
    EXPECT_EQ(requests("sendNotifySetting"), 1u);
}

TEST_F(Settings, NotificationTexts) {
    panel().show();
    struct Case {
        unsigned type;
        const char* shown;
        std::string hours;
    } cases[] = {{1, "off_txt", ""}, {2, "on1_txt", ""}, {3, "on2_txt", "8-22"}, {9, "on2_txt", "18-23"}, {12, "", ""}};
    // Type 12 has to stay the last row, because the press after the loop needs a stored type
    // outside the scale.
    for (const auto& c : cases) {
        so().setNotifyType(c.type);
        panel().setNotifyType();
        for (const char* n : {"off_txt", "on1_txt", "on2_txt"})
            EXPECT_EQ(panel().mcNotify->child<rt::TextField>(n)->visible(), std::string(n) == c.shown) << c.type << n;
        if (!c.hours.empty()) EXPECT_EQ(panel().mcNotify->child<rt::TextField>("on2_txt")->text(), c.hours);
    }
    // a stored type outside the scale becomes 1 at the next press
    client.press(*panel().mcNotifyChange);
    EXPECT_EQ(so().notifyType(), 1u);
    EXPECT_FALSE(panel().mcNotifyLeague->visible());
    EXPECT_FALSE(panel().mcGiveUp->visible());
    EXPECT_TRUE(panel().info_txt->visible());
}

TEST_F(DesktopSettings, PhoneOnlyRowsAreFixed) {
    panel().show();
    McSettings& p = panel();
    // the notes stand beside the phone-only rows that show; row 7 never shows, nor its note
    EXPECT_TRUE(p.only[0]->visible());
    EXPECT_TRUE(p.only[1]->visible());
    EXPECT_FALSE(p.only[2]->visible());
    EXPECT_FALSE(p.mcOn[3]->visible());
    // The off half is active here whatever the store holds, and pressing it leaves the stored
    // value as it was.
    EXPECT_TRUE(p.mcOff[3]->isActive());
    const bool vibes = so().isVibes();
    client.press(*p.mcOff[3]);
    EXPECT_EQ(so().isVibes(), vibes);
    const unsigned type = so().notifyType();
    client.press(*p.mcNotify);
    // Longer than the send delay of about 5 s, so a send started by the press would be counted
    // below.
    client.advance(6);
    EXPECT_EQ(so().notifyType(), type);
    EXPECT_EQ(requests("sendNotifySetting"), 0u);
    EXPECT_TRUE(p.mcNotify->child<rt::TextField>("off_txt")->visible());
    EXPECT_DOUBLE_EQ(p.label_txt[3]->alpha(), 0.5);
}

TEST_F(Settings, GiveUpQuestionInBattle) {
    // a panel of its own in a stand-in parent, as the battle's settings hold it
    auto holder = std::make_shared<rt::Clip>();
    auto black = std::make_shared<rt::Shape>();
    black->graphics().beginFill(0, 0.8);
    // The panel resizes this shape and places itself by it, so it needs a real size: the height
    // goes from 760 to 280 for the question, and y 100 puts the panel at 90.
    black->graphics().drawRect(-300, 0, 600, 760);
    black->graphics().endFill();
    black->setPosition(384, 100);
    holder->addChild(black);
    main().addChild(holder);
    int closed = 0;
    auto panel = std::make_shared<McSettings>(main(), *black, [&] { ++closed; });
    holder->addChild(panel);
    main().home_mc->setVisible(false);
    // Must come before show(), since the give-up button is offered with the battle visible and
    // hidden at home.
    main().game_mc->setVisible(true);
    client.advance(1.1);  // the buttons take their labels
    panel->show();
    EXPECT_TRUE(panel->mcGiveUp->visible());
    EXPECT_FALSE(panel->info_txt->visible());
    EXPECT_EQ(panel->y(), black->y() - 10);
    client.press(*panel->mcGiveUp);
    EXPECT_FALSE(panel->mcYes->visible());
    client.advance(0.35);
    EXPECT_NEAR(black->height(), 280, 0.01);
    EXPECT_TRUE(panel->isQuestion());
    EXPECT_FALSE(panel->label_txt[0]->visible());
    client.press(*panel->mcNo);
    EXPECT_EQ(closed, 1);
    // the next show is the settings view again
    panel->show();
    EXPECT_FALSE(panel->isQuestion());
    EXPECT_TRUE(panel->label_txt[0]->visible());
    main().game_mc->setVisible(false);
}
