// Fuzz target of the turn-action parser: any text from the other device is read without a fault; a
// text it takes writes back to a text that reads as the same action; the receiver's checks run
// against a board with pieces of both sides and a refused text leaves that board as it was.
#include "battle/TurnActionRows.hpp"
#include "duel/TurnActions.hpp"
#include "support/BattleServices.hpp"
#include "support/BoardSnapshot.hpp"

#include "battle/McReverse.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Receiver {
    Receiver() {
        kvtest::ClientSetup s = kvtest::clientSetupFor("WIN 10", true, 2);
        client = std::make_unique<kvtest::TestClient>(s);
        Main& m = client->startWithCoreServices();
        kvtest::addGameServices(*client, 2, 7);
        kvtest::addTutorialAndToast(m);
        kvtest::addBattleScreen(m);
        kvtest::showBattleScreen(m);
        McGame& g = *m.game_mc;
        g.proposeEnemyMorale = 66;
        m.gameConnect->isEnemyAC = true;
        kvtest::putPiece(m, "a1", 6, true);
        kvtest::putPiece(m, "c3", 9, true)->sIdWeapon = "w9";
        kvtest::putPiece(m, "b9", 1, true);
        kvtest::putPiece(m, "b2", 10, false)->sIdWeapon = "w1";
        kvtest::putPiece(m, "a4", 13, false);
    }
    McGame& game() { return *client->main->game_mc; }
    std::unique_ptr<kvtest::TestClient> client;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Receiver r;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto a = TurnActions::parse(text);
    if (a) {
        const std::string again = TurnActions::write(*a);
        if (TurnActions::parse(again) != a) std::abort();  // a taken action writes back to itself
        if (again.find_first_of("#=") != std::string::npos) std::abort();
        (void)TurnActionRows::check(r.game(), *a);
        return 0;
    }
    // A refused text changes nothing on the receiver.
    const std::string before = kvtest::gameState(r.game());
    if (TurnActionRows::replay(r.game(), text)) std::abort();
    if (kvtest::gameState(r.game()) != before) std::abort();
    return 0;
}
