#pragma once
// The pieces of a client that the battle screen and its parts reach, for fixtures built on
// TestClient's core services.
#include "support/TestClient.hpp"

#include "battle/McGame.hpp"
#include "battle/McGameLink.hpp"
#include "battle/McGameSettings.hpp"
#include "battle/McMorale.hpp"
#include "battle/McVoices.hpp"
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/McInfo.hpp"
#include "core/McToast.hpp"
#include "mobile/MobileGameServices.hpp"
#include "mobile/sim/SimDevice.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameResult.hpp"
#include "online/McSS.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "tutorial/McTutorial.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace kvtest {

// How often the game asked the phone's game service to unlock the achievement of `key`.
inline size_t unlockCalls(const Main& m, const std::string& key) {
    if (!m.device) return 0;
    const auto& u = m.device->games.unlockRequests;
    return static_cast<size_t>(std::count(u.begin(), u.end(), std::string(MobileGameServices::achievementId(key))));
}

// Settings of a client that speaks the player's language.
inline ClientSetup clientSetupFor(const std::string& platform, bool manualPictures, unsigned lng) {
    ClientSetup c;
    c.platform = platform;
    c.manualPictures = manualPictures;
    c.osLanguage = lng == 1 ? "pl" : "en";
    return c;
}

// After startWithCoreServices: the language, the seeded randomness, the constants, the loaded
// catalogue, the game services and the duel engine.
inline Main& addGameServices(TestClient& c, unsigned lng, uint64_t seed) {
    Main& m = *c.main;
    m.so->setLng(lng);
    m.jux = std::make_shared<Jux>(c.clock, seed);
    m.constants = std::make_shared<CONST>(&c.config, *m.jux);
    m.appXML = std::make_shared<AppXML>(m);
    m.megaphoneTexts = std::make_shared<MegaphoneTexts>(m.env.files);
    c.advance(0.01);
    if (m.device) m.device->games.setSignedIn(true);  // a player the phone remembers
    m.gs = std::make_shared<MobileGameServices>(m);
    m.gameConnect = std::make_shared<GameConnect>(m);
    return m;
}

// The tutorial (hidden) and the toasts.
inline void addTutorialAndToast(Main& m) {
    m.tutorial_mc = std::make_shared<McTutorial>(m);
    m.tutorial_mc->setVisible(false);
    m.toast_mc = std::make_shared<McToast>(m);
}

// The battle screen, and the result screen that shows its duel's counters.
inline McGame& addBattleScreen(Main& m) {
    m.game_mc = std::make_shared<McGame>(m);
    m.battle = std::make_shared<McGameLink>(*m.game_mc);
    m.addChild(m.game_mc);
    m.gr_mc = std::make_shared<McGameResult>(m);
    return *m.game_mc;
}

// The voice picker and the in-battle settings overlay, built and stacked as the start-up does.
inline void addBattleOverlays(Main& m) {
    m.gameSettings_mc = std::make_shared<McGameSettings>(m);
    m.addChild(m.gameSettings_mc);
    m.voices_mc = std::make_shared<McVoices>(m);
    m.addChild(m.voices_mc);
}

// The battle screen shown with both morale counters at a start value.
// A started client with what an online player needs between the screens: game services, the
// battle (hidden), the match setup and result screens, and the server layer.
inline Main& startOnlinePlayer(TestClient& client) {
    Main& m = client.startWithCoreServices();
    addGameServices(client, 2, 7);
    addTutorialAndToast(m);
    m.info_mc = std::make_shared<McInfo>(m);
    addBattleScreen(m);
    m.game_mc->setVisible(false);
    m.ss_mc = std::make_shared<McSS>(m);
    m.addChild(m.ss_mc);
    m.addChild(m.gr_mc);
    m.sd = std::make_shared<ServerData>(m);
    m.sf = std::make_shared<ServerFunctions>(m);
    m.postCreditsToServer();
    return m;
}

inline void showBattleScreen(Main& m, unsigned morale = 66) {
    m.game_mc->setVisible(true);
    m.game_mc->morale_mc->reset(m, morale);
    m.game_mc->moraleEnemy_mc->reset(m, morale, true);
}

// A piece standing on field i of the battle screen, as a put leaves it.
inline std::shared_ptr<McMini> putPiece(Main& m, const std::string& id, unsigned i, bool enemy = false,
                                        unsigned aCount = 0) {
    McGame& game = *m.game_mc;
    auto p = std::make_shared<McMini>(m, id, enemy ? McMini::kModeEnemy : McMini::kModeOwn, aCount);
    McField& f = *game.fields_array.at(i);
    p->setPosition(f.x(), f.y());
    f.place(McField::Slot::Piece, p);
    game.addChild(p);
    return p;
}

}  // namespace kvtest
