// The demonstrations of the tutorial: the cards and the deck-editor tiles of step 2, and the points
// bar and the scripted attack of step 4.
#include "battle/McPoints.hpp"
#include "core/Main.hpp"
#include "core/McExtImg.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McMini.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "tutorial/McTutorial.hpp"

using rt::Ease;

namespace {
struct TileSpec {
    const char* id;
    unsigned mode;
    double x;
};
// The tiles stand 172 apart. Their order is the index that tapTile() takes: the finger taps 0 and
// 1, the two that are not locked.
constexpr TileSpec kTiles[4] = {{"c5", McMini::kModeShowcase, 126},
                                {"c4", McMini::kModeShowcase, 298},
                                {"c1", McMini::kModeShowcaseLocked, 470},
                                {"c2", McMini::kModeShowcaseLocked, 642}};
constexpr double kTileY = 180;
// The cards enter from the right at x 800 and leave to the left at x -380, tilted by 6 degrees.
constexpr double kCardStartX = 800, kCardStartY = 100, kCardOutX = -380, kCardOutY = 200, kCardOutRotation = -6;
}  // namespace

// Makes a figure that ignores the mouse, since the script plays the taps itself. The caller has to
// keep it in tiles_ or pieces_: made_ holds it only weakly, and releaseFigures() walks just those
// two lists.
std::shared_ptr<McMini> McTutorial::makeFigure(const std::string& id, unsigned mode) {
    auto f = std::make_shared<McMini>(main, id, mode);
    f->setMouseEnabled(false);
    f->setMouseChildren(false);
    made_.push_back(f);
    return f;
}

// Every figure this screen made goes, whichever step made it and however often it started.
void McTutorial::releaseFigures() {
    for (auto* list : {&tiles_, &pieces_}) {
        for (auto& f : *list) {
            if (!f) continue;
            // The tweens go first, so none is left working on a figure that is being unloaded.
            main.sched().killTweensOf(f.get());
            f->unloadMini();
            if (f->parent()) f->removeFromParent();
        }
        list->clear();
    }
}

// ---------------------------------------------------------------- step 2

void McTutorial::processStep2() {
    narratorEntry();
    for (McExtImg* card : {imgKarta1.get(), imgKarta2.get(), imgKarta3.get()}) {
        putOn(card->shared_from_this());
        // An earlier run leaves the cards tilted at their exit point, so place, rotation and alpha
        // are all reset for a repeat.
        card->setPosition(kCardStartX, kCardStartY);
        card->setRotation(0);
        card->setAlpha(1);
        card->setVisible(true);
    }
    putOn(mcTxts[1]);  // the page lies above the cards
    putOn(categoriesPanel);
    categoriesPanel->setPosition(72, 80);
    categoriesPanel->setAlpha(0);
    categoriesPanel->setVisible(true);
    // Without this a repeated step would add four more tiles to those still in the list.
    releaseFigures();
    for (const TileSpec& t : kTiles) {
        auto tile = makeFigure(t.id, t.mode);
        tile->setPosition(t.x, kTileY);
        putOn(tile);
        tiles_.push_back(tile);
    }
    putOn(mcTouchO);
    putOn(imgFinger);
    // Visible but fully transparent: the timetable brings these in by alpha alone and never
    // switches their visibility.
    for (rt::DisplayObject* d : std::initializer_list<rt::DisplayObject*>{mcTouchO.get(), imgFinger.get(), mcCardDesc.get()}) {
        d->setAlpha(0);
        d->setVisible(true);
    }
    requestNarration(1.2);
}

// Lays out the whole scene in advance as timed entries. Where lt() gives two times, the first
// follows the Polish narration and the second the English one, so both have to be moved together
// with the recording.
void McTutorial::timetable2() {
    imgFinger->setPosition(384, kTileY + 120);
    imgFinger->setScale(1);
    auto fly = [this](McExtImg* card, double x, double y, double rotation, double over, Ease ease) {
        // The tween is built only when its entry runs, so it starts from wherever the card is at
        // that moment.
        return [this, card, x, y, rotation, over, ease] {
            rt::tweenOf(main.sched(), *card, over).x(x).y(y).rotation(rotation).ease(ease);
        };
    };
    auto fade = [this](rt::DisplayObject* d, double to, double over) {
        return [this, d, to, over] { rt::tweenOf(main.sched(), *d, over).alpha(to).ease(Ease::Linear); };
    };
    // The later a card starts, the shorter its flight, so the three land close together at 3.1,
    // 3.8 and 4.0. On the way out the flights grow longer instead and end at 7.5, 8.0 and 8.5.
    at(2, fly(imgKarta1.get(), 29, 94, -10, 1.1, Ease::SineOut));
    at(3, fly(imgKarta2.get(), 235, 48, 0, 0.8, Ease::SineOut));
    at(3.5, fly(imgKarta3.get(), 448, 42, 10, 0.5, Ease::SineOut));
    at(7, fly(imgKarta1.get(), kCardOutX, kCardOutY, kCardOutRotation, 0.5, Ease::SineIn));
    at(7.2, fly(imgKarta2.get(), kCardOutX, kCardOutY, kCardOutRotation, 0.8, Ease::SineIn));
    at(7.4, fly(imgKarta3.get(), kCardOutX, kCardOutY, kCardOutRotation, 1.1, Ease::SineIn));
    at(9, fade(categoriesPanel.get(), 1, 0.5));
    at(16, fade(categoriesPanel.get(), 0, 0.5));
    // The first card returns alone to the middle place that the second card had. Its description
    // is placed once the card has landed and is fully visible 1.5 after the start, at 18.1 in
    // Polish and 18.5 in English.
    at(lt(16.6, 17), [this] {
        rt::tweenOf(main.sched(), *imgKarta1, 1)
            .x(235)
            .y(48)
            .rotation(0)
            .ease(Ease::SineOut)
            .onComplete([this] {
                mcCardDesc->setPosition(imgKarta1->x(), imgKarta1->y());
                rt::tweenOf(main.sched(), *mcCardDesc, 0.5).alpha(1).ease(Ease::Linear);
            });
    });
    // The overlay does not move with the card, so it has to be gone before the card flies off: it
    // ends at 28.5 against 29 in Polish, and at 26.5 against 27 in English.
    at(lt(28, 26), fade(mcCardDesc.get(), 0, 0.5));
    at(lt(29, 27), fly(imgKarta1.get(), kCardOutX, kCardOutY, kCardOutRotation, 0.6, Ease::SineIn));
    at(lt(30, 28), [this] {
        for (auto& t : tiles_) rt::tweenOf(main.sched(), *t, 0.5).alpha(1).ease(Ease::Linear);
        rt::tweenOf(main.sched(), *imgFinger, 0.3).alpha(1).ease(Ease::Linear);
    });
    // The taps are scheduled from the finger's arrival; a step end cancels them with the rest.
    auto moveAndTap = [this](double x, double y, double over, size_t tile, double firstTap, double secondTap) {
        // Everything is captured by value because the closures run long after timetable2() has
        // returned.
        return [=, this] {
            rt::tweenOf(main.sched(), *imgFinger, over).x(x).y(y).ease(Ease::SineOut).onComplete([=, this] {
                at(firstTap, [this, tile] { tapTile(tile); });
                at(secondTap, [this, tile] { tapTile(tile); });
            });
        };
    };
    // Tap times count from the finger's arrival. In Polish the first tile is tapped at 31 + 1.5 +
    // 0.2 = 32.7 and again at 34.2, before the finger moves on at 35; the second tile follows at
    // 36.5 and 38.
    at(lt(31, 29), moveAndTap(86, 190, 1.5, 0, 0.2, 1.7));
    at(lt(35, 33), moveAndTap(248, 180, 1, 1, 0.5, 2));
    at(lt(40, 38), [this] { rt::tweenOf(main.sched(), *imgFinger, 1).x(398).y(330).ease(Ease::SineOut); });
    // The fade begins 0.7 into the last move and ends together with it, at 41 in Polish.
    at(lt(40.7, 38.7), fade(imgFinger.get(), 0, 0.3));
}

void McTutorial::tapTile(size_t index) {
    // The tiles may already have been released, which leaves the list empty.
    if (index >= tiles_.size()) return;
    tiles_[index]->tutorialCounter();
    rt::Scheduler& s = main.sched();
    mcTouchO->setPosition(imgFinger->x() + 47, imgFinger->y() + 25);
    mcTouchO->setAlpha(0);
    mcTouchO->setScale(0.1);
    // The ring may still be animating from the tap before, so its old tweens are stopped before
    // the new pair starts.
    s.killTweensOf(mcTouchO.get());
    rt::tweenOf(s, *mcTouchO, 0.3).alpha(0.8).ease(Ease::Linear);
    rt::tweenOf(s, *mcTouchO, 0.8).scale(1).ease(Ease::SineOut);
    // The ring reaches alpha 0.8 at 0.3, holds it until 0.5 and is gone at 0.8, just as it stops
    // growing.
    at(0.5, [this] { rt::tweenOf(main.sched(), *mcTouchO, 0.3).alpha(0).ease(Ease::Linear); });
}

// ---------------------------------------------------------------- step 4

void McTutorial::processStep4() {
    rt::Scheduler& s = main.sched();
    McExtImg& field = *imgPoleBitwy;
    // The y of the battlefield picture is the base for the pieces, frames and morale clip, which
    // keeps them aligned with the board wherever it is put.
    const double fieldY = putBattlefield();
    putOn(mcPointsTutorial);
    McExtImg& cloud = *imgChmurka;
    putOn(imgChmurka);
    cloud.setPosition(120, b() - 288);
    cloud.setAlpha(0);
    cloud.setVisible(true);
    putOn(mcTxts[3]);
    releaseFigures();
    auto own = makeFigure("c3", McMini::kModeTutorialOwn);
    own->setPosition(502, fieldY + 744);
    auto enemy = makeFigure("a6", McMini::kModeTutorialEnemy);
    enemy->setPosition(425, fieldY + 608);
    putOn(own);
    putOn(enemy);
    // The order is relied on later: index 0 is the attacker and index 1 the enemy.
    pieces_ = {own, enemy};
    putOn(imgFramesBlue);
    putOn(imgFrameRed);
    putOn(imgFrameRedFull);
    imgFramesBlue->setPosition(121, fieldY + 400);
    imgFrameRed->setPosition(355, fieldY + 528);
    // Both red frames share one position, so playDrag() can swap one for the other without a jump.
    // The full one is already opaque and waits on visibility alone.
    imgFrameRedFull->setPosition(355, fieldY + 528);
    for (McExtImg* f : {imgFramesBlue.get(), imgFrameRed.get()}) {
        f->setAlpha(0);
        f->setVisible(true);
    }
    imgFrameRedFull->setAlpha(1);
    imgFrameRedFull->setVisible(false);
    putOn(mcTouchO);
    putOn(imgFinger);
    for (rt::DisplayObject* d : std::initializer_list<rt::DisplayObject*>{mcTouchO.get(), imgFinger.get()}) {
        d->setAlpha(0);
        d->setVisible(true);
    }
    rt::Clip& p = *mcTxts[3];
    p.gotoAndStop(1);
    p.setAlpha(0);
    p.setVisible(true);
    placePage();
    // The morale clip shows without its caption, where step 3 puts it, also when step 3 never ran.
    putOn(mcMorale);
    mcMorale->setPosition(384, fieldY + 365);
    mcMorale->setAlpha(0);
    mcMorale->getChildByName("mcTxt")->setAlpha(0);
    mcMorale->setVisible(true);
    // The bar waits small and hidden beside the cloud, at b() - 188; timetable4() lets it grow
    // from there to its place below.
    mcPointsTutorial->setVisible(false);
    mcPointsTutorial->setScale(0.4);
    mcPointsTutorial->setY(cloud.y() + 100);
    rt::tweenOf(s, field, 0.5).alpha(1).delay(0.5).ease(Ease::Linear);
    rt::tweenOf(s, cloud, 1).alpha(1).delay(1.1).ease(Ease::Linear);
    requestNarration(1.2);
}

void McTutorial::timetable4() {
    rt::Scheduler& s = main.sched();
    const double fieldY = imgPoleBitwy->y();
    // show() puts up the tutorial scarf with 1/1; the bar stays hidden until 0.5 s
    mcPointsTutorial->show();
    mcPointsTutorial->setVisible(false);
    McMini* own = pieces_.size() > 0 ? pieces_[0].get() : nullptr;
    // The finger waits to the right, 100 below the own piece, at half the size it has in step 2.
    imgFinger->setPosition(700, (own ? own->y() : 0) + 100);
    imgFinger->setScale(0.5);
    auto fade = [this](rt::DisplayObject* d, double to) {
        return [this, d, to] { rt::tweenOf(main.sched(), *d, 0.5).alpha(to).ease(Ease::Linear); };
    };
    at(0.5, [this, fieldY] {
        mcPointsTutorial->setVisible(true);
        rt::tweenOf(main.sched(), *mcPointsTutorial, 0.6).y(fieldY + 1070).scale(1.2).ease(Ease::SineOut);
    });
    for (double t : {3.0, 5.0})
        s.schedule(this, kNewTurnPoints, t, [this] { mcPointsTutorial->newTurnPoints(); });
    // The fades hold raw piece pointers, so pending entries must be cancelled before the pieces
    // are released, as finishStep() does.
    if (pieces_.size() == 2) {
        at(13, fade(pieces_[0].get(), 1));
        at(14, fade(pieces_[1].get(), 1));
    }
    at(13.5, fade(mcMorale.get(), 1));
    at(lt(19, 18), fade(imgFramesBlue.get(), 1));
    at(lt(22, 21), fade(imgFramesBlue.get(), 0));
    at(lt(23, 22), fade(imgFrameRed.get(), 1));
    at(lt(27, 25.5), fade(imgFramesBlue.get(), 1));
    // The finger needs 1 to reach x 502 - 20 = 482, so the drag begins at 38 in Polish and 39 in
    // English.
    at(lt(37, 38), [this] {
        if (pieces_.empty()) return;
        McMini& own = *pieces_[0];
        rt::tweenOf(main.sched(), *imgFinger, 0.3).alpha(1).ease(Ease::Linear);
        rt::tweenOf(main.sched(), *imgFinger, 1)
            .x(own.x() - 20)
            .y(own.y())
            .ease(Ease::SineOut)
            .onComplete([this] { playDrag(); });
    });
}

// The finger has arrived on the own piece: it drags the arrow onto the enemy and lets go.
void McTutorial::playDrag() {
    // Times below count from the finger's arrival: press at 0.5, drag from 1.5 to 2.5, release at
    // 3 and fight at 4.5. The later entries index both pieces without testing again.
    if (pieces_.size() != 2) return;
    at(0.5, [this] {
        McMini& own = *pieces_[0];
        main.playSound("btn1");
        arrow_mc->show(own.x(), own.y() + 10);
        arrow_mc->setColor("gray");
        imgFinger->bringToFront();
        rt::Scheduler& s = main.sched();
        // The ring is raised before the finger, so both end up above the arrow with the finger on
        // top.
        mcTouchO->bringToFront();
        imgFinger->bringToFront();
        // About half the offset used in tapTile(), 47 and 25, because the finger is drawn here at
        // scale 0.5.
        mcTouchO->setPosition(imgFinger->x() + 24, imgFinger->y() + 12);
        mcTouchO->setAlpha(0);
        mcTouchO->setScale(0.1);
        s.killTweensOf(mcTouchO.get());
        rt::tweenOf(s, *mcTouchO, 0.3).alpha(0.8).ease(Ease::Linear);
        rt::tweenOf(s, *mcTouchO, 0.8).scale(0.7).ease(Ease::SineOut);
    });
    at(1, [this] { rt::tweenOf(main.sched(), *mcTouchO, 0.3).alpha(0).ease(Ease::Linear); });
    at(1.5, [this] {
        McMini& enemy = *pieces_[1];
        rt::tweenOf(main.sched(), *imgFinger, 1)
            .x(enemy.x() - 40)
            .y(enemy.y() - 10)
            .ease(Ease::SineInOut)
            .onUpdate([this] { arrow_mc->setDirection(); });
    });
    // The target lights up 0.7 into the drag, shortly before the finger stops at 2.5.
    at(2.2, [this] {
        arrow_mc->setColor("red");
        imgFrameRed->setVisible(false);
        imgFrameRedFull->setVisible(true);
    });
    at(3, [this] { rt::tweenOf(main.sched(), *imgFinger, 0.5).alpha(0).ease(Ease::Linear); });
    main.sched().schedule(this, kPrepareToFight, 4.5, [this] { prepareToFight(); });
}

// Clears away the arrow and the frames, then starts the fight. The frames are switched off by
// visibility and keep their alpha, which is why processStep4() sets both again on a repeat.
void McTutorial::prepareToFight() {
    arrow_mc->setVisible(false);
    for (McExtImg* f : {imgFramesBlue.get(), imgFrameRed.get(), imgFrameRedFull.get()}) f->setVisible(false);
    if (pieces_.size() == 2) pieces_[0]->fightTutorial(pieces_[1].get());
    // The enemy's number drops 3 after the fight begins; a step ended earlier cancels the change.
    at(3, [this] { enemy_txt->setText("98"); });
}
