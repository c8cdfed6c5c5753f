#include "battle/McGameSettings.hpp"

McGameSettings::McGameSettings(Main& m) : HasMain(&m) {
    setName("gameSettings_mc");
    setVisible(false);
}

void McGameSettings::show(bool showQuestion) {
    isQuestion = showQuestion;
    setVisible(true);
}

void McGameSettings::hide() {
    isQuestion = false;
    setVisible(false);
}
