#pragma once
// A battle screen shown with both morales at 66 and pieces placed on it by hand, on a phone variant
// (achievements are recorded there). The device is the acting one in its own turn, the replaying
// one in the opponent's. Draws from the game's random source are counted, or scripted.
#include "BattleFixture.hpp"

#include "core/Jux.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/MobileGameServices.hpp"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class BoardClient {
public:
    explicit BoardClient(bool myTurn = true, unsigned lng = 2)
        : b(BattleSetup{.lng = lng, .myTurn = myTurn, .platform = "AND 14"}) {
        showBattleScreen(main());
        main().bzzz = std::make_shared<Bzzz>(main());
        main().jux->setRandomSource([this] {
            ++draws;
            if (script.empty()) {  // spread values: a shuffle rejects a constant one for ever
                spread_ = spread_ * 1664525u + 1013904223u;
                return (spread_ >> 8) / 16777216.0;
            }
            const double v = script.front();
            script.pop_front();
            return v;
        });
    }

    Main& main() { return b.main(); }
    McGame& game() { return b.game(); }
    McField& field(unsigned i) { return *game().fields_array.at(i); }
    McMini* at(unsigned i) { return field(i).mini_mc.get(); }

    std::shared_ptr<McMini> put(const std::string& id, unsigned i, bool enemy = false, unsigned aCount = 0) {
        return putPiece(main(), id, i, enemy, aCount);
    }
    // A trap (z7) or a dung piece (z8) lying on a field.
    std::shared_ptr<McMini> slot(const std::string& id, unsigned i, bool enemy = false) {
        auto p = std::make_shared<McMini>(main(), id, enemy ? McMini::kModeEnemy : McMini::kModeOwn);
        McField& f = field(i);
        p->setPosition(f.x(), f.y());
        p->field_mc = &f;
        (id == "z7" ? f.trap_mc : f.shit_mc) = p;
        game().addChild(p);
        return p;
    }

    std::vector<std::string> sent() const { return b.sent(); }
    std::vector<std::string> sentWith(const std::string& prefix) const { return b.sentWith(prefix); }
    size_t unlocks(const std::string& key) {
        const auto& u = main().gs->unlocked;
        return static_cast<size_t>(std::count(u.begin(), u.end(), key));
    }
    void advance(double s) { b.advance(s); }

    BattleClient b;
    unsigned draws = 0;          // numbers drawn from the game's random source
    std::deque<double> script;   // the next draws, then a fixed spread sequence

private:
    uint32_t spread_ = 7;
};

}  // namespace kvtest
