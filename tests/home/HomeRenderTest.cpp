// The home screens render headless in both languages; with KV_SCREENSHOT_DIR set the pictures are
// kept there for a person to look at.
#include "support/TestClient.hpp"

#include "core/McBtn.hpp"
#include "home/McDeckEdit.hpp"
#include "home/McDecks.hpp"
#include "home/McHome.hpp"
#include "home/McKeys.hpp"
#include "home/McSettings.hpp"
#include "home/McSzalik.hpp"
#include "home/McSzalikEdit.hpp"
#include "home/McAccount.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "support/Screenshots.hpp"

#include <gtest/gtest.h>

using kvtest::shotPath;
using kvtest::TestClient;

// Runs each test once per language. The client is held by pointer because the language has to be
// in its setup before it is built.
class HomeRender : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        TestClient::Setup s;
        s.osLanguage = GetParam();
        client = std::make_unique<TestClient>(s);
        client->startAtHome();
        // A fatal failure here keeps the test body from running, so no screen is used before the
        // start has reached its last step.
        ASSERT_EQ(client->main->initStep, 10u);
        client->advance(1.5);
    }
    // The test fails only when a picture cannot be saved; what it shows is not compared. The
    // language in the name, as in "decks-pl.png", keeps one run from overwriting the other.
    void shot(const std::string& name) {
        EXPECT_TRUE(client->stage.saveScreenshot(shotPath(client->dataDir, name + "-" + GetParam() + ".png")));
    }
    Main& main() { return *client->main; }
    std::unique_ptr<TestClient> client;
};

// All screens are visited in one run, so each back press has to return to the deck list before the
// next press can find its target.
TEST_P(HomeRender, DeckListEditorsKeyboardAndSettings) {
    main().home_mc->hide();
    main().decks_mc->show();
    client->advance(0.5);
    shot("decks");

    client->press(*main().decks_mc->mcEdit[0]);
    client->advance(1.0);
    ASSERT_TRUE(main().deckEdit_mc->visible());
    shot("deck-editor");
    // Index 6 is the tab of category 7.
    client->press(*main().deckEdit_mc->mcLevel[6]);
    client->advance(1.0);
    shot("deck-editor-special");
    main().deckEdit_mc->backPress();
    client->advance(0.2);

    client->press(*main().decks_mc->mcSzalik[1]);
    client->advance(0.5);
    ASSERT_TRUE(main().avatarEdit_mc->visible());
    shot("scarf-editor");
    McKeys& keys = *main().keys_mc;
    client->press(*main().avatarEdit_mc->mcNameEdit);
    client->advance(0.5);
    ASSERT_TRUE(keys.isOpen());
    shot("keyboard-shifted");
    // The keyboard opens shifted, and typing one letter ends that, which gives the plain picture.
    client->press(*keys.key("A"));
    client->advance(0.1);
    shot("keyboard-plain");
    client->press(*keys.key("Alt2"));
    client->advance(0.1);
    shot("keyboard-polish");
    client->press(*keys.key("Alt1"));
    client->advance(0.1);
    shot("keyboard-symbols");
    client->press(*keys.key("Alt3"));
    client->advance(0.1);
    shot("keyboard-symbols2");
    main().avatarEdit_mc->backPress();
    client->advance(0.2);
    main().decks_mc->backPress();
    client->advance(0.5);
}

TEST_P(HomeRender, HomeMenuAndPanels) {
    McHome& home = *main().home_mc;
    shot("home");
    // Presses a fixed point on the screen, so this line has to follow if the menu moves.
    client->pressAt(30, 990);
    client->advance(0.6);
    shot("home-menu");
    // The flags are set by hand before the account panel opens, and setData() then fills in fixed
    // numbers, so the picture does not hang on a server's answer.
    main().sd->isLoad = true;
    main().sf->isCheckedID = true;
    main().sf->isCheckedID = true;
    client->press(*home.mcBtnAccount);
    client->advance(0.4);
    home.account_mc->setData("", "", 12, 7, 2);
    client->advance(0.1);
    shot("account");
    home.backPress();
    client->advance(0.3);
    client->press(*home.mcBtnAbout);
    client->advance(0.5);
    shot("about");
    home.backPress();
    client->advance(0.3);
    client->press(*home.mcBtnSettings);
    client->advance(0.5);
    shot("settings");
    home.backPress();
    client->advance(0.3);
    client->press(*home.lng_mc);
    client->advance(0.5);
    shot("language");
}

// A language added here runs both tests again and gives its own set of pictures.
INSTANTIATE_TEST_SUITE_P(Languages, HomeRender, ::testing::Values("pl", "en"));
