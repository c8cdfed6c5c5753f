#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <memory>
#include <string>

// The result screen (its content comes with online play): shown after a battle, left by its back
// button or the back key for a full start of the home screen.
class McGameResult : public rt::Clip, public HasMain {
public:
    explicit McGameResult(Main& m);
    std::shared_ptr<rt::Clip> back_mc;
    unsigned points = 0, kill = 0, dead = 0, damage = 0;
    bool rematchPossible = true;
    std::string result;

    void show(const std::string& result, unsigned moraleStart = 0, unsigned enemyMoraleRest = 0);
    void hide();
    void reset() { points = kill = dead = damage = 0; }
    void backPress();

    // placeholders until the result screen and the rematch land: what the server replies feed
    unsigned rematchGameId = 0;
    unsigned place = 0;
    void showPlace(unsigned p) { place = p; }
    // The server's rematch answer; "yes" starts the rematch duel.
    void rematchAnswer(const std::string& answer, const std::string& status = "", unsigned privNr = 0,
                       bool myTurn = false);
};
