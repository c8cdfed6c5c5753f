// The set-up of a duel on the battle screen: morale proposal, quick start, deck choice, opening
// hand and its exchange, and the wait for the opponent's two set-up actions.
#include "battle/McGame.hpp"
#include "battle/McBtnSettings.hpp"
#include "battle/McVoice.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McChange.hpp"
#include "battle/McLangText.hpp"
#include "battle/McMan.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPile.hpp"
#include "battle/McPoints.hpp"
#include "battle/McReverse.hpp"
#include "battle/McTime.hpp"
#include "core/AppXML.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "duel/SetupRules.hpp"
#include "home/McDecks.hpp"
#include "home/McSzalik.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McCard.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

namespace {

// A privNr that passes as a proposal is itself the morale: showMorale() takes it over and accepts
// it without asking.
bool isLeague(unsigned privNr) { return SetupRules::isProposal(privNr); }

}  // namespace

// Creates the set-up's texts, buttons and scarves once, hidden, and wires the presses; the later
// steps only show and hide them. They need morale proposal, quick start, deck and exchange to use
// separate texts, because acceptPressed() and timeOut() tell the current step by which text is
// visible.
void McGame::buildSetupChildren() {
    Main& m = *main;
    // Language 1 picks frame 1, and any other number falls back to frame 2.
    const int lng = static_cast<int>(m.playerLng() == 1 ? 1 : 2);
    // the cover over the board while the morale is proposed
    mcOverMorale = std::make_shared<rt::Clip>();
    mcOverMorale->setName("mcOverMorale");
    {
        auto art = std::make_shared<rt::Shape>();
        auto& g = art->graphics();
        g.beginLinearGradient(0, -400, 0, 1424, {{0, 0x0B1320, 0.97}, {0.5, 0x16233A, 0.94}, {1, 0x0B1320, 0.97}});
        g.drawRect(-400, -600, 1568, 2224);
        g.endFill();
        g.lineStyle(2, 0xE8A33C, 0.35);
        g.drawRoundRect(40, 120, 688, 800, 28);
        art->setMouseEnabled(true);
        mcOverMorale->addChild(art);
    }
    mcOverMorale->setVisible(false);
    addChild(mcOverMorale);

    mcBlack = std::make_shared<rt::Clip>();
    mcBlack->setName("mcBlack");
    {
        auto art = std::make_shared<rt::Shape>();
        art->graphics().beginFill(0x05080D, 0.82);
        art->graphics().drawRect(-400, -600, 1568, 2224);
        art->graphics().endFill();
        mcBlack->addChild(art);
    }
    mcBlack->setVisible(false);
    addChild(mcBlack);

    ammo_mc = std::make_shared<rt::Clip>();
    ammo_mc->setName("mcAmmo");
    {
        auto art = std::make_shared<rt::Shape>();
        auto& g = art->graphics();
        g.lineStyle(2, 0x3A2A1A, 1);
        g.beginRadialGradient(-3, -3, 12, {{0, 0xFFF2C0, 1}, {1, 0xB07A2A, 1}});
        g.drawCircle(0, 0, 9);
        g.endFill();
        ammo_mc->addChild(art);
    }
    ammo_mc->setMouseEnabled(false);
    addChild(ammo_mc);

    McLangText::Style prompt;
    prompt.size = 34;
    auto text = [&](std::shared_ptr<McLangText>& t, const char* name, const char* pl, const char* en, double x,
                    double y, McLangText::Style st) {
        t = std::make_shared<McLangText>(name, pl, en, st);
        t->gotoAndStop(lng);
        t->setPosition(x, y);
        t->setVisible(false);
        addChild(t);
    };
    text(mcProposeText, "mcProposeText", "Zaproponuj morale\nna początek walki", "Propose the starting\nmorale of the fight",
         384, 330, prompt);
    text(mcQuickStartText, "mcQuickStartText", "Szybki start?\n(9 punktów ruchu na start)",
         "Quick start?\n(start with 9 movement points)", 384, 380, prompt);
    text(mcChooseDeck, "mcChooseDeck", "Wybierz ekipę do walki", "Choose your crew", 384, kDecksTitleY, prompt);
    {
        // a plate under the title and the three scarves, over the board
        auto plate = std::make_shared<rt::Shape>();
        auto& g = plate->graphics();
        g.lineStyle(2, 0xE8A33C, 0.6);
        g.beginFill(0x0B1320, 0.82);
        g.drawRoundRect(-290, -60, 580, 3 * kDecksStep + 90, 24);
        g.endFill();
        // Index 0 puts the plate under the title's own lettering. As a child it appears and
        // disappears together with the title.
        mcChooseDeck->addChildAt(plate, 0);
    }
    McLangText::Style small = prompt;
    small.size = 28;
    McLangText::Style hanging = small;
    hanging.hangsBelow = true;
    text(mcChooseText, "mcChooseText", "Zaznacz karty do wymiany", "Mark the cards you want to replace", 384, 20,
         hanging);
    text(mcWaitText, "mcWaitText", "Czekam na przeciwnika...", "Waiting for the opponent...", 384, 460, small);
    McLangText::Style banner;
    banner.size = 64;
    banner.color = 0xFFD24A;
    text(mcYourTurn, "mcYourTurn", "TWOJA RUNDA!", "YOUR ROUND!", 384, 262, banner);
    {
        McLangText::Style note = prompt;
        note.size = 26;
        auto noCard = std::make_shared<McLangText>("mcNoCard", "Nie masz już kart w talii", "No cards left in your deck",
                                                   note);
        noCard->gotoAndStop(lng);
        noCard->setY(64);
        // A child of the banner, so it grows and fades with it. runBanner() finds it by the name
        // "mcNoCard" and shows it only when no card was drawn.
        mcYourTurn->addChild(noCard);
    }

    auto button = [&](std::shared_ptr<McBtn>& b, const char* name, const char* label, int look, double x, double y) {
        b = std::make_shared<McBtn>(m.sched(), name, label, look);
        b->setPosition(x, y);
        b->setVisible(false);
        addChild(b);
    };
    button(m33, "m33", "33", 2, 204, 530);
    button(m66, "m66", "66", 2, 384, 530);
    button(m99, "m99", "99", 2, 564, 530);
    button(mcYes, "mcYes", lng == 1 ? "Tak" : "Yes", 2, 284, 560);
    button(mcNo, "mcNo", lng == 1 ? "Nie" : "No", 2, 484, 560);
    button(mcAccept, "mcAccept", lng == 1 ? "Akceptuję" : "Accept", 1, kAcceptX, kAcceptY);
    button(mcGood, "mcGood", lng == 1 ? "Zrób mi dobrze" : "Do it right", 6, kGoodX, kAcceptY);
    mcGood->setScale(0.8);
    button(mcCredits, "mcCredits", "0/0", 2, kGoodX, kAcceptY - 50);
    mcCredits->setScale(0.7);
    mcCredits->setMouseEnabled(false);
    mcCredits->setMouseChildren(false);

    for (auto* b : {m33.get(), m66.get(), m99.get()}) {
        // The proposal is read from the button's name: "m33" without its first letter gives 33.
        // tintProposals() does the same, so these names are data and cannot be changed freely.
        const unsigned n = static_cast<unsigned>(std::stoul(b->name().substr(1)));
        b->onPress([this, n] { proposalPressed(n); });
    }
    mcAccept->onPress([this] { acceptPressed(); });
    mcYes->onPress([this] { acceptQS(mcYes.get()); });
    mcNo->onPress([this] { acceptQS(mcNo.get()); });
    // This button calls acceptCards() directly, so it makes the check for the expired time that
    // acceptPressed() makes for the other one.
    mcGood->onPress([this] {
        if (!startTimeOut) acceptCards(mcGood.get());
    });

    std::shared_ptr<McSzalik>* scarves[3] = {&mcDeck0, &mcDeck1, &mcDeck2};
    for (unsigned i = 0; i < 3; ++i) {
        auto sc = std::make_shared<McSzalik>();
        // acceptDeck() takes the last character of this name as the deck's number, so it has to
        // stay a single digit.
        sc->rt::DisplayObject::setName("mcDeck" + std::to_string(i));  // the instance name
        sc->setPosition(384, kDecksTitleY + 60 + kDecksStep * i);
        sc->setVisible(false);
        // The handler gets a plain pointer, since a shared one stored inside the scarf's own
        // listener would keep the scarf alive for good.
        McSzalik* raw = sc.get();
        sc->on(rt::EventType::MouseDown, [this, raw](rt::Event&) { acceptDeck(raw); });
        addChild(sc);
        *scarves[i] = sc;
    }
}

void McGame::tintProposals() {
    for (auto* b : {m33.get(), m66.get(), m99.get()}) {
        const unsigned n = static_cast<unsigned>(std::stoul(b->name().substr(1)));
        b->changeColor(n == proposeMorale ? "blue" : "orange");
    }
}

// Starts the set-up, which then runs as a chain: acceptMorale(), the quick-start question,
// acceptQS(), a wait in checkEnemyAM(), showDecks(), acceptDeck(), dealCards(), acceptCards() and
// a wait in checkEnemyAC(). A button or the clock may move it on, so each accepting step has a
// flag that lets it pass once. All of these are cleared here, together with what the opponent sent
// for an earlier duel.
void McGame::showMorale() {
    GameConnect& gc = *main->gameConnect;
    // a fresh set-up
    startTimeOut = false;
    moraleAccepted_ = questionAnswered_ = deckChosen_ = cardsAccepted_ = false;
    const unsigned stored = main->so ? main->so->proposeMorale() : 66;
    // A stored number that is no valid proposal falls back to 66.
    proposeMorale = SetupRules::isProposal(stored) ? stored : 66;
    // Zero stands for "not arrived yet"; checkEnemyAM() keeps asking until it changes.
    proposeEnemyMorale = 0;
    isEnemyAMRejected = false;
    isQS = isEnemyQS = false;
    moraleStart = 33;
    placeCountersAndPiles(false);
    moraleEnemy_mc->reset(*main, 33, true);
    // No deck chosen yet. acceptCards() turns a remaining -1 into deck 0 before using it.
    gc.nrDeck = -1;
    gc.isEnemyAC = false;

    mcAccept->setPosition(kAcceptX, kAcceptY);
    for (auto* d : std::initializer_list<rt::DisplayObject*>{mcProposeText.get(), m33.get(), m66.get(), m99.get(),
                                                            mcAccept.get()}) {
        d->setVisible(true);
        d->bringToFront();
    }
    tintProposals();
    for (auto* d : std::initializer_list<rt::DisplayObject*>{
             mcQuickStartText.get(), mcYes.get(), mcNo.get(), mcDeck0.get(), mcDeck1.get(), mcDeck2.get(),
             mcChooseDeck.get(), mcChooseText.get(), mcGood.get(), mcCredits.get(), mcWaitText.get()})
        d->setVisible(false);

    time_mc->timeDiv = 1;
    time_mc->show(true, true);

    // Comes last because acceptMorale() hides the very controls shown above. The given morale is
    // also stored, so it becomes the preset of the next set-up.
    if (isLeague(gc.privNr)) {
        proposeMorale = gc.privNr;
        if (main->so) main->so->setProposeMorale(proposeMorale);
        acceptMorale();
    }
}

void McGame::proposalPressed(unsigned n) {
    if (!acceptVisible() || !mcProposeText->visible()) return;
    proposeMorale = n;
    if (main->so) main->so->setProposeMorale(n);
    tintProposals();
}

// One button serves two steps, told apart by the visible text. Passing null to acceptCards() means
// the free exchange.
void McGame::acceptPressed() {
    if (startTimeOut) return;
    if (mcProposeText->visible())
        acceptMorale();
    else if (mcChooseText->visible())
        acceptCards(nullptr);
}

void McGame::acceptMorale() {
    if (moraleAccepted_) return;  // once per set-up
    moraleAccepted_ = true;
    if (main->ga) main->ga->click("moraleStart", std::to_string(proposeMorale));
    for (auto* d : std::initializer_list<rt::DisplayObject*>{mcProposeText.get(), m33.get(), m66.get(), m99.get(),
                                                            mcAccept.get()})
        d->setVisible(false);
    // With the time up, or with privNr 9, nobody is asked and the question is answered with null.
    if (startTimeOut || main->gameConnect->privNr == 9)
        acceptQS(nullptr);
    else
        showQS();
}

void McGame::showQS() {
    for (auto* d : std::initializer_list<rt::DisplayObject*>{mcQuickStartText.get(), mcYes.get(), mcNo.get()}) {
        d->setVisible(true);
        d->bringToFront();
    }
}

void McGame::acceptQS(McBtn* press) {
    if (questionAnswered_) return;  // once per set-up
    questionAnswered_ = true;
    GameConnect& gc = *main->gameConnect;
    // Only a press on mcNo declines. Null from the clock counts as yes, unless privNr is 9, which
    // rules the quick start out.
    isQS = gc.privNr != 9 && press != mcNo.get();
    if (main->ga) main->ga->click("QuickStart", isQS ? "Yes" : "No");
    mcQuickStartText->setVisible(false);
    mcYes->setVisible(false);
    mcNo->setVisible(false);
    gc.clearConnectionInfo();
    gc.saveAction(SetupRules::formatAM(proposeMorale, isQS));
    if (main->decks_mc) main->decks_mc->countCards();
    mcWaitText->setY(mcQuickStartText->y() + 80);
    mcWaitText->setVisible(true);
    mcWaitText->bringToFront();
    // The player can do nothing while waiting, so the clock stands until showDecks() resumes it.
    time_mc->pause();
    // First look after one second, then one every half second until the opponent's proposal is
    // there.
    main->sched().schedule(this, kCheckEnemyAM, 1.0, [this] { checkEnemyAM(); });
}

void McGame::checkEnemyAM() {
    if (!visible()) return;  // the screen went: the wait ends
    // Tested before the zero below: a rejected proposal may never set a number, and the loop would
    // go on asking.
    if (isEnemyAMRejected) {
        // The opponent's proposal cannot be read: waiting would never end.
        showConnectionInfo(true);
        return;
    }
    if (proposeEnemyMorale == 0) {
        main->sched().schedule(this, kCheckEnemyAM, 0.5, [this] { checkEnemyAM(); });
        return;
    }
    moraleStart = SetupRules::startingMorale(proposeMorale, proposeEnemyMorale);
    mcWaitText->setVisible(false);
    showDecks();
}

void McGame::showDecks() {
    morale_mc->reset(*main, moraleStart);
    moraleEnemy_mc->reset(*main, moraleStart, true);
    rt::tweenOf(main->sched(), *mcOverMorale, 0.5).alpha(0).delay(0.5).onComplete([this] {
        mcOverMorale->setVisible(false);
    });
    // timeOut() handles the set-up only once, so after it each later step has to carry on by
    // itself. Here the deck is picked without showing the choice.
    if (startTimeOut) {
        acceptDeck(nullptr);
        return;
    }
    time_mc->resume(0.2);
    mcChooseDeck->setVisible(true);
    mcChooseDeck->bringToFront();
    for (auto* d : {mcDeck0.get(), mcDeck1.get(), mcDeck2.get()}) {
        d->setVisible(true);
        d->bringToFront();
    }
}

// With a scarf the player's deck is taken if it is playable; with null the first playable one is.
// The chosen ids are then shuffled, given to the model and turned into views, and the deal
// follows.
void McGame::acceptDeck(McSzalik* press) {
    if (deckChosen_) return;  // once per set-up
    GameConnect& gc = *main->gameConnect;
    McDecks* decks = main->decks_mc.get();
    auto playable = [decks](int n) { return decks && decks->countCards(n); };
    unsigned n = 2;
    if (press) {
        // "mcDeck2" ends in '2', and subtracting '0' gives 2.
        n = static_cast<unsigned>(press->name().back() - '0');
        gc.nrDeck = static_cast<int>(n);
        if (!playable(static_cast<int>(n))) {
            toast("Masz za mało kart w tej talii!", "You haven't enough cards in the deck!");
            return;
        }
    } else {
        // Deck 2 is the last resort and is taken without a test, so the set-up goes on even when
        // no deck is playable.
        n = playable(0) ? 0 : playable(1) ? 1 : 2;
        gc.nrDeck = static_cast<int>(n);
    }
    // Set only after the check above, so a refused scarf leaves the choice open for another press.
    deckChosen_ = true;

    std::vector<std::string> ids;
    // Empty pieces and ids the card data does not know are dropped, so the deck can come out
    // shorter than the stored list.
    for (auto& id : SetupRules::split(main->so ? main->so->getCards(n) : std::string(), ','))
        if (!id.empty() && main->appXML && main->appXML->hasCard(id)) ids.push_back(id);
    // The order after this shuffle is the order of drawing, so it has to happen before the model
    // and the views are filled from it.
    main->jux->shuffle(ids);
    duel_.deck.set(std::move(ids));
    makeDeckViews();

    mcChooseDeck->setVisible(false);
    for (auto* d : {mcDeck0.get(), mcDeck1.get(), mcDeck2.get()}) d->setVisible(false);
    dealCards();
}

// View i belongs to id i of the model. The hand, nextIndex and the exchange all rely on this, so
// both lists may only be reordered together.
void McGame::makeDeckViews() {
    cards_array.clear();
    for (const auto& id : duel_.deck.ids()) cards_array.push_back(makeCard(id));
}

// Needs appXML to be there. For the deck this holds, because acceptDeck() keeps no id without it
// and the loop in makeDeckViews() then has nothing to build.
std::shared_ptr<McCard> McGame::makeCard(const std::string& id) const {
    const AppXML& x = *main->appXML;
    return std::make_shared<McCard>(id, static_cast<int>(x.getCardAttack(id)), static_cast<int>(x.getCardHealth(id)),
                                    static_cast<int>(x.getCardPoints(id)), x.getCardDesc(id));
}

void McGame::dealCards() {
    GameConnect& gc = *main->gameConnect;
    const bool starts = gc.myTurn;
    // Three cards for the side that starts, four for the other, and fewer if the deck is smaller.
    const size_t handSize = std::min<size_t>(starts ? 3 : 4, cards_array.size());
    // The third card depends on the count: alone in the lower row it stands in the middle at 384,
    // with a fourth beside it at 234.
    const rt::Point places[4] = {{234, 280}, {534, 280}, starts ? rt::Point{384, 686} : rt::Point{234, 686},
                                 {534, 686}};
    changeCard_array.clear();
    for (size_t i = 0; i < handSize; ++i) {
        McCard& c = *cards_array[i];
        c.setPosition(places[i].x, places[i].y);
        c.setRotation(0);
        c.setAlpha(1);
        c.loadCard(this, true, kOpeningScale);
        duel_.deck.hold(i);
        // Marker i belongs to card i; acceptCards() reads the marks by that index. The number
        // given to the marker itself starts at 1.
        auto marker = std::make_shared<McChange>(*main, static_cast<unsigned>(i + 1));
        marker->setPosition(places[i].x, places[i].y);
        addChild(marker);
        changeCard_array.push_back(marker);
    }
    // The opening hand is the front of the deck, so drawing goes on right behind it: at 3 after
    // three cards.
    nextIndex = static_cast<unsigned>(handSize);
    placeCountersAndPiles(true);

    const bool quick = gc.privNr == 0;
    if (quick) {
        main->sched().schedule(this, kSetup, 1.0, [this] { mcCredits->bringToFront(); });
        mcAccept->setX(kAcceptQuickX);
        changeCost();
    }
    mcPile->show();
    mcPileEnemy->show();
    // The time ran out earlier: the hand is accepted as dealt, with no marks, and the controls
    // never appear.
    if (startTimeOut) {
        acceptCards(nullptr);
        return;
    }
    const double dif = main->dif169;
    mcChooseText->setY(Jux::valueEquivalent(dif, 0, 0.19, -40, 20));
    mcChooseText->setVisible(true);
    mcChooseText->bringToFront();
    mcAccept->setY(Jux::valueEquivalent(dif, 0, 0.19, 1000, 944));
    mcAccept->setVisible(true);
    mcAccept->bringToFront();
    if (quick) {
        mcGood->setPosition(kGoodX, mcAccept->y());
        mcGood->setVisible(true);
        mcGood->bringToFront();
        mcCredits->setPosition(kGoodX, mcGood->y() - 50);
        mcCredits->setVisible(true);
        mcCredits->bringToFront();
    }
}

unsigned McGame::markedCount() const {
    unsigned n = 0;
    for (auto& m : changeCard_array)
        if (m->isMarked()) ++n;
    return n;
}

// Refreshes price and colours from the current marks and returns the price, so acceptCards()
// decides on the same number the player sees. With a cost of 5 and 3 credits the label is "5/3",
// mcGood is grey and mcCredits orange.
unsigned McGame::changeCost() {
    const unsigned cost = SetupRules::exchangeCost(markedCount());
    const unsigned credits = main->so ? main->so->v4vc() : 0;
    mcCredits->setLabel(std::to_string(cost) + "/" + std::to_string(credits), 2);
    mcGood->changeColor(cost == 0 || cost > credits ? "grey" : "green");
    mcCredits->changeColor(cost > credits ? "orange" : "blue");
    return cost;
}

// Ends the exchange: splits the opening cards by their marks, puts model and views into the new
// order, makes the opponent's backs and sends the final hand. Only mcGood asks for the paid
// exchange; null and any other button mean the free one.
void McGame::acceptCards(McBtn* press) {
    if (cardsAccepted_ || !deckChosen_) return;  // once, after the deal
    const bool good = press && press == mcGood.get();
    const unsigned credits = main->so ? main->so->v4vc() : 0;
    // Both refusals return before the flag is set, so the player can change the marks and press
    // again.
    if (good) {
        const unsigned cost = changeCost();
        if (cost == 0) {
            toast("Zaznacz karty, które chcesz wymienić.", "Select the cards you want to replace.");
            return;
        }
        if (cost > credits) {
            toast("Masz za mało punktów wsparcia.", "Not enough credit points.");
            return;
        }
    }
    cardsAccepted_ = true;
    time_mc->hide();
    // startTimeOut is still false only when the player pressed in time, so this has to be read
    // before the next line sets it. From then on timeOut() treats an expiry as the end of a turn.
    if (!startTimeOut) time_mc->setIsAnyAction(true);
    startTimeOut = true;
    for (auto* d : std::initializer_list<rt::DisplayObject*>{mcChooseText.get(), mcAccept.get(), mcGood.get(),
                                                            mcCredits.get()})
        d->setVisible(false);
    // the opening cards split by their marks
    const size_t handSize = changeCard_array.size();
    std::vector<bool> marked(handSize);
    // Copied now, because the markers are removed further down.
    for (size_t i = 0; i < handSize; ++i) marked[i] = changeCard_array[i]->isMarked();
    if (std::find(marked.begin(), marked.end(), true) != marked.end()) main->playSound("changes");
    // the replacements, and the deck behind the opening hand in a new order
    std::vector<SetupRules::Card> deck;
    for (auto& c : cards_array) deck.push_back({c->sId, c->points, c->level});
    Jux& jux = *main->jux;
    const auto ex = SetupRules::exchange(deck, marked, good, [&jux](std::vector<size_t>& v) { jux.shuffle(v); });
    // The charge follows the cards really replaced, not the marks, and nothing is taken when none
    // was.
    if (good && ex.replacedCount > 0 && main->so)
        main->so->setV4vc(credits - SetupRules::exchangeCost(ex.replacedCount));
    std::vector<std::shared_ptr<McCard>> reordered;
    // order[i] is the old place of the card that comes to place i: if order starts with 5, the
    // card from place 5 moves to the front.
    for (size_t pos : ex.order) reordered.push_back(cards_array[pos]);
    // the model's deck in the same order: a replaced card leaves the hand, its replacement joins
    for (size_t i = 0; i < handSize; ++i)
        if (ex.replaced[i]) duel_.deck.release(i);
    // The releases above name places in the old order and the holds below places in the new one,
    // so the reordering has to stand between them.
    duel_.deck.reorder(ex.order);
    for (size_t i = 0; i < handSize; ++i) {
        if (!ex.replaced[i]) continue;
        // cards_array is still in the old order here, which makes the card leaving slot i and the
        // one entering it both reachable. It is replaced only after this loop.
        McCard& old = *cards_array[i];
        McCard& now = *reordered[i];
        old.unloadCard();
        now.setPosition(old.x(), old.y());
        now.setRotation(0);
        now.loadCard(this, true, kOpeningScale);
        duel_.deck.hold(i);
    }
    cards_array = std::move(reordered);
    // the opponent's opening hand, shown as backs once play starts
    for (auto& m : changeCard_array) m->remove();
    changeCard_array.clear();
    // The mirror of the own deal: the side that starts has three cards, so its opponent shows
    // four.
    const unsigned backs = main->gameConnect->myTurn ? 4 : 3;
    for (unsigned i = 0; i < backs; ++i) {
        auto back = std::make_shared<McReverse>(*this);
        back->setCacheAsBitmap(true);
        changeEnemyHand(back);
    }
    mcWaitText->setY(Jux::valueEquivalent(main->dif169, 0, 0.19, 970, 910));
    mcWaitText->setVisible(true);
    mcWaitText->bringToFront();
    // the opening hand and the scarf look to the other device
    std::vector<std::string> hand;
    // Read from the reordered array, so the other device gets the replacements and not the cards
    // given back.
    for (size_t i = 0; i < handSize; ++i) hand.push_back(cards_array[i]->sId);
    const int n = std::max(main->gameConnect->nrDeck, 0);
    unsigned colours[4] = {1, 1, 1, 1};
    std::string name;
    if (main->so) {
        const unsigned d = static_cast<unsigned>(n);
        colours[0] = main->so->getColor1(d);
        colours[1] = main->so->getColor2(d);
        colours[2] = main->so->getColor3(d);
        colours[3] = main->so->getColor4(d);
        name = main->so->getName(d);
    }
    main->gameConnect->saveAction(SetupRules::formatAC(hand, colours, name));
    main->sched().schedule(this, kCheckEnemyAC, 1.0, [this] { checkEnemyAC(); });
}

// Asks every half second until the opponent's hand has arrived, then opens the play in steps: the
// turn start or the opponent's points, the man after 1 second, the backs at 1.5, the finish and
// settings buttons at 2 and the voice button at 3.
void McGame::checkEnemyAC() {
    if (!visible()) return;
    GameConnect& gc = *main->gameConnect;
    if (!gc.isEnemyAC) {
        main->sched().schedule(this, kCheckEnemyAC, 0.5, [this] { checkEnemyAC(); });
        return;
    }
    rt::Scheduler& s = main->sched();
    s.schedule(this, kSetup, 2.0, [this] {
        finish_mc->show();
        settings_mc->show();
    });
    s.schedule(this, kSetup, 3.0, [this] { voice_mc->show(); });
    const bool enemyStarts = !gc.myTurn;
    s.schedule(this, kSetup, 1.0, [this, enemyStarts] {
        if (man_mc) man_mc->show(enemyStarts);
    });
    mcWaitText->setVisible(false);
    // The quick start needs both sides; one refusal gives both the normal points.
    const bool quick = isQS && isEnemyQS;
    points_mc->show(quick);
    pointsEnemy_mc->show(quick);
    alignCards();
    placeCountersAndPiles(false);  // the opening cards have left their places
    if (gc.myTurn) {
        s.schedule(this, kStartTurn, 1.0, [this] { startTurn(); });
    } else {
        pointsEnemy_mc->newTurnPoints();
        // Has to follow alignCards(), which clears the grey on each card while it is not the own
        // turn.
        for (auto& c : cards_array) c->setIsOff(true);
    }
    s.schedule(this, kAlignReverse, 1.5, [this] { alignReverse(); });
}

// One clock serves two phases. The first expiry during the set-up answers the step whose text is
// visible; after that, or once the hand is accepted, an expiry ends a turn unless the game is
// over.
void McGame::timeOut() {
    if (!startTimeOut) {
        // Set before the step is answered, because acceptMorale(), showDecks() and dealCards()
        // read it to run on without the player.
        startTimeOut = true;
        time_mc->hide();
        if (mcProposeText->visible())
            acceptMorale();
        else if (mcQuickStartText->visible())
            acceptQS(nullptr);
        else if (mcChooseDeck->visible())
            acceptDeck(nullptr);
        else if (mcChooseText->visible())
            acceptCards(nullptr);
        return;
    }
    if (!isGameOver) time_mc->turnTimeOut();
}

void McGame::changeToTheTop() {
    if (!acceptVisible() || !visible()) return;
    for (auto& m : changeCard_array) m->bringToFront();
}

void McGame::toast(const char* pl, const char* en) const {
    if (main->toast_mc) main->toast_mc->show(main->playerLng() == 1 ? pl : en);
}
