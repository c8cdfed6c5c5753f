#pragma once
// A client with the battle screen and its widgets, on the virtual clock: the core services, the
// catalogue, the duel engine's stand-in, vibration, analytics and toasts.
#include "mobile/sim/SimDevice.hpp"
#include "support/BattleServices.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McDisable.hpp"
#include "battle/McPercent.hpp"
#include "battle/McPile.hpp"
#include "battle/McPoints.hpp"
#include "battle/McTime.hpp"
#include "core/Sounds.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/GoogleAnalytics.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class WidgetClient {
public:
    // a phone, so vibrations are recorded
    explicit WidgetClient(unsigned lng = 2) : client(clientSetupFor("AND 14", true, lng)) {
        client.startWithCoreServices();
        Main& m = addGameServices(client, lng, 99);
        m.bzzz = std::make_shared<Bzzz>(m);
        addTutorialAndToast(m);
        addBattleScreen(m);
        showBattleScreen(m);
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
        const auto& v = client.analytics;
        return static_cast<size_t>(std::count(v.begin(), v.end(), e));
    }
    int plays(const std::string& effect) const {
        return client.plays(Sounds::builtinPath(*Sounds::effectSymbol(effect)));
    }
    const std::vector<long>& vibrations() const { return client.main->device->vibrator.durationsMs; }

    std::shared_ptr<McMini> put(const std::string& id, unsigned i, bool enemy = false) {
        return putPiece(main(), id, i, enemy);
    }

    TestClient client;
};

}  // namespace kvtest
