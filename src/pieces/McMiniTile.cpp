/*
 * Turns mouse input on a card tile into deck changes. A press starts a hold timer: if it runs out,
 * the description opens and the tap is dropped, while an earlier release becomes a tap. A tap is
 * checked against quick repeats and the player's level, then moves the card to its next copy count
 * and has the editor recount. tilePressed_ is the state that keeps a hold and a tap apart.
 */
#include "core/Main.hpp"
#include "core/McToast.hpp"
#include "home/McDeckEdit.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "pieces/McDesc.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Scheduler.hpp"

#include <array>
#include <string_view>

bool McMini::isSingleCopy() const {
    static constexpr std::array<std::string_view, 6> kSingle = {"c8", "z2", "z9", "b9", "z11", "z14"};
    if (sex == "f") return true;
    for (auto s : kSingle)
        if (sId == s) return true;
    return false;
}

void McMini::cardClickHandler(bool autoCount) {
    if (!main) return;
    McDeckEdit* editor = main->deckEdit_mc.get();
    if (isPagingTile()) {
        if (editor) editor->levelPrevNext();
        return;
    }
    if (!editor) return;
    if (autoCount) {
        if (main->ga) main->ga->click("Choose card", sId);
        main->playSound("select");
    }
    const unsigned copies = McDeckEdit::copiesOf(*this);
    const bool room = editor->counterCards < editor->maxCountCards;
    unsigned next = 0;
    // The count cycles 0, 1, 2, 0 for an ordinary card and 0, 1, 0 for a single-copy one. With a
    // full deck, a card at 1 drops to 0 instead of rising.
    if (copies == 2 || (copies == 1 && isSingleCopy())) {
        next = 0;
    } else if (copies == 1) {
        next = room ? 2 : 0;
    } else if (room) {
        next = 1;
    } else {
        if (main->toast_mc)
            main->toast_mc->show(main->playerLng() == 1 ? "Nie możesz wybrać więcej kart." : "You can not choose more cards.");
        return;
    }
    McDeckEdit::setCopies(*this, next);
    if (autoCount) editor->countCards(true);
}

void McMini::attachTileInput() {
    setMouseEnabled(true);
    setMouseChildren(false);
    on(rt::EventType::MouseDown, [this](rt::Event&) {
        if (!main || isUnloading) return;
        tilePressed_ = true;
        main->sched().unschedule(this, kShowDesc);
        if (isPagingTile()) return;
        main->sched().schedule(this, kShowDesc, descWait, [this] {
            // Cleared here so that the release after a long hold doesn't also pick the card.
            tilePressed_ = false;
            if (!main->desc_mc || isUnloading) return;
            isDescVisible = true;
            const rt::Point at = localToGlobal({0, 0});
            main->desc_mc->show(sId, attack(), health(), points, desc, static_cast<unsigned>(std::max(0.0, at.x)),
                                static_cast<unsigned>(std::max(0.0, at.y)));
        });
    });
    auto release = [this](rt::Event&) {
        if (!tilePressed_ || !main) return;
        tilePressed_ = false;
        main->sched().unschedule(this, kShowDesc);
        tileTap();
    };
    // Both events share one handler; whichever comes first clears tilePressed_, so the other does
    // nothing.
    on(rt::EventType::MouseUp, release);
    on(rt::EventType::MouseOut, release);
}

void McMini::tileTap() {
    const double now = main->sched().now();
    // A negative lastTap_ means no tap yet. A refused repeat leaves lastTap_ alone, so the gap
    // runs from the last accepted tap.
    if (lastTap_ >= 0 && now - lastTap_ < kTapGap) return;
    lastTap_ = now;
    if (!isPagingTile() && playerLevel() < unlock) {
        if (main->toast_mc) {
            const std::string lv = std::to_string(unlock);
            main->toast_mc->show(main->playerLng() == 1 ? "Karta dostępna od " + lv + " poziomu doświadczenia."
                                                        : "This card is available from " + lv + " experience level.");
        }
        return;
    }
    cardClickHandler(true);
}
