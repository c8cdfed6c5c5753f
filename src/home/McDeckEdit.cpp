#include "home/McDeckEdit.hpp"

#include "core/Main.hpp"
#include "core/McInfo.hpp"
#include "home/McDecks.hpp"
#include "runtime/Scheduler.hpp"

McDeckEdit::McDeckEdit(Main& m) : HasMain(&m) {
    setName("deckEdit_mc");
    setVisible(false);
    mcBack = std::make_shared<rt::Clip>();
    mcBack->setName("mcBack");
    addChild(mcBack);
}

void McDeckEdit::show() {
    setVisible(true);
    mcBack->setVisible(true);
}

void McDeckEdit::hide() { setVisible(false); }

void McDeckEdit::backPress() {
    if (main->info_mc && main->info_mc->visible()) {
        main->info_mc->hide();
        mcBack->setVisible(true);
        return;
    }
    hide();
    main->sched().schedule(this, kShowDecks, 0.05, [this] {
        if (main->decks_mc) main->decks_mc->show();
    });
}
