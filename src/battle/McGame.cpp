#include "battle/McGame.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McChange.hpp"
#include "battle/McDisable.hpp"
#include "battle/McBtnSettings.hpp"
#include "battle/McEnemyVoice.hpp"
#include "battle/McDrunkDriver.hpp"
#include "battle/McLucky.hpp"
#include "battle/McGameSettings.hpp"
#include "battle/McVoice.hpp"
#include "battle/McVoices.hpp"
#include "battle/McLangText.hpp"
#include "battle/McMan.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPercent.hpp"
#include "battle/McPile.hpp"
#include "battle/McPoints.hpp"
#include "battle/McReverse.hpp"
#include "battle/McTime.hpp"
#include "core/Main.hpp"
#include "core/McBg.hpp"
#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "core/McInfo.hpp"
#include "core/SO.hpp"
#include "duel/DuelTimings.hpp"
#include "home/McSzalik.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameResult.hpp"
#include "pieces/McAlpha.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "tutorial/McTip.hpp"

McGame::McGame(Main& m) : HasMain(&m), duelPlayer_(duel_, m.sched()) {
    setName("game_mc");
    setVisible(false);
    enemyLevel = 0;
    enemyName.clear();
    enemyAvatar.clear();
    enemyAppVer = m.appVer;
    // the background, then the board
    mcBg = std::make_shared<rt::Clip>();
    mcBg->setName("mcBg");
    mcBg->setY(kBgY);
    addChild(mcBg);
    imgBg = std::make_shared<McExtImg>(m);
    imgBg->setName("imgBg");
    imgBg->setEdgeBands(true);
    mcBg->addChild(imgBg);
    for (unsigned i = 0; i < 16; ++i) {
        fields_array.push_back(std::make_shared<McField>(m, i, duel_.board.field(i)));
        addChild(fields_array.back());
    }
    // A death frees its field at once: the field goes unlit and lets the piece's view go.
    duelPlayer_.on<DuelEvents::Died>([this](const DuelEvent&, const DuelEvents::Died& d) {
        if (d.piece->field < 0 || static_cast<size_t>(d.piece->field) >= fields_array.size()) return;
        McField& f = *fields_array[static_cast<size_t>(d.piece->field)];
        f.setFrame();
        if (f.mini_mc && f.mini_mc->piece() == d.piece) f.vacate(McField::Slot::Piece);
    });
    // A refresh's hit marker and numbers are drawn on the piece's view as the refresh takes them.
    duelPlayer_.on<DuelEvents::Hit>([this](const DuelEvent&, const DuelEvents::Hit& h) {
        if (const std::shared_ptr<McMini> view = pieceViews_.find(h.target)) view->showHit(h.amount);
    });
    duelPlayer_.on<DuelEvents::StatsChanged>([this](const DuelEvent&, const DuelEvents::StatsChanged& c) {
        if (const std::shared_ptr<McMini> view = pieceViews_.find(c.piece)) view->showStats();
    });
    morale_mc = std::make_shared<McMorale>(duel_, Duel::Side::Local, duelPlayer_);
    morale_mc->setName("mcMorale");
    moraleEnemy_mc = std::make_shared<McMorale>(duel_, Duel::Side::Remote, duelPlayer_);
    moraleEnemy_mc->setName("mcMoraleEnemy");
    points_mc = std::make_shared<McPoints>(m, "mcPoints", duel_, Duel::Side::Local, duelPlayer_);
    settings_mc = std::make_shared<McBtnSettings>(*this);
    addChild(settings_mc);
    voice_mc = std::make_shared<McVoice>(*this);
    addChild(voice_mc);
    enemyVoice_mc = std::make_shared<McEnemyVoice>(*this);
    addChild(enemyVoice_mc);
    // the widgets, then the set-up's children and their handlers
    buildWidgets();
    buildSetupChildren();
    // the piles tell what is left
    mcPile->on(rt::EventType::MouseDown, [this](rt::Event&) { pileToast(true); });
    mcPileEnemy->on(rt::EventType::MouseDown, [this](rt::Event&) { pileToast(false); });
    arrow_mc = std::make_shared<McArrow>(this);
    addChild(arrow_mc);
    drunkDriver_mc = std::make_shared<McDrunkDriver>();
    addChild(drunkDriver_mc);
    lucky_mc = std::make_shared<McLucky>(m);
    addChild(lucky_mc);
    ammo_mc->setVisible(false);
    mcPercent->label_txt->setText(m.playerLng() == 1 ? "szansa:" : "chance:");
    mcPercent->setVisible(false);
    mcPercent->setMouseEnabled(false);
    mcPercent->setMouseChildren(false);
    // the touch zones wait off the screen until the hand is laid out
    for (unsigned i = 0; i < kHandMax; ++i) alphas_array.push_back(std::make_shared<McAlpha>(m));
    mcDisable->bringToFront();
    mcBlack->setVisible(false);
    // Art drawn by code that mostly stands still is kept as a picture between its changes.
    for (rt::DisplayObject* d : std::initializer_list<rt::DisplayObject*>{
             morale_mc.get(), moraleEnemy_mc.get(), points_mc.get(), pointsEnemy_mc.get(), mcPile.get(),
             mcPileEnemy.get(), finish_mc.get(), mcOverMorale.get(), mcBlack.get(), mcProposeText.get(),
             mcQuickStartText.get(), mcChooseDeck.get(), mcChooseText.get(), mcWaitText.get(), mcYourTurn.get(),
             mcDeck0.get(), mcDeck1.get(), mcDeck2.get()})
        d->setCacheAsBitmap(true);
}

McGame::~McGame() { main->sched().unscheduleTarget(this); }

bool McGame::acceptVisible() const { return mcAccept && mcAccept->visible(); }

// ------------------------------------------------------------------ opening and closing

void McGame::show() {
    if (main->adMob) main->adMob->hideBanner();
    // a coach mark left from an earlier battle counts as seen
    closeTip(true);
    if (!tipLeft_.empty() && main->so) main->so->setTipsOk(tipLeft_);
    tipLeft_.clear();
    if (main->ga) main->ga->view("Game");
    // a new duel
    duel_.begin();
    if (main->so) main->so->setGameInProgress(true);
    // nothing of an earlier set-up goes on
    main->sched().unschedule(this, kCheckEnemyAM);
    main->sched().unschedule(this, kCheckEnemyAC);
    hideDisable();
    if (main->bg_mc && main->bg_mc->imgBg) main->bg_mc->imgBg->imgUnload();
    // the widgets of play come with the end of the set-up
    setVisible(true);
    for (auto* d : std::initializer_list<rt::DisplayObject*>{points_mc.get(), pointsEnemy_mc.get(), finish_mc.get(),
                                                            settings_mc.get(), mcBlack.get(), mcYourTurn.get()})
        d->setVisible(false);
    voice_mc->hide();
    settings_mc->hide();
    points_mc->hide();
    pointsEnemy_mc->hide();
    mcPile->hide();
    mcPileEnemy->hide();
    finish_mc->hide();
    hidePercent();
    for (auto& c : changeCard_array) c->remove();
    changeCard_array.clear();
    // the cover over the board until the morale is agreed
    main->sched().killTweensOf(mcOverMorale.get());
    mcOverMorale->setAlpha(1);
    mcOverMorale->setVisible(true);
    mcOverMorale->bringToFront();
    // the opponent's badge is made anew for each duel
    if (man_mc) man_mc->unload();
    man_mc = McMan::create(*main, enemyLevel, enemyName, enemyAvatar);
    showMorale();
}

void McGame::cancelBattleTimers() {
    rt::Scheduler& s = main->sched();
    s.unscheduleTarget(this);
    // the duel's own steps still to come go with the screen's
    duel_.end();
    duelPlayer_.stop();
    cancelWidgetTimers();
    if (man_mc) man_mc->cancelTimers();
    // Everything else that moves on the screen: cards, backs, markers, banner, cover, tokens.
    std::vector<rt::DisplayObject*> stack{this};
    while (!stack.empty()) {
        rt::DisplayObject* d = stack.back();
        stack.pop_back();
        s.killTweensOf(d);
        if (dynamic_cast<McBtn*>(d)) continue;  // buttons keep their own set-up calls
        if (d != this) s.unscheduleTarget(d);
        for (size_t i = 0; i < d->numChildren(); ++i) stack.push_back(d->childAt(i));
    }
    for (auto* list : {&cards_array, &cardsEnemy_array})
        for (auto& c : *list) {
            s.killTweensOf(c.get());
            s.unscheduleTarget(c.get());
        }
    for (auto& r : reverse_array) s.killTweensOf(r.get());
}

void McGame::hide() {
    cancelBattleTimers();
    imgBg->imgUnload();
    for (auto& c : changeCard_array) c->remove();
    changeCard_array.clear();
    releaseReveal();
    for (auto& c : cards_array) c->unloadCard();
    cards_array.clear();
    duel_.deck.clear();
    nextIndex = 0;
    visibleCards = 0;
    isAlignCards = false;
    while (auto back = changeEnemyHand()) back->hide();
    for (auto& z : alphas_array) {
        z->setOff();
        if (z->parent() == this) removeChild(z.get());
    }
    dropDragged();
    // the coach mark goes with the screen; the next opening records it as seen
    if (tip_mc) tipLeft_ = tip_mc->activeTip;
    closeTip();
    for (auto& f : fields_array) f->clear();
    // Pieces off the fields whose picture the end cut short (a death, an explosion) would stand
    // frozen in the next battle: they go with this one.
    std::vector<std::shared_ptr<McMini>> left;
    for (size_t i = 0; i < numChildren(); ++i)
        if (auto p = std::dynamic_pointer_cast<McMini>(childAt(i)->shared_from_this())) left.push_back(std::move(p));
    for (auto& p : left) p->unloadMini();
    if (man_mc) {
        man_mc->unload();
        man_mc.reset();
    }
    hideDisable();
    mcBlack->setVisible(false);
    mcYourTurn->setVisible(false);
    setVisible(false);
}

// The piece or card token in the player's hand goes, and with it the trash can it opened.
void McGame::closeTip(bool seen) {
    if (!tip_mc) return;
    tip_mc->hide(seen);
    tip_mc.reset();
}

void McGame::dropDragged() {
    if (miniDragging_mc) {
        miniDragging_mc->unloadMini();
        miniDragging_mc.reset();
    }
    finish_mc->setTrash(0);
}

void McGame::gameOver(bool infoVisible) {
    if (!duel_.over()) return;  // the battle ends once
    main->sched().unschedule(this, kBanner);
    main->sched().killTweensOf(mcYourTurn.get());
    mcYourTurn->setVisible(false);
    time_mc->hide();
    // a drag under way ends without its drop: a piece stays on its field, a card token leaves
    finish_mc->setTrash(0);
    if (miniDragging_mc) {
        auto dragged = std::move(miniDragging_mc);
        dragged->cancelDrag();
    }
    for (auto& f : fields_array) f->setFrame();
    if (main->voices_mc) main->voices_mc->hide();
    if (main->gameSettings_mc) main->gameSettings_mc->hide();
    main->gameConnect->cancelAll();
    hidePercent();
    // a dialog brings the result itself; else it follows 2 s after the last morale fell
    if (infoVisible) return;
    showDisable(5);
    duelPlayer_.apply([this] { duel_.resultIn(DuelTimings::kResult); });
}

void McGame::showResult(DuelEvents::GameOver::Result result) {
    using Result = DuelEvents::GameOver::Result;
    const char* name = result == Result::Win    ? "win"
                       : result == Result::Lose ? "lose"
                       : result == Result::Draw ? "draw"
                                                : "error";
    if (main->gr_mc) main->gr_mc->show(name, moraleStart, static_cast<unsigned>(std::max(0, moraleEnemy_mc->morale)));
    hide();  // the result screen's picture of the board comes with that screen
}

void McGame::showConnectionInfo(bool isEnemyLost) {
    if (isGameOver) return;
    main->sched().unschedule(this, kCheckEnemyAM);
    main->sched().unschedule(this, kCheckEnemyAC);
    if (main->gr_mc) main->gr_mc->rematchPossible = false;
    const char* key = !isEnemyLost ? "connectionLost"
                      : proposeEnemyMorale == 0 ? "enemyConnectionLostStart"
                                                : "enemyConnectionLost";
    showEndNotice(key);
}

// A dialog's ending: the dialog closes and the result screen opens a moment later.
void McGame::endWith(DuelEvents::GameOver::Result result) {
    duel_.over();
    if (main->info_mc) main->info_mc->hide();
    duelPlayer_.apply([this, result] { duel_.resultIn(DuelTimings::kDialogResult, result); });
}

void McGame::gameOverWin() { endWith(DuelEvents::GameOver::Result::Win); }
void McGame::gameOverLose() { endWith(DuelEvents::GameOver::Result::Lose); }
void McGame::gameOverError() { endWith(DuelEvents::GameOver::Result::Error); }
