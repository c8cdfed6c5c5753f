#include "online/GameConnect.hpp"

#include "battle/McGame.hpp"
#include "battle/TurnActions.hpp"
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
    return game && TurnActions::replay(*game, text).applied;
}
