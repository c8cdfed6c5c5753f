#pragma once
// A battle screen with a board to act on: pieces put straight onto fields, card tokens with their
// hand cards, drops with a chosen target, the game's random numbers scripted or counted, and the
// turn actions the drop sent.
#include "pieces/PieceFixture.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McDisable.hpp"
#include "battle/McPoints.hpp"
#include "battle/McTime.hpp"
#include "core/Jux.hpp"
#include "pieces/McCard.hpp"

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kvtest {

class Board : public PieceClient {
public:
    explicit Board(bool turn = true, PieceSetup s = {}) : PieceClient(s) {
        gc().myTurn = turn;
        game().points_mc->points = 16;
        // Every draw of the game's random source goes through here: scripted values first, then a
        // fixed stream; each is counted.
        main().jux->setRandomSource([this] {
            ++draws;
            if (!script.empty()) {
                const double v = script.front();
                script.pop_front();
                return v;
            }
            return std::uniform_real_distribution<double>(0, 1)(rng);
        });
    }

    GameConnect& gc() { return *main().gameConnect; }
    McDisable& blocker() { return *game().mcDisable; }
    std::vector<std::string> sent() const { return client.main->gameConnect->sentTexts(); }

    // A hand card of the own deck and the token that plays it, picked up as the hand does.
    std::shared_ptr<McMini> token(const std::string& id) {
        auto& x = *main().appXML;
        auto card = std::make_shared<McCard>(id, static_cast<int>(x.getCardAttack(id)),
                                             static_cast<int>(x.getCardHealth(id)),
                                             static_cast<int>(x.getCardPoints(id)), x.getCardDesc(id));
        card->startX = 300;
        card->startY = 900;
        game().cards_array.push_back(card);
        auto t = std::make_shared<McMini>(main(), id, McMini::kModeOwn);
        t->setPosition(384, 700);
        game().addChild(t);
        t->cardToUnload_mc = card;
        t->isDraging = true;
        return t;
    }
    // The opponent's token as the replay shows it.
    std::shared_ptr<McMini> enemyToken(const std::string& id) {
        auto t = std::make_shared<McMini>(main(), id, McMini::kModeEnemy);
        t->setPosition(384, 0);
        game().addChild(t);
        t->isDraging = true;
        return t;
    }

    // Releases a dragged piece or token over field `target` as the target rules left it.
    void drop(McMini& p, unsigned target, const std::string& kind) {
        p.isDraging = true;
        p.setActionField(&field(target), kind);
        p.dragStop();
    }

    void advance(double s) { client.advance(s); }
    McMini* on(unsigned i) { return field(i).mini_mc.get(); }

    std::deque<double> script;
    unsigned draws = 0;
    std::mt19937 rng{7};
};

}  // namespace kvtest
