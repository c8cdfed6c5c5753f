#include "home/McSzalikEdit.hpp"

#include "core/Main.hpp"
#include "home/McDecks.hpp"

McSzalikEdit::McSzalikEdit(Main& m) : HasMain(&m) {
    setName("avatarEdit_mc");
    setVisible(false);
}

void McSzalikEdit::show() { setVisible(true); }
void McSzalikEdit::hide() { setVisible(false); }

void McSzalikEdit::backPress() {
    hide();
    if (main->decks_mc) main->decks_mc->show();
}
