#pragma once
// A client with what the pieces and cards reach: the core services, the catalogue, the battle
// screen with its board, the result counters, the tutorial flag, toasts, the description popup.
#include "support/TestClient.hpp"

#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPoints.hpp"
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/McToast.hpp"
#include "mobile/MobileGameServices.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameResult.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McDesc.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "tutorial/McTutorial.hpp"

#include <algorithm>
#include <memory>
#include <string>

namespace kvtest {

struct PieceSetup {
    std::string platform = "AND 14";  // achievements are recorded on the phones
    unsigned lng = 2;
    bool manualPictures = true;       // portraits and card pictures settled by the test
};

class PieceClient {
public:
    explicit PieceClient(PieceSetup s = {}) : client(makeSetup(s)) {
        Main& m = client.startWithCoreServices();
        m.so->setLng(s.lng);
        m.jux = std::make_shared<Jux>(client.clock, 99);
        m.constants = std::make_shared<CONST>(&client.config, *m.jux);
        m.appXML = std::make_shared<AppXML>(m);
        client.advance(0.01);
        m.gs = std::make_shared<MobileGameServices>(m);
        m.gr_mc = std::make_shared<McGameResult>(m);
        m.gameConnect = std::make_shared<GameConnect>(m);
        m.tutorial_mc = std::make_shared<McTutorial>(m);
        m.tutorial_mc->setVisible(false);
        m.toast_mc = std::make_shared<McToast>(m);
        m.game_mc = std::make_shared<McGame>(m);
        m.addChild(m.game_mc);
        m.game_mc->setVisible(true);
        m.game_mc->morale_mc->reset(m, 66);
        m.game_mc->moraleEnemy_mc->reset(m, 66, true);
        m.desc_mc = std::make_shared<McDesc>(m);
        m.addChild(m.desc_mc);
    }

    Main& main() { return *client.main; }
    McGame& game() { return *client.main->game_mc; }
    McField& field(unsigned i) { return *game().fields_array.at(i); }
    rt::TestPictureLoader& pictures() { return client.testPictures; }

    // A piece standing on field i, as a put leaves it.
    std::shared_ptr<McMini> put(const std::string& id, unsigned i, bool enemy = false, unsigned aCount = 0) {
        auto p = std::make_shared<McMini>(main(), id, enemy ? McMini::kModeEnemy : McMini::kModeOwn, aCount);
        McField& f = field(i);
        p->setPosition(f.x(), f.y());
        p->field_mc = &f;
        f.mini_mc = p;
        game().addChild(p);
        return p;
    }

    // Settles every pending picture request of a path (the newest loader answers first).
    bool complete(const std::string& path) { return pictures().complete(path); }
    size_t requestsOf(const std::string& path) const {
        const auto& r = client.testPictures.requests();
        return static_cast<size_t>(std::count_if(r.begin(), r.end(), [&](const auto& q) { return q.path == path; }));
    }
    // How often a sound file was asked for.
    size_t soundLoadsOf(const std::string& path) const {
        const auto& e = client.sound.events();
        return static_cast<size_t>(
            std::count_if(e.begin(), e.end(), [&](const auto& q) { return q.what == "load" && q.path == path; }));
    }
    size_t unlocks(const std::string& key) const {
        const auto& u = client.main->gs->unlocked;
        return static_cast<size_t>(std::count(u.begin(), u.end(), key));
    }

    TestClient client;

private:
    static ClientSetup makeSetup(const PieceSetup& s) {
        ClientSetup c;
        c.platform = s.platform;
        c.manualPictures = s.manualPictures;
        c.osLanguage = s.lng == 1 ? "pl" : "en";
        return c;
    }
};

}  // namespace kvtest
