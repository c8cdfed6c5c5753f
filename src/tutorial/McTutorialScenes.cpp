// The narration, the text pages and the scenes of steps 1, 3 and 5 of the tutorial.
#include "battle/McPoints.hpp"
#include "core/Main.hpp"
#include "core/McExtImg.hpp"
#include "core/Sounds.hpp"
#include "pieces/McArrow.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "tutorial/McTutorial.hpp"
#include "tutorial/TutorialScript.hpp"

using rt::Ease;

namespace {
// The offset leads to the middle of the page, not to its corner, because pageClip() centres the
// text on the clip's origin. With the cloud at x = 160 the text is centred on x = 445.
constexpr double kPageDX = 285, kPageDY = 145;  // the page's place in the cloud
}  // namespace

double McTutorial::b() const { return main.yBottom; }

// The timetables call this from startText(), so t counts from the moment the narration starts, on
// the same clock as the page changes.
void McTutorial::at(double t, std::function<void()> fn) { main.sched().schedule(this, kScene, t, std::move(fn)); }

void McTutorial::putOn(const std::shared_ptr<rt::DisplayObject>& part) { addChild(part); }

// Lines the board's bottom edge up with the bottom of the screen and leaves it transparent for a
// later fade. The returned top edge is the base from which processStep3() places the halves, the
// morale display and the markers.
double McTutorial::putBattlefield() {
    McExtImg& field = *imgPoleBitwy;
    putOn(imgPoleBitwy);
    field.setPosition(0, b() - field.height());
    field.setAlpha(0);
    field.setVisible(true);
    return field.y();
}

// The parent test makes this a no-op for a part that was not put on or is already off, so a
// clean-up may run at any point of a step.
void McTutorial::takeOff(rt::DisplayObject& part) {
    if (part.parent() == this) removeChild(&part);
}

// Ends running tweens only. The calls made through schedule() are owned by this object, which is
// not among the targets here, so pending page changes and scene actions are not cancelled by it.
void McTutorial::stopAnimations() {
    rt::Scheduler& s = main.sched();
    for (const auto& v : views_) s.killTweensOf(v.view);
    for (auto& p : mcTxts) s.killTweensOf(p.get());
    // The caption "mcTxt" is listed beside its parent because timetable3() fades it on its own.
    for (rt::DisplayObject* d : std::initializer_list<rt::DisplayObject*>{mcMorale.get(), mcMorale->getChildByName("mcTxt"),
                                 static_cast<rt::DisplayObject*>(mcPierwsza.get()), mcDruga.get(), pointsPanel.get(),
                                 resultHolder.get(), categoriesPanel.get(), mcCardDesc.get(), mcTouchO.get(),
                                 mcPointsTutorial.get(), arrow_mc.get()})
        if (d) s.killTweensOf(d);
}

// The pages wait for the sound: startText() runs from the callback of audioTutorial(), not after a
// fixed delay, so text and voice start together. With no sounds object this call does nothing.
void McTutorial::requestNarration(double after) {
    main.sched().schedule(this, kAudioTutorial, after, [this] {
        if (!main.sounds) return;
        // The callback is handed to the sounds object and may come after this screen is gone. It
        // tests the weak pointer before it touches this.
        std::weak_ptr<const void> alive = alive_;
        main.sounds->audioTutorial(step, [this, alive] {
            if (!alive.expired()) startText();
        });
    });
}

void McTutorial::placePage() {
    if (rt::Clip* p = page()) p->setPosition(imgChmurka->x() + kPageDX, imgChmurka->y() + kPageDY);
}

// Used as the onUpdate of the narrator's tweens, so the cloud and its page keep their distance
// while he moves. It sets y alone; a change of x has to be made separately.
void McTutorial::cloudOverNarrator() {
    imgChmurka->setY(imgRoziruva->y() - lt(310, 280));
    placePage();
}

// ---------------------------------------------------------------- narration and pages

void McTutorial::startText() {
    // The callback can arrive late, after the step has ended or the screen was hidden. The
    // textStarted_ test keeps a second call from scheduling each page change twice.
    if (state_ != State::StepPlaying || textStarted_ || !visible()) return;
    textStarted_ = true;
    // Page 1 is due at time 0, so it is shown directly and the loop below starts at index 1. With
    // the times 0, 8, 16, 19.2, 24 and 28.5 the clip goes through frames 2 to 7.
    nextText();
    const TutorialStepScript& s = TutorialScript::step(step, lng_);
    rt::Scheduler& sched = main.sched();
    for (size_t i = 1; i < s.pageTimes.size(); ++i) sched.schedule(this, kNextText, s.pageTimes[i], [this] { nextText(); });
    sched.schedule(this, kFinishStep, s.end, [this] { finishStep(false); });
    // Step 1 has no timetable, as processStep1() has already started all its movement.
    switch (step) {
    case 2: timetable2(); break;
    case 3: timetable3(); break;
    case 4: timetable4(); break;
    case 5: timetable5(); break;
    default: break;
    }
}

void McTutorial::nextText() {
    rt::Clip* p = page();
    if (!p) return;
    // Alpha goes to 0 before the frame changes, so the new words fade in instead of appearing at
    // full strength.
    p->setAlpha(0);
    p->gotoAndStop(p->currentFrame() + 1);  // stays on the last page past the end
    rt::tweenOf(main.sched(), *p, kPageFade).alpha(1).ease(Ease::Linear);
}

// ---------------------------------------------------------------- shared entry

// The narrator rises from below the screen on the left and the cloud fades in above it.
void McTutorial::narratorEntry() {
    rt::Scheduler& s = main.sched();
    McExtImg& nar = *imgRoziruva;
    McExtImg& cloud = *imgChmurka;
    putOn(imgRoziruva);
    putOn(imgChmurka);
    // The index needs step to be 1 to 5.
    putOn(mcTxts[step - 1]);
    nar.setVisible(true);
    nar.setAlpha(1);
    nar.setRotation(0);
    nar.setPosition(-30, b());
    cloud.setVisible(true);
    // This is the height cloudOverNarrator() would give once the narrator is up: 220 + 310 and 250
    // + 280 both make 530, so the cloud does not jump at his next move.
    cloud.setPosition(120, b() - 530);
    cloud.setAlpha(0);
    rt::Clip& p = *mcTxts[step - 1];
    // Frame 1 is blank; the first nextText() moves on to page 1.
    p.gotoAndStop(1);
    p.setAlpha(0);
    p.setVisible(true);
    placePage();
    rt::tweenOf(s, nar, 0.6).y(b() - lt(220, 250)).delay(0.5).ease(Ease::QuadOut);
    // The delay of 1.1 is the narrator's 0.5 of waiting plus 0.6 of rising, so the cloud appears
    // when he has arrived.
    rt::tweenOf(s, cloud, 1).alpha(1).delay(1.1).ease(Ease::Linear);
}

// ---------------------------------------------------------------- step 1

void McTutorial::processStep1() {
    rt::Scheduler& s = main.sched();
    McExtImg& nar = *imgRoziruva;
    McExtImg& cloud = *imgChmurka;
    putOn(imgRoziruva);
    putOn(imgChmurka);
    putOn(mcTxts[0]);
    nar.setVisible(true);
    nar.setAlpha(1);
    nar.setRotation(0);
    // He starts exactly one width left of the screen and slides in to x = 10.
    nar.setPosition(-nar.width(), b() - nar.height());
    cloud.setVisible(true);
    cloud.setPosition(160, nar.y() - lt(310, 280));
    cloud.setAlpha(0);
    rt::Clip& p = *mcTxts[0];
    p.gotoAndStop(1);
    p.setAlpha(0);
    p.setVisible(true);
    placePage();
    rt::tweenOf(s, nar, 1).x(10).delay(0.5).ease(Ease::QuadOut);
    rt::tweenOf(s, cloud, 1).alpha(1).delay(1.5).ease(Ease::Linear);
    requestNarration(1.6);
}

// ---------------------------------------------------------------- step 3

void McTutorial::processStep3() {
    McExtImg& field = *imgPoleBitwy;
    const double fieldY = putBattlefield();
    putOn(imgHalfMy);
    imgHalfMy->setPosition(0, fieldY + field.height() - imgHalfMy->height());
    putOn(imgHalfEnemy);
    imgHalfEnemy->setPosition(0, fieldY);
    for (McExtImg* h : {imgHalfMy.get(), imgHalfEnemy.get()}) {
        h->setAlpha(0);
        h->setVisible(true);
    }
    // Comes after the board and its halves so that the narrator and the cloud are added above
    // them.
    narratorEntry();
    putOn(mcMorale);
    mcMorale->setPosition(384, fieldY + 365);
    mcMorale->setAlpha(0);
    mcMorale->setVisible(true);
    putOn(mcPierwsza);
    putOn(mcDruga);
    putOn(pointsPanel);
    pointsPanel->setPosition(72, 120);
    pointsPanel->setAlpha(0);
    pointsPanel->setVisible(true);
    mcPierwsza->setPosition(260, fieldY + 582);
    mcDruga->setPosition(260, fieldY + 448);
    for (rt::Clip* m : {mcPierwsza.get(), mcDruga.get()}) {
        m->setAlpha(0);
        m->setVisible(true);
    }
    requestNarration(1.2);
}

void McTutorial::timetable3() {
    // Returns an action for at() and starts nothing yet. It captures the raw pointer by value, so
    // the part must outlive the schedule.
    auto fade = [this](rt::DisplayObject* d, double to, double over = 0.5) {
        return [this, d, to, over] { rt::tweenOf(main.sched(), *d, over).alpha(to).ease(Ease::Linear); };
    };
    at(1, [this] {
        rt::tweenOf(main.sched(), *imgRoziruva, 0.5)
            .y(b())
            .ease(Ease::SineIn)
            .onUpdate([this] { cloudOverNarrator(); })
            .onComplete([this] { imgRoziruva->setVisible(false); });
    });
    at(1.5, fade(imgPoleBitwy.get(), 1));
    at(3.5, fade(imgHalfEnemy.get(), 1, 0.3));
    at(4.5, fade(imgHalfEnemy.get(), 0, 0.3));
    at(5, fade(imgHalfMy.get(), 1, 0.3));
    at(6, fade(imgHalfMy.get(), 0, 0.3));
    at(10, fade(mcMorale.get(), 1));
    // Only the caption goes; the number stays until the whole display fades. cleanUpStep() sets
    // the caption's alpha back to 1 for the next showing.
    at(16, fade(mcMorale->getChildByName("mcTxt"), 0));
    // Page 5 names both lines and comes at 17.5 or 19.5 seconds, by language. The first marker
    // follows half a second later, and the second one appears after the first has gone.
    at(lt(18, 20), fade(mcPierwsza.get(), 1));
    at(lt(21.5, 23.5), fade(mcPierwsza.get(), 0));
    at(lt(22.5, 24.5), fade(mcDruga.get(), 1));
    at(lt(25.5, 27.5), fade(mcDruga.get(), 0));
    at(lt(26, 28), fade(mcMorale.get(), 0));
    at(lt(26.5, 28.5), fade(imgPoleBitwy.get(), 0));
    at(lt(27, 29), [this] {
        imgRoziruva->setVisible(true);
        rt::tweenOf(main.sched(), *imgRoziruva, 1)
            .y(b() - 220)
            .ease(Ease::SineOut)
            .onUpdate([this] { cloudOverNarrator(); });
    });
    at(29, fade(pointsPanel.get(), 1));
}

// ---------------------------------------------------------------- step 5

void McTutorial::processStep5() {
    putOn(resultHolder);
    resultHolder->setPosition(-360, 100);
    resultHolder->setRotation(0);
    resultHolder->setVisible(true);
    narratorEntry();
    requestNarration(1.2);
}

void McTutorial::timetable5() {
    at(1, [this] {
        rt::tweenOf(main.sched(), *resultHolder, 1).x(320).y(-20).rotation(15).ease(Ease::SineOut);
    });
    at(lt(12, 11), [this] {
        rt::tweenOf(main.sched(), *resultHolder, 1).x(870).y(60).rotation(5).ease(Ease::SineIn);
    });
    at(lt(13.5, 12.5), [this] {
        rt::tweenOf(main.sched(), *imgChmurka, 0.5).alpha(0).ease(Ease::Linear);
        if (rt::Clip* p = page()) {
            // A page fade still running would raise the alpha again, so it is stopped before the
            // page is hidden.
            main.sched().killTweensOf(p);
            p->setAlpha(0);
        }
    });
    at(lt(14, 13), [this] {
        rt::tweenOf(main.sched(), *imgRoziruva, 1)
            .x(10)
            .y(b() - imgRoziruva->height())
            .ease(Ease::SineInOut)
            .onUpdate([this] { cloudOverNarrator(); });
    });
    // The cloud moved unseen with the narrator and returns at his side. 15 and 14 are also the
    // times of page 4 in the two scripts, so cloud and words come back together.
    at(lt(15, 14), [this] {
        imgChmurka->setX(160);
        placePage();
        rt::tweenOf(main.sched(), *imgChmurka, 0.5).alpha(1).ease(Ease::Linear);
    });
}

// ---------------------------------------------------------------- clean-ups

void McTutorial::cleanUpStep(unsigned nr) {
    // Comes first, since a tween left running would go on changing the parts that are reset below.
    stopAnimations();
    auto hideAll = [](std::initializer_list<rt::DisplayObject*> parts) {
        for (auto* d : parts) d->setVisible(false);
    };
    // Stays null for a number outside 1 to 5, where the switch falls to its default and does not
    // use it.
    rt::DisplayObject* pageClip = nr >= 1 && nr <= 5 ? mcTxts[nr - 1].get() : nullptr;
    switch (nr) {
    case 1:
        hideAll({imgRoziruva.get(), imgChmurka.get(), pageClip});
        break;
    case 2:
        hideAll({imgKarta1.get(), imgKarta2.get(), imgKarta3.get(), categoriesPanel.get(), imgRoziruva.get(),
                 imgChmurka.get(), pageClip, mcCardDesc.get(), imgFinger.get(), mcTouchO.get()});
        takeOff(*categoriesPanel);
        releaseFigures();
        break;
    case 3:
        hideAll({imgRoziruva.get(), imgChmurka.get(), pageClip, mcMorale.get(), mcPierwsza.get(), mcDruga.get(),
                 imgPoleBitwy.get(), imgHalfMy.get(), imgHalfEnemy.get()});
        mcMorale->getChildByName("mcTxt")->setAlpha(1);
        takeOff(*pointsPanel);
        break;
    case 4:
        releaseFigures();
        hideAll({imgFinger.get(), mcTouchO.get(), arrow_mc.get(), imgFramesBlue.get(), imgFrameRed.get(),
                 imgFrameRedFull.get(), imgChmurka.get(), pageClip, imgPoleBitwy.get(), mcMorale.get()});
        mcPointsTutorial->hide();
        mcMorale->getChildByName("mcTxt")->setAlpha(1);
        break;
    case 5:
        hideAll({imgRoziruva.get(), imgChmurka.get(), pageClip});
        takeOff(*resultHolder);
        break;
    default:
        break;
    }
}
