/*
 * Stacks four card clips at fixed rest places and slides one of them off or back on. reduce() and
 * back() first stop any running slide, then put the cards at rest, then start a slide on the card
 * next above the number laid down. The fourth clip rests exactly on the third, so a pile of three
 * can lose or gain a card and look the same afterwards.
 */
#include "battle/McPile.hpp"

#include "battle/McReverse.hpp"
#include "core/Main.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"

#include <algorithm>

McPile::McPile(Main& m, const std::string& instanceName) : main(&m) {
    setName(instanceName);
    for (size_t i = 0; i < cards.size(); ++i) {
        auto c = std::make_shared<rt::Clip>();
        c->setName("c" + std::to_string(i + 1));
        auto art = std::make_shared<rt::Shape>();
        McReverse::drawBack(art->graphics(), kCardW, kCardH);
        c->addChild(art);
        c->setMouseChildren(false);
        cards[i] = c;
        addChild(c);
    }
    placeCards(0);
    setVisible(false);
}

// The end callbacks of the slides refer to the cards, so the slides are stopped before the cards
// go.
McPile::~McPile() { stopCards(); }

void McPile::stopCards() {
    for (auto& c : cards) main->sched().killTweensOf(static_cast<rt::DisplayObject*>(c.get()));
}

void McPile::cancelTimers() { stopCards(); }

// Cards 1 to shownUpTo at rest, the others hidden.
void McPile::placeCards(unsigned shownUpTo) {
    for (unsigned i = 0; i < cards.size(); ++i) {
        cards[i]->setPosition(kRest[i].x, kRest[i].y);
        cards[i]->setVisible(i < shownUpTo);
    }
}

void McPile::show() {
    stopCards();
    count = 3;
    placeCards(3);
    setVisible(true);
}

void McPile::hide() {
    stopCards();
    setVisible(false);
}

void McPile::reduce(unsigned c) {
    if (count == 0) return;  // an empty pile stays empty
    stopCards();
    count = std::min(c, 3u);
    // With c = 4 the count is 3 and all four cards are laid out: the fourth leaves and three
    // remain. With c = 2 the third leaves. The cap at 3 keeps the index inside the array.
    placeCards(count + 1);
    rt::Clip& leaving = *cards[count];
    rt::tweenOf(main->sched(), leaving, 0.3)
        .x(leaving.x() + kCardW)
        .y(leaving.y() + 6)
        .ease(rt::Ease::QuadIn)
        .onComplete([&leaving] { leaving.setVisible(false); });
}

void McPile::back() {
    stopCards();
    placeCards(count);
    // At count 2 the third card slides from (81, 11) to (17, 5) and the count becomes 3. At count
    // 3 it is the fourth card, hidden again once it covers the third.
    const unsigned i = count;  // card number count + 1
    rt::Clip& coming = *cards[i];
    coming.setPosition(kRest[i].x + kCardW, kRest[i].y + 6);
    coming.setVisible(true);
    const bool full = count == 3;  // the pile never shows more than three
    if (!full) ++count;
    rt::tweenOf(main->sched(), coming, 0.3)
        .x(kRest[i].x)
        .y(kRest[i].y)
        .ease(rt::Ease::QuadOut)
        .onComplete([&coming, full] {
            if (full) coming.setVisible(false);
        });
}
