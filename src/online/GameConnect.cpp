#include "online/GameConnect.hpp"

#include "battle/McGame.hpp"
#include "battle/SetupRules.hpp"
#include "core/Main.hpp"

void GameConnect::saveAction(const std::string& text) {
    ++actionNr;
    sentActions.push_back("#" + std::to_string(actionNr) + "=" + text);
}

void GameConnect::resetActions() {
    actionNr = 0;
    sentActions.clear();
}

std::vector<std::string> GameConnect::sentTexts() const {
    std::vector<std::string> out;
    for (const auto& a : sentActions) {
        const auto eq = a.find('=');
        out.push_back(eq == std::string::npos ? a : a.substr(eq + 1));
    }
    return out;
}

bool GameConnect::replayEnemyAction(const std::string& text) {
    McGame* game = main.game_mc.get();
    if (!game) return false;
    if (text.compare(0, 3, "am,") == 0) {
        if (auto am = SetupRules::parseAM(text)) {
            game->proposeEnemyMorale = am->proposal;
            game->isEnemyQS = am->quickStart;
        } else {
            game->isEnemyAMRejected = true;  // the set-up's wait ends instead of polling on
        }
        return true;
    }
    if (text.compare(0, 3, "ac|") == 0) {
        auto ac = SetupRules::parseAC(text);
        isEnemyAC = true;
        game->setEnemyCards(ac->hand);
        enemySzalik_array = ac->look;
        return true;
    }
    // Every later form waits for both set-up actions of the opponent.
    if (game->proposeEnemyMorale == 0 || !isEnemyAC) return false;
    if (text.compare(0, 7, "addCard") == 0 && text.size() > 7 && text[7] >= '0' && text[7] <= '9') {
        game->addReverse(static_cast<unsigned>(text[7] - '0'));
        return true;
    }
    return false;
}
