#pragma once
// A whole client at its home screen on a virtual clock, with the match setup screen open on its game
// choice; every server request but the bootstrap stays open until the test answers it.
#include "support/TestClient.hpp"

#include "core/CONST.hpp"
#include "core/McBg.hpp"
#include "core/McBtn.hpp"
#include "core/McTitle.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "home/McHome.hpp"
#include "online/GameConnect.hpp"
#include "online/McMans.hpp"
#include "online/McSS.hpp"
#include "online/ServerFunctions.hpp"
#include "tutorial/McTips.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace kvtest {

inline ClientSetup setupClient(const std::string& lang = "pl", const std::string& platform = "WIN 10") {
    ClientSetup s;
    s.osLanguage = lang;
    s.platform = platform;
    return s;
}

class SetupScreen {
public:
    explicit SetupScreen(ClientSetup s = setupClient(), rt::VirtualClock* clock = nullptr)
        : client(std::make_unique<TestClient>(std::move(s), clock)) {
        client->startAtHome();
        client->advance(1.5);  // the buttons have their labels
        main().bg_mc->loadPicture();  // as the home menu's opening does
        main().home_mc->hide();
        ss().show("choose");
        client->advance(0.1);
    }

    Main& main() { return *client->main; }
    McSS& ss() { return *client->main->ss_mc; }
    GameConnect& gc() { return *client->main->gameConnect; }
    SO& so() { return *client->main->so; }
    rt::TestHttpClient& http() { return client->http; }
    void advance(double s) { client->advance(s); }

    // A press (pointer down and up) at the centre of a node, through the stage.
    void press(rt::DisplayObject& node) { client->press(node); }
    // The digit keys, Clear and Go! of the keypad, by their key texts ("1", "C", "G").
    void keys(const std::string& seq) {
        auto& g = *ss().guest_mc;
        for (char k : seq) {
            if (k == 'C') press(*g.mcBtnClear);
            else if (k == 'G') press(*g.mcBtnPlay);
            else press(*g.mcBtn[static_cast<size_t>(k - '0')]);
        }
    }

    size_t count(const std::string& script) { return http().count(script); }
    std::string lastField(const std::string& script, const std::string& field) {
        auto i = http().last(script);
        return i ? http().requests()[*i].get(field) : std::string("<none>");
    }
    // Completes the latest request of a script, while it is open, with a JSON body (token and
    // controlNr filled in); false when there is none or it has been settled.
    bool answer(const std::string& script, nlohmann::json body = nlohmann::json::object()) {
        auto i = http().last(script);
        if (!i || !http().requests()[*i].open) return false;
        auto& r = http().requests()[*i];
        if (!body.contains("token")) body["token"] = script;
        if (!body.contains("controlNr")) body["controlNr"] = std::stoll(r.get("controlNr"));
        return http().complete(*i, body.dump());
    }
    bool latestOpen(const std::string& script) {
        auto i = http().last(script);
        return i && http().requests()[*i].open;
    }

    // Runs the clock until a request of the script is open (at most 10 s), then answers it.
    bool answerNext(const std::string& script, nlohmann::json body = nlohmann::json::object()) {
        client->runUntil([&] { return latestOpen(script); }, 10.0, 0.01);
        return answer(script, std::move(body));
    }

    std::string toast() { return main().toast_mc->label_txt->text(); }
    std::string title(const McTitle& t) { return t.t_txt->text(); }
    std::string subtitle(const McTitle& t) { return t.st_txt->visible() ? t.st_txt->text() : std::string("<hidden>"); }

    std::unique_ptr<TestClient> client;
};

}  // namespace kvtest
