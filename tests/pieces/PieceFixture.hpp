#pragma once
// A client with what the pieces and cards reach: the core services, the catalogue, the battle
// screen with its board, the result counters, the tutorial flag, toasts, the description popup.
#include "support/BattleServices.hpp"

#include "battle/McPoints.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McDesc.hpp"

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
    explicit PieceClient(PieceSetup s = {}) : client(clientSetupFor(s.platform, s.manualPictures, s.lng)) {
        client.startWithCoreServices();
        Main& m = addGameServices(client, s.lng, 99);
        addTutorialAndToast(m);
        addBattleScreen(m);
        showBattleScreen(m);
        m.desc_mc = std::make_shared<McDesc>(m);
        m.addChild(m.desc_mc);
    }

    Main& main() { return *client.main; }
    McGame& game() { return *client.main->game_mc; }
    McField& field(unsigned i) { return *game().fields_array.at(i); }
    rt::TestPictureLoader& pictures() { return client.testPictures; }

    // A piece standing on field i, as a put leaves it.
    std::shared_ptr<McMini> put(const std::string& id, unsigned i, bool enemy = false, unsigned aCount = 0) {
        return putPiece(main(), id, i, enemy, aCount);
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
        return unlockCalls(*client.main, key);
    }

    TestClient client;
};

}  // namespace kvtest
