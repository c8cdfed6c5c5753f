#pragma once
// A client with what the result screen and the credit points panel reach: the online layer over the
// HTTP stand-in (bootstrapped), the battle screen, the background, adverts, rating, game services,
// the toast and the store. The test settles every request by hand; pictures come from the build's
// assets, or stay pending for the test to settle when asked.
#include "support/BattleServices.hpp"

#include "battle/McGame.hpp"
#include "core/CryptoCode.hpp"
#include "core/McBg.hpp"
#include "core/McBtn.hpp"
#include "core/McInfo.hpp"
#include "core/SO.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/MobileGameServices.hpp"
#include "mobile/RateBox.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameResult.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/TestHttpClient.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace kvtest {

struct ResultSetup {
    std::string platform = "WIN 10";
    unsigned lng = 2;
    bool realPictures = false;
    int screenWidth = 768, screenHeight = 1024;
    rt::SoundBackend* sound = nullptr;  // the recording stand-in unless given
};

class ResultClient {
public:
    static constexpr const char* kBase = "http://127.0.0.1:9/kv/";

    explicit ResultClient(const ResultSetup& rs = {}, rt::VirtualClock* clock = nullptr) : client(setupOf(rs), clock) {
        Main& m = client.startWithCoreServices();
        addGameServices(client, rs.lng, 7);
        addTutorialAndToast(m);
        m.info_mc = std::make_shared<McInfo>(m);
        m.bg_mc = std::make_shared<McBg>(m);
        m.addChild(m.bg_mc);
        addBattleScreen(m);
        showBattleScreen(m, 66);
        m.adMob = std::make_shared<AdsAdMob>(m);
        m.rb = std::make_shared<RateBox>(m);
        m.addChild(m.gr_mc);
        m.addChild(m.toast_mc);
        m.sd = std::make_shared<ServerData>(m);
        m.sf = std::make_shared<ServerFunctions>(m);
        m.postCreditsToServer();
        auto i = http().last("serverData");
        if (i) http().complete(*i, main().ccNew->encrypt(std::string(kBase) + "||5#5#5#65#2||ok"));
    }

    static ClientSetup setupOf(const ResultSetup& rs) {
        ClientSetup c;
        c.platform = rs.platform;
        c.manualPictures = !rs.realPictures;
        c.answerBootstrap = false;
        c.osLanguage = rs.lng == 1 ? "pl" : "en";
        c.screenWidth = rs.screenWidth;
        c.screenHeight = rs.screenHeight;
        c.sound = rs.sound;
        return c;
    }

    Main& main() { return *client.main; }
    // The layout metrics a window of the set-up's screen gives (the start-up's first step); without
    // this call the screen lays out as on a 9:16 screen with no room above the design.
    void useWindowMetrics() {
        const Main::Metrics mt = Main::screenMetrics(main().isWin, main().env.screenWidth, main().env.screenHeight);
        main().heightMod = mt.heightMod;
        main().yBottom = mt.yBottom;
        main().dif169 = mt.dif169;
    }
    McGameResult& gr() { return *client.main->gr_mc; }
    GameConnect& gc() { return *client.main->gameConnect; }
    ServerFunctions& sf() { return *client.main->sf; }
    McGame& game() { return *client.main->game_mc; }
    SO& so() { return *client.main->so; }
    rt::TestHttpClient& http() { return client.http; }
    void advance(double s) { client.advance(s); }
    void press(rt::DisplayObject& n) { client.press(n); }

    rt::TestHttpClient::Request& last(const std::string& script) {
        auto i = http().last(script);
        if (!i) throw std::runtime_error("no request " + script);
        return http().requests()[*i];
    }
    size_t count(const std::string& script) { return http().count(script); }
    // Completes the latest request of a script with the JSON object, token and controlNr filled in.
    bool answer(const std::string& script, nlohmann::json body = nlohmann::json::object()) {
        auto i = http().last(script);
        if (!i) return false;
        auto& r = http().requests().at(*i);
        if (!body.contains("token")) body["token"] = r.script();
        if (!body.contains("controlNr")) body["controlNr"] = std::stoll(r.get("controlNr"));
        return http().complete(*i, body.dump());
    }
    // How often a built-in effect played, by its symbol ("aNextLevel", "aWarning").
    int plays(const std::string& symbol) const { return client.plays("sfx/builtin/" + symbol + ".sfx"); }
    // The progress record as it stands: experience, wins, losses, draws.
    std::array<unsigned, 4> record() { return {so().exp(), so().win(), so().lose(), so().draw()}; }

    // Opens the result screen as the battle's end does, and runs it to its second step.
    void showResult(const std::string& result, unsigned moraleStart = 66, unsigned enemyRest = 0) {
        gr().show(result, moraleStart, enemyRest);
        advance(McGameResult::kStep2);
    }

    TestClient client;
};

}  // namespace kvtest
