#pragma once
// A client with the battle screen and its widgets, on the virtual clock: the core services, the
// catalogue, the duel engine's stand-in, vibration, analytics and toasts.
#include "support/TestClient.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McDisable.hpp"
#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPercent.hpp"
#include "battle/McPile.hpp"
#include "battle/McPoints.hpp"
#include "battle/McTime.hpp"
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/McToast.hpp"
#include "core/Sounds.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/MobileGameServices.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameResult.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "tutorial/McTutorial.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class WidgetClient {
public:
    explicit WidgetClient(unsigned lng = 2) : client(makeSetup(lng)) {
        Main& m = client.startWithCoreServices();
        m.so->setLng(lng);
        m.jux = std::make_shared<Jux>(client.clock, 99);
        m.constants = std::make_shared<CONST>(&client.config, *m.jux);
        m.appXML = std::make_shared<AppXML>(m);
        client.advance(0.01);
        m.gs = std::make_shared<MobileGameServices>(m);
        m.gr_mc = std::make_shared<McGameResult>(m);
        m.gameConnect = std::make_shared<GameConnect>(m);
        m.bzzz = std::make_shared<Bzzz>(m);
        m.tutorial_mc = std::make_shared<McTutorial>(m);
        m.tutorial_mc->setVisible(false);
        m.toast_mc = std::make_shared<McToast>(m);
        m.game_mc = std::make_shared<McGame>(m);
        m.addChild(m.game_mc);
        m.game_mc->setVisible(true);
        m.game_mc->morale_mc->reset(m, 66);
        m.game_mc->moraleEnemy_mc->reset(m, 66, true);
    }

    Main& main() { return *client.main; }
    McGame& game() { return *client.main->game_mc; }
    McTime& timer() { return *game().time_mc; }
    McBtnFinish& finish() { return *game().finish_mc; }
    GameConnect& gc() { return *client.main->gameConnect; }

    void advance(double s) { client.clock.advance(s); }
    // Frame by frame, as the app loop runs: the timer checks its bar on every frame.
    void frames(double s) { client.clock.advanceFrames(s); }

    // The own turn with the battle under way: the button shown, the timer running, the button on.
    // By default the last run had an action, so the bar runs at speed 1.
    void startOwnTurn(bool afterAction = true) {
        if (afterAction) timer().setIsAnyAction(true);
        game().startTimeOut = true;
        gc().myTurn = true;
        if (!finish().visible()) finish().show();
        timer().show();
        timer().resume(0.0);
        advance(0.01);
    }

    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const auto& a : client.main->gameConnect->sentActions) out.push_back(a.substr(a.find('=') + 1));
        return out;
    }
    size_t sentCount(const std::string& text) const {
        auto s = sent();
        return static_cast<size_t>(std::count(s.begin(), s.end(), text));
    }
    size_t events(const std::string& e) const {
        const auto& v = client.main->ga->events;
        return static_cast<size_t>(std::count(v.begin(), v.end(), e));
    }
    int plays(const std::string& effect) const {
        return client.plays(Sounds::builtinPath(*Sounds::effectSymbol(effect)));
    }
    const std::vector<double>& vibrations() const { return client.main->bzzz->vibrationsMs; }

    std::shared_ptr<McMini> put(const std::string& id, unsigned i, bool enemy = false) {
        auto p = std::make_shared<McMini>(main(), id, enemy ? McMini::kModeEnemy : McMini::kModeOwn, 0);
        McField& f = *game().fields_array.at(i);
        p->setPosition(f.x(), f.y());
        p->field_mc = &f;
        f.mini_mc = p;
        game().addChild(p);
        return p;
    }

    TestClient client;

private:
    static ClientSetup makeSetup(unsigned lng) {
        ClientSetup c;
        c.platform = "AND 14";  // a phone, so vibrations are recorded
        c.manualPictures = true;
        c.osLanguage = lng == 1 ? "pl" : "en";
        return c;
    }
};

}  // namespace kvtest
