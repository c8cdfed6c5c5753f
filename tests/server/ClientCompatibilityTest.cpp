// The game's own online layer (bootstrap, identity, matchmaking, turn transport) against the
// server in process, two clients on one virtual clock.
#include "support/BattleServices.hpp"
#include "support/InProcessServer.hpp"

#include "core/McInfo.hpp"
#include "core/SO.hpp"
#include "online/GameConnect.hpp"
#include "online/McSS.hpp"
#include "online/ServerData.hpp"
#include "online/ServerFunctions.hpp"
#include "battle/McGame.hpp"
#include "battle/McMan.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::ClientSetup;
using kvtest::TestClient;

// Only the address of `http` is stored, so the transport has to outlive the client made from this
// setup.
ClientSetup setupWith(rt::HttpClient& http) {
    ClientSetup c;
    c.manualPictures = true;
    c.answerBootstrap = false;
    c.http = &http;
    return c;
}

// The online start runs in the constructor body, once `client` is fully built. `main()` and `gc()`
// hand out references into that client, valid as long as the Player lives.
struct Player {
    Player(rt::VirtualClock& clock, rt::HttpClient& http) : client(setupWith(http), &clock) {
        kvtest::startOnlinePlayer(client);
    }
    Main& main() { return *client.main; }
    GameConnect& gc() { return *client.main->gameConnect; }
    TestClient client;
};

class ClientAgainstServer : public ::testing::Test {
protected:
    ClientAgainstServer() {
        config.loadFile(KV_CONFIG_FILE);
    }
    // Steps virtual time by 0.05 s and pumps the server after each step, so no real waiting
    // happens: a limit of 5 s is about 100 steps. The condition is tested before the first step,
    // so one that already holds costs no time, and once more after the last. A condition that is
    // constantly false turns the call into a plain wait.
    template <class Cond>
    bool runUntil(Cond cond, double maxSeconds) {
        for (double t = 0; t <= maxSeconds; t += 0.05) {
            if (cond()) return true;
            clock.advance(0.05);
            server.pump();
        }
        return cond();
    }

    // The order of these members matters: the server takes the clock and the configuration, and
    // the players take both clock and server. Destruction runs the other way, so the clients go
    // while the server and clock they refer to still exist.
    rt::Config config;
    rt::VirtualClock clock{1'800'000'000'000};
    // Members are initialised before the constructor body runs, so this initialiser has to load
    // the configuration itself before it derives the server's cipher.
    kvtest::InProcessServer server{clock, [this] {
                                       config.loadFile(KV_CONFIG_FILE);
                                       return CryptoCode::fromConfig(config).server;
                                   }()};
    Player a{clock, server}, b{clock, server};
};

TEST_F(ClientAgainstServer, BootstrapIdentityPairingAndOneActionEachWay) {
    ASSERT_TRUE(runUntil([&] { return a.main().sd->isLoad && b.main().sd->isLoad; }, 5));
    EXPECT_EQ(a.main().sd->serverURL, "http://127.0.0.1:8787/");
    a.main().sf->getCheckSID();
    b.main().sf->getCheckSID();
    ASSERT_TRUE(runUntil([&] { return a.main().sf->isCheckedID && b.main().sf->isCheckedID; }, 5));
    EXPECT_EQ(a.main().so->sId().size(), 6u);
    EXPECT_NE(a.main().so->sId(), b.main().so->sId());

    // `a` searches two virtual seconds ahead, so its search is already with the server when `b`
    // asks. The checks below still accept either role for either player and require only that the
    // roles differ.
    a.gc().searchGame();
    runUntil([] { return false; }, 2);
    b.gc().searchGame();
    auto ready = [](Player& p) { return p.gc().status() == "hReady" || p.gc().status() == "gReady"; };
    ASSERT_TRUE(runUntil([&] { return ready(a) && ready(b); }, 30)) << a.gc().status() << " " << b.gc().status();
    EXPECT_NE(a.gc().status(), b.gc().status());
    EXPECT_EQ(a.gc().gameId(), b.gc().gameId());
    EXPECT_GT(a.gc().gameId(), 0u);
    // Converted to bool so that the two are compared as truth values: exactly one side may hold
    // the first turn.
    EXPECT_NE(static_cast<bool>(a.gc().myTurn), static_cast<bool>(b.gc().myTurn));

    // both duels start within a tick; then one action each way arrives in number order
    runUntil([] { return false; }, 12);
    // The counters are read after the wait and used as baselines, so actions exchanged while the
    // duels opened do not count as the ones sent below.
    const unsigned aBefore = a.gc().actionNrEnemy, bBefore = b.gc().actionNrEnemy;
    a.gc().saveAction("V,3");
    b.gc().saveAction("V,4");
    ASSERT_TRUE(runUntil([&] { return a.gc().actionNrEnemy > aBefore && b.gc().actionNrEnemy > bBefore; }, 20));
    EXPECT_EQ(server.refused(), 0u);
}

// An opponent whose deck looks never reached the server comes without a name (never its code),
// and each client shows its own word for an unnamed player, in its player's language.
TEST_F(ClientAgainstServer, AnOpponentWithoutLooksIsShownUnnamedInEachLanguage) {
    a.main().so->setLng(1);  // Polish
    b.main().so->setLng(2);  // English
    ASSERT_TRUE(runUntil([&] { return a.main().sd->isLoad && b.main().sd->isLoad; }, 5));
    a.main().sf->getCheckSID();
    b.main().sf->getCheckSID();
    ASSERT_TRUE(runUntil([&] { return a.main().sf->isCheckedID && b.main().sf->isCheckedID; }, 5));
    runUntil([] { return false; }, 1);  // the looks are sent after the identity check...
    // Emptying the looks before the clients had sent them would let the later upload put them
    // back.
    server.store().write([&](kvserver::StoreSession& db) {  // ...and lost: the server holds none
        for (Player* p : {&a, &b}) {
            auto record = db.playerForUpdate(p->main().so->sId());
            // A missing record ends the lambda here, before it is dereferenced below.
            ASSERT_TRUE(record);
            for (auto& look : record->deck) look.clear();
            db.savePlayer(*record);
        }
    });

    a.gc().searchGame();
    runUntil([] { return false; }, 2);
    b.gc().searchGame();
    // Gives null until the badge exists, so the same helper serves as the wait's condition and as
    // the access afterwards.
    auto badge = [](Player& p) { return p.main().game_mc->man_mc.get(); };
    ASSERT_TRUE(runUntil([&] { return badge(a) && badge(b); }, 30)) << a.gc().status() << " " << b.gc().status();
    // The name arrives empty on both sides; the words checked next are therefore put in by each
    // client.
    EXPECT_EQ(a.main().game_mc->enemyName, "");
    EXPECT_EQ(b.main().game_mc->enemyName, "");
    EXPECT_EQ(badge(a)->name, "Niezarejestrowany");
    EXPECT_EQ(badge(b)->name, "Unregistered");
    EXPECT_EQ(badge(b)->toastText(), "Unregistered, " + std::to_string(badge(b)->level) + " experience level.");
}

} // namespace
