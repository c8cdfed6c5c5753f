#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <memory>

// The deck editor (its content comes with the home screens).
class McDeckEdit : public rt::Clip, public HasMain {
public:
    explicit McDeckEdit(Main& m);
    std::shared_ptr<rt::Clip> mcBack;
    unsigned counterCards = 0;
    unsigned maxCountCards = 50;

    void show();
    void hide();
    // Closes an open dialog first; otherwise leaves the editor for the deck list.
    void backPress();
    void countCards(bool isSave = false) { (void)isSave; }
    void levelPrevNext() {}

    static constexpr const char* kShowDecks = "showDecks";
};
