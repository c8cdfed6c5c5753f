#include "battle/McGame.hpp"

#include "core/Main.hpp"
#include "core/Sounds.hpp"
#include "pieces/McMini.hpp"

void McGame::showFields(const std::string&, McMini&, bool) {}

void McGame::attackVoice(const McMini& attacker, const McMini& target) {
    if (!main->sounds) return;
    const bool d8Ability =
        attacker.sId == "d8" && (target.sex == "f" || (attacker.actionCount >= 5 && !attacker.isHitWoman));
    main->sounds->audioSound(d8Ability ? "a" : "f", attacker.sId);
}

double McGame::looksRandom() { return std::uniform_real_distribution<double>(0.0, 1.0)(looks_); }
