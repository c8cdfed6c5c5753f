// The hand on the battle screen: draws, the layout in slots with the touch zones, the limit of
// seven, the card token; the opponent's card backs and the hand reveal; the piles' toasts.
#include "battle/McGame.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McDisable.hpp"
#include "battle/McLangText.hpp"
#include "battle/McPile.hpp"
#include "battle/McPoints.hpp"
#include "battle/McReverse.hpp"
#include "battle/McTime.hpp"
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McToast.hpp"
#include "duel/SetupRules.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McAlpha.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McMini.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <optional>

namespace {

// One arrangement for the hand reveal: `places` holds one point per card, `scale` goes to
// loadCard() and `wait` is the seconds showEnemyCardsStep2() leaves before step 3 starts.
struct RevealLayout {
    std::vector<rt::Point> places;
    double scale;
    double wait;
};

// Entry n - 1 holds exactly n places, so a caller may index `places` up to n - 1 as long as n is
// at most 7. Five cards take entry 4: five points, scale 0.66, 7 seconds. The clamp turns 0 into
// the one-card layout and anything above 7 into the last one.
const RevealLayout& revealLayout(size_t n) {
    static const RevealLayout kLayouts[7] = {
        {{{384, 480}}, 1, 2.8},
        {{{240, 480}, {528, 480}}, 0.8, 3.5},
        {{{384, 240}, {240, 640}, {528, 640}}, 0.8, 4.6},
        {{{240, 240}, {528, 240}, {240, 640}, {528, 640}}, 0.8, 5.8},
        {{{262, 270}, {506, 270}, {139, 610}, {384, 610}, {629, 610}}, 0.66, 7},
        {{{139, 270}, {384, 270}, {629, 270}, {139, 610}, {384, 610}, {629, 610}}, 0.66, 8},
        {{{262, 180}, {506, 180}, {262, 510}, {506, 510}, {139, 840}, {384, 840}, {629, 840}}, 0.66, 9.4},
    };
    return kLayouts[std::clamp<size_t>(n, 1, 7) - 1];
}

}  // namespace

// Turns a card view into the index that duel_.deck uses for the same card. A card that is not in
// cards_array answers the array's size, which is no valid index.
size_t McGame::placeOf(const McCard* card) const {
    for (size_t k = 0; k < cards_array.size(); ++k)
        if (cards_array[k].get() == card) return k;
    return cards_array.size();
}

// The hand in the order the deck model keeps it, which is also the order of the slots. The
// pointers are borrowed from cards_array and die when makeDeckViews() clears it, so they must not
// be stored across a new deal.
std::vector<McCard*> McGame::handCards() const {
    std::vector<McCard*> out;
    for (size_t k : duel_.deck.hand())
        if (k < cards_array.size()) out.push_back(cards_array[k].get());
    return out;
}

// nextIndex is the first card not yet drawn. The comparison keeps the unsigned subtraction from
// wrapping when the deck is used up.
unsigned McGame::cardsLeft() const {
    return nextIndex < cards_array.size() ? static_cast<unsigned>(cards_array.size() - nextIndex) : 0;
}

// Capped, so 4 means "four or more": with 18 cards left the answer is 4, with 2 left it is 2.
unsigned McGame::countRest() const { return std::min(cardsLeft(), 4u); }

// The model lets the card go first, then the picture is unloaded. The view stays in cards_array,
// because erasing it would shift every later index against the deck model. The remaining cards are
// not moved here; that takes an alignCards().
void McGame::removeFromHand(McCard* card) {
    if (!card) return;
    duel_.deck.release(placeOf(card));
    card->unloadCard();
}

// ------------------------------------------------------------------ draw

void McGame::addCard(bool isNewTurn) {
    if (acceptVisible()) return;  // not during the exchange
    rt::Scheduler& s = main->sched();
    // no card can be played while one is in flight
    s.unschedule(this, kAligned);
    // The clock stands from here until markAligned() resumes it. Each path below therefore has to
    // end in a scheduled alignCards(), the one with an empty deck included.
    time_mc->pause();
    if (nextIndex < cards_array.size()) {
        isAlignCards = false;
        auto card = cards_array[nextIndex];
        McCard& c = *card;
        // Earlier tweens go before the pose is set; one still running would pull the card away
        // from its starting point off the table.
        s.killTweensOf(&c);
        c.setPosition(kOffX, kOffY);
        c.setRotation(kOffR);
        c.setAlpha(1);
        c.loadCard(this, false, 1);
        c.isAnim = true;
        // The model learns the index before nextIndex moves on. alignCards() later compares it
        // with nextIndex - 1 to decide whether this draw is to be reported.
        duel_.deck.drawn(nextIndex);
        showDisable(2.6);
        main->playSound("newCard");
        if (isNewTurn) runBanner(true);
        rt::tweenOf(s, c, kDrawFlight).x(kDrawX).y(kDrawY).rotation(0).delay(kDrawDelay);
        // the points come as the card arrives, on their own timer: a layout that takes the card
        // over mid-flight must not lose them
        if (isNewTurn) grantTurnPointsIn(kDrawDelay + kDrawFlight);
        s.schedule(this, kAlignCards, 2.0, [this] { alignCards(); });
        ++nextIndex;
        // Runs after the increment, so the card in flight no longer counts: with 10 cards and
        // nextIndex going from 7 to 8, the pile is told 2.
        mcPile->reduce(countRest());
        return;
    }
    // an empty deck: no card, the banner lower and the points later
    if (isNewTurn) {
        runBanner(false);
        grantTurnPointsIn(0.7);
    }
    // Nothing was drawn, yet the layout still has to run, since it marks the hand as aligned and
    // lets the clock go on.
    s.schedule(this, kAlignCards, 1.2, [this] { alignCards(); });
}

void McGame::grantTurnPointsIn(double seconds) {
    // a step of the duel: the points are read from the board (an e8 there) when they come
    duelPlayer_.apply([this, seconds] {
        duel_.timeline().after(seconds, [this] { duel_.newTurnPoints(Duel::Side::Local); });
    });
}

void McGame::runBanner(bool withCard) {
    rt::Scheduler& s = main->sched();
    McLangText& b = *mcYourTurn;
    // A banner may still be growing or fading from the turn before. Its tweens and timers are
    // dropped first, or the old fade would hide the new text.
    s.killTweensOf(&b);
    s.unschedule(this, kBanner);
    b.bringToFront();
    b.setAlpha(1);
    b.setY(withCard ? 262 : 512);
    b.setScale(0);
    b.setVisible(true);
    if (auto* noCard = b.getChildByName("mcNoCard")) noCard->setVisible(!withCard);
    rt::tweenOf(s, b, 1.2).scale(1).ease(rt::Ease::BounceOut).delay(withCard ? 0.5 : 0);
    // With a card the text has grown by 0.5 + 1.2 = 1.7 seconds and fades from 2.6; without one it
    // has grown by 1.2 and stays until 3.6, which leaves time for the extra line.
    s.schedule(this, kBanner, withCard ? 2.6 : 3.6, [this] {
        rt::tweenOf(main->sched(), *mcYourTurn, 0.3).alpha(0).onComplete([this] { mcYourTurn->setVisible(false); });
    });
    s.schedule(this, kBanner, 0.8, [this] { main->playSound("startTurn"); });
}

// ------------------------------------------------------------------ layout

void McGame::setHandPose(McCard& c, unsigned n, unsigned k) {
    // Only stores the resting pose of slot k in a hand of n; nothing moves here. alignCards()
    // reads these fields for its tween and for the touch zone.
    c.startX = CONST::cordCard(n, k, "x");
    c.startY = CONST::cordCard(n, k, "y");
    c.startR = CONST::cordCard(n, k, "r");
    c.startScale = kHandScale;
}

// Greys the cards, then takes one of two ways: a hand over the limit sends its last card back and
// stops, any other hand reports the draw and moves to its slots. Both ways end in markAligned(),
// which restarts the clock. The early exit during the exchange or after the end of the game leaves
// the clock as it is.
void McGame::alignCards() {
    if (acceptVisible() || isGameOver) return;
    rt::Scheduler& s = main->sched();
    GameConnect& gc = *main->gameConnect;
    // on the own turn a card costing more than the points left is grey
    const unsigned points = points_mc ? points_mc->points : 0;
    // Runs over the whole deck and not just the hand. Outside the own turn it passes false for
    // each card, so a caller that wants them grey then has to set that afterwards.
    for (auto& c : cards_array) c->setIsOff(gc.myTurn && c->points > points);
    // the limit: the card drawn last goes back to the deck
    std::vector<McCard*> hand = handCards();
    if (hand.size() > kHandMax && nextIndex > 0) {
        // Stepping back makes the returned card the next one to be drawn. With nextIndex 11 and
        // eight cards in hand, card 10 leaves and the next draw takes card 10 again.
        --nextIndex;
        McCard* back = cards_array[nextIndex].get();
        duel_.deck.release(nextIndex);
        // The draw flight may still hold this card; two tweens on the same coordinates would
        // fight.
        s.killTweensOf(back);
        back->isAnim = true;
        rt::tweenOf(s, *back, 0.5).x(kOffX).y(kOffY).rotation(kOffR).ease(rt::Ease::SineIn).onComplete([back] {
            back->isAnim = false;
            back->unloadCard();
        });
        s.schedule(this, kPileBack, 0.4, [this] { mcPile->back(); });
        toast("Masz za dużo kart!", "You have too many cards!");
        // This pass returns before the report and the layout: no "addCard" goes out for the
        // returned card, and the cards that stay are not moved.
        markAligned(0);
        return;
    }
    // a drawn card that stays is reported once
    const std::optional<size_t>& drawn = duel_.deck.drawnUnreported();
    // Comparing with nextIndex - 1 and asking inHand() keeps a card that has already left the hand
    // from being announced.
    if (drawn && nextIndex > 0 && *drawn == nextIndex - 1 && duel_.deck.inHand(*drawn)) {
        duel_.deck.reported();
        // The number is the capped count of what remains: 18 cards left are sent as "addCard4", 2
        // left as "addCard2".
        gc.saveAction("addCard" + std::to_string(countRest()));
    }
    // each card to its slot, its touch zone with it
    for (auto& z : alphas_array) z->setOff();
    const unsigned n = static_cast<unsigned>(hand.size());
    visibleCards = n;
    for (unsigned k = 0; k < n; ++k) {
        McCard& c = *hand[k];
        setHandPose(c, n, k);
        if (k < alphas_array.size()) {
            McAlpha& z = *alphas_array[k];
            z.setPosition(c.startX, c.startY);
            z.setRotation(c.startR);
            // The hand list holds plain pointers while the zone is given the shared one, so the
            // owner is looked up in cards_array.
            for (auto& owned : cards_array)
                if (owned.get() == &c) z.setCard(owned);
        }
        // The card counts as moving until its tween ends and calls setAnimOff().
        c.isAnim = true;
        McCard* cp = &c;
        rt::tweenOf(s, c, 0.5)
            .x(c.startX)
            .y(c.startY)
            .rotation(c.startR)
            .scale(c.startScale)
            .delay(0.3)
            .ease(rt::Ease::SineOut)
            .onComplete([cp] { cp->setAnimOff(); });
    }
    setCardsDepths();
    // 0.3 delay plus 0.5 flight: the hand is marked as aligned when the cards reach their slots. A
    // change to the tween's times has to be carried over here.
    markAligned(0.8);
}

// The counterpart of the start of addCard(): it sets isAlignCards and resumes the clock. A mark
// still pending is replaced, so the latest layout decides the moment. A delay of zero or less acts
// at once.
void McGame::markAligned(double delay) {
    rt::Scheduler& s = main->sched();
    s.unschedule(this, kAligned);
    auto mark = [this] {
        isAlignCards = true;
        time_mc->resume(0.2);
    };
    if (delay <= 0)
        mark();
    else
        s.schedule(this, kAligned, delay, mark);
}

void McGame::setCardsDepths() {
    if (!visible()) return;
    const std::vector<McCard*> hand = handCards();
    // Card and zone are raised in pairs, which gives the order card 0, zone 0, card 1, zone 1.
    // Where two cards overlap, the touch goes to the one seen on top. Raising all zones after all
    // cards would change nothing in the picture but would separate each zone from its card's
    // depth.
    for (size_t k = 0; k < hand.size(); ++k) {
        if (hand[k]->parent() == this) hand[k]->bringToFront();
        if (k < alphas_array.size()) {
            auto& z = alphas_array[k];
            if (z->parent() == this)
                z->bringToFront();
            else
                addChild(z);
        }
    }
    if (time_mc) time_mc->bringToFront();
}

// Puts a token where the card lies and hands it the drag at once. It joins the display list before
// dragStart(), and miniDragging_mc keeps hold of it. Without a card the token stays at its default
// position.
void McGame::createMini(const std::string& id, McCard* card) {
    auto token = std::make_shared<McMini>(*main, id, McMini::kModeOwn);
    if (card) token->setPosition(card->x(), card->y());
    addChild(token);
    miniDragging_mc = token;
    token->dragStart(card);
    finish_mc->setTrash(1);
}

// ------------------------------------------------------------------ the opponent's cards

void McGame::setEnemyCards(const std::vector<std::string>& list) { cardsEnemySID_array = SetupRules::cleanHand(list); }

// Both directions of the opponent's hand go through here, so handCount in the model keeps step
// with the backs on screen. With an argument the back joins at the end, and a full hand answers
// null; without one the oldest back leaves from the front, and an empty hand answers null. A back
// that leaves stays on the display list, so the caller has to hide it.
std::shared_ptr<McReverse> McGame::changeEnemyHand(std::shared_ptr<McReverse> joining) {
    DuelSide& enemy = duel_.side(Duel::Side::Remote);
    if (joining) {
        if (reverse_array.size() >= kHandMax) return nullptr;
        reverse_array.push_back(std::move(joining));
        enemy.handCount = static_cast<unsigned>(reverse_array.size());
        return reverse_array.back();
    }
    if (reverse_array.empty()) return nullptr;
    std::shared_ptr<McReverse> leaving = reverse_array.front();
    reverse_array.erase(reverse_array.begin());
    enemy.handCount = static_cast<unsigned>(reverse_array.size());
    return leaving;
}

void McGame::addReverse(unsigned n) {
    // Stored before the exit below, so the pile's toast has the new number even when no back is
    // added.
    _enemyRestCard = n;
    if (acceptVisible() || reverse_array.size() >= kHandMax) return;
    main->playSound("newCard");
    mcPileEnemy->reduce(n);
    auto back = std::make_shared<McReverse>(*this);
    back->setCacheAsBitmap(true);
    back->addToParent();
    changeEnemyHand(back);
    main->sched().schedule(this, kAlignReverse, 0.2, [this] { alignReverse(); });
}

// Sends each back to its slot, modY lower or, when negative, higher. The word "out" picks the
// slowing curve and any other word the accelerating one. Backs not yet on the screen are added
// here, which is how the opening ones first appear.
void McGame::alignReverse(double t, double d, const std::string& e, double modY) {
    rt::Scheduler& s = main->sched();
    const unsigned n = static_cast<unsigned>(reverse_array.size());
    for (unsigned i = 0; i < n; ++i) {
        McReverse& r = *reverse_array[i];
        if (r.parent() == this)
            r.bringToFront();
        else
            r.addToParent();
        rt::tweenOf(s, r, t)
            .x(CONST::cordCard(n, i, "x", true))
            .y(CONST::cordCard(n, i, "y", true) + modY)
            .rotation(CONST::cordCard(n, i, "r", true))
            .delay(d)
            .ease(e == "out" ? rt::Ease::SineOut : rt::Ease::SineIn);
    }
}

// ------------------------------------------------------------------ hand reveal

void McGame::showEnemyCardsStep1() {
    if (reverse_array.empty() || cardsEnemySID_array.empty()) return;
    showDisable(1);
    // Lifts the backs out of the way; 0.5 delay plus 0.5 flight end just as step 2 starts.
    alignReverse(0.5, 0.5, "in", -100 - main->heightMod);
    main->sched().schedule(this, kReveal, 1.0, [this] { showEnemyCardsStep2(); });
}

void McGame::showEnemyCardsStep2() {
    rt::Scheduler& s = main->sched();
    mcBlack->setVisible(true);
    mcBlack->bringToFront();
    // Cards left from a reveal that did not reach its end are dropped before new ones are made.
    releaseReveal();
    // The cap keeps lay.places[i] inside the chosen layout.
    const size_t n = std::min(cardsEnemySID_array.size(), kHandMax);
    const RevealLayout& lay = revealLayout(n);
    const double topY = -240 - main->heightMod;
    for (size_t i = 0; i < n; ++i) {
        auto card = makeCard(cardsEnemySID_array[i]);
        card->setPosition(384, topY);
        card->loadCard(this, false, lay.scale);
        rt::tweenOf(s, *card, 0.5)
            .x(lay.places[i].x)
            .y(lay.places[i].y)
            .delay(0.5)
            .ease(rt::Ease::SineOut);
        cardsEnemy_array.push_back(card);
    }
    showDisable(lay.wait);
    // The wait includes the arrival: with four cards it is 5.8 seconds, of which 1.0 goes on the
    // delay and the flight, leaving 4.8 to read them.
    s.schedule(this, kReveal, lay.wait, [this] { showEnemyCardsStep3(); });
}

void McGame::showEnemyCardsStep3() {
    rt::Scheduler& s = main->sched();
    const double topY = -240 - main->heightMod;
    for (auto& c : cardsEnemy_array) rt::tweenOf(s, *c, 0.5).x(384).y(topY).ease(rt::Ease::SineIn);
    showDisable(1);
    alignReverse(0.5, 0.5);
    s.schedule(this, kReveal, 0.5, [this] { mcBlack->setVisible(false); });
    // The cards are gone from view after 0.5 seconds, but the views are released only when the
    // backs have returned too. markAligned(0) then lets the clock and the hand go on.
    s.schedule(this, kReveal, 1.0, [this] {
        releaseReveal();
        hideDisable();
        markAligned(0);
    });
}

void McGame::releaseReveal() {
    for (auto& c : cardsEnemy_array) {
        // The scheduler must not go on moving a card that is about to be unloaded and dropped from
        // the list.
        main->sched().killTweensOf(c.get());
        c->unloadCard();
    }
    cardsEnemy_array.clear();
}

// ------------------------------------------------------------------ piles

std::string McGame::pileText(bool own, unsigned n, unsigned lng) {
    const std::string s = std::to_string(n);
    if (own) {
        if (lng == 1) {
            if (n == 1) return "Pozostała Ci JEDNA karta.";
            if (n <= 4) return "Pozostały Ci " + s + " karty.";
            return "Pozostało Ci " + s + " kart.";
        }
        if (n == 1) return "You have ONE card left.";
        return "You have " + s + " cards left.";
    }
    // The opponent's pile is told exactly only up to 3. Seven cards read "You have 7 cards left."
    // for the own pile, but "Opponent has more than 3 cards." here.
    if (n == 1) return lng == 1 ? "Przeciwnikowi została JEDNA karta." : "The opponent has ONE card.";
    if (n <= 3) return lng == 1 ? "Przeciwnikowi zostały " + s + " karty." : "Opponent has " + s + " cards.";
    return lng == 1 ? "Przeciwnikowi zostało więcej niż 3 karty." : "Opponent has more than 3 cards.";
}

void McGame::pileToast(bool own) {
    if (!main->toast_mc) return;
    // The own side uses cardsLeft() and not the capped countRest(), so the player sees the true
    // number.
    main->toast_mc->show(pileText(own, own ? cardsLeft() : _enemyRestCard, main->playerLng()));
}
