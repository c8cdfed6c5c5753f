#pragma once
// A client with the online layer over the HTTP stand-in: the store, the ciphers, the catalogue, the
// duel engine, the bootstrap and the request channel, the battle screen, the match setup screen,
// the result screen, the dialog and the toast. The test settles every request by hand.
#include "support/BattleServices.hpp"

#include "core/CryptoCode.hpp"
#include "core/McInfo.hpp"
#include "core/SO.hpp"
#include "online/McSS.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/TestHttpClient.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace kvtest {

inline ClientSetup onlineSetup(const std::string& platform = "WIN 10") {
    ClientSetup c;
    c.platform = platform;
    c.manualPictures = true;
    c.answerBootstrap = false;
    return c;
}

class OnlineClient {
public:
    static constexpr const char* kBase = "http://127.0.0.1:9/kv/";

    explicit OnlineClient(const std::string& platform = "WIN 10", bool bootstrapped = true)
        : client(onlineSetup(platform)) {
        startOnlinePlayer(client);
        if (bootstrapped) bootstrap();
    }

    Main& main() { return *client.main; }
    ServerFunctions& sf() { return *client.main->sf; }
    ServerData& sd() { return *client.main->sd; }
    GameConnect& gc() { return *client.main->gameConnect; }
    McGame& game() { return *client.main->game_mc; }
    McSS& ss() { return *client.main->ss_mc; }
    SO& so() { return *client.main->so; }
    rt::TestHttpClient& http() { return client.http; }
    void advance(double s) { client.advance(s); }
    std::string enc(const std::string& plain) { return client.main->ccNew->encrypt(plain); }

    // Answers the bootstrap with the base address and the given delays and notice.
    void bootstrap(const std::string& rest = "5#5#5#65#2||ok") {
        auto i = http().last("serverData");
        if (i) http().complete(*i, enc(std::string(kBase) + "||" + rest));
    }

    // The latest request of a script (which must exist).
    rt::TestHttpClient::Request& last(const std::string& script) {
        auto i = http().last(script);
        if (!i) throw std::runtime_error("no request " + script);
        return http().requests()[*i];
    }
    size_t count(const std::string& script) { return http().count(script); }

    // Completes request i with the JSON object, its token and controlNr filled in from the request.
    bool answer(size_t i, nlohmann::json body) {
        auto& r = http().requests().at(i);
        if (!body.contains("token")) body["token"] = r.script();
        if (!body.contains("controlNr")) body["controlNr"] = std::stoll(r.get("controlNr"));
        return http().complete(i, body.dump());
    }
    // The same for the latest request of a script.
    bool answer(const std::string& script, nlohmann::json body = nlohmann::json::object()) {
        auto i = http().last(script);
        if (!i) return false;
        return answer(*i, std::move(body));
    }

    // A duel in progress as the pairing leaves it: battle visible, the id set, polls running.
    void toDuel(bool myTurn = true, unsigned gameId = 41) {
        gc().searchGame();
        advance(1.0);
        answer("createConnection", {{"status", myTurn ? "hReady" : "gReady"},
                                    {"gameId", gameId},
                                    {"myTurn", myTurn ? "true" : "false"}});
        advance(5.0);  // the next tick starts the duel
        advance(4.7);  // the battle shows, the first poll and the replay loop run
    }

    // From now on every poll of the opponent's actions is answered at once, with no actions.
    void answerPollsQuietly() {
        http().setResponder(
            [](const rt::TestHttpClient::Request& r) -> std::optional<rt::TestHttpClient::Answer> {
                if (r.script() != "checkActions") return std::nullopt;
                return rt::TestHttpClient::Answer{
                    200, nlohmann::json{{"token", "checkActions"}, {"controlNr", std::stoll(r.get("controlNr"))},
                                        {"firstEnemyActionNr", 0}}
                             .dump()};
            },
            &client.sched);
    }
    // The dialog key shown, or "".
    std::string dialog() { return client.main->info_mc->visible() ? client.main->info_mc->info : std::string(); }

    TestClient client;
};

}  // namespace kvtest
