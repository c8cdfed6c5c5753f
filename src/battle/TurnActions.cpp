/*
 * Tells an action by the start of its text and writes the result straight into the game and its
 * connection. Draws are taken only once the proposal and the opponent's cards are both in; a text
 * that fits no form comes back unapplied.
 */
#include "battle/TurnActions.hpp"

#include "battle/McGame.hpp"
#include "battle/SetupRules.hpp"
#include "core/Main.hpp"
#include "online/GameConnect.hpp"

// placeholder until the turn-action grammar lands: the set-up forms and the opponent's draws only.
TurnActions::Replay TurnActions::replay(McGame& game, const std::string& text) {
    GameConnect& gc = *game.main->gameConnect;
    if (text.compare(0, 3, "am,") == 0) {
        if (auto am = SetupRules::parseAM(text)) {
            game.proposeEnemyMorale = am->proposal;
            game.isEnemyQS = am->quickStart;
        } else {
            // The flag records the unreadable proposal, and the text still counts as applied, with
            // the usual 1.1 s pause.
            game.isEnemyAMRejected = true;
        }
        return {true, 1.1};
    }
    if (text.compare(0, 3, "ac|") == 0) {
        auto ac = SetupRules::parseAC(text);
        if (!ac) return {};
        gc.isEnemyAC = true;
        game.setEnemyCards(ac->hand);
        gc.enemySzalik_array = ac->look;
        return {true, 1.1};
    }
    if (game.proposeEnemyMorale == 0 || !gc.isEnemyAC) return {};
    // "addCard" is 7 characters long, so the digit sits at index 7: "addCard3" gives '3' - '0' =
    // 3.
    if (text.compare(0, 7, "addCard") == 0 && text.size() > 7 && text[7] >= '0' && text[7] <= '9') {
        game.addReverse(static_cast<unsigned>(text[7] - '0'));
        return {true, 1.1};
    }
    return {};
}
