// The piece's picture: which portrait file a piece asks for, ids that never become a path, one
// portrait at a time, late portraits, the snapshot rebuilt only for a visible change, the grey look,
// and the live tiles of the deck editor and the tutorial.
#include "PieceFixture.hpp"

#include "core/SO.hpp"
#include "pieces/WeaponBadge.hpp"

#include <gtest/gtest.h>

using kvtest::PieceClient;

// Opponent characters get an "e" after the id, while the weapon w3 and the trap z7 keep the bare
// id even for the opponent. A b4 with sex "m" adds an "a" last, so the opponent's asks for b4ea.
TEST(McMiniPicture, PortraitPathTable) {
    PieceClient c;
    struct Case {
        const char* id;
        unsigned mode;
        const char* sex;  // nullptr: the catalogue's
        const char* path;
    } cases[] = {
        {"a1", McMini::kModeOwn, nullptr, "minis/a1.rys"},
        {"a1", McMini::kModeEnemy, nullptr, "minis/a1e.rys"},
        {"e10", McMini::kModeEnemy, nullptr, "minis/e10e.rys"},
        {"w3", McMini::kModeEnemy, nullptr, "minis/w3.rys"},
        {"z7", McMini::kModeEnemy, nullptr, "minis/z7.rys"},
        {"b4", McMini::kModeOwn, nullptr, "minis/b4.rys"},
        {"b4", McMini::kModeOwn, "m", "minis/b4a.rys"},
        {"b4", McMini::kModeEnemy, "m", "minis/b4ea.rys"},
        {"c3", McMini::kModeTutorialEnemy, nullptr, "minis/c3e.rys"},
        {"c3", McMini::kModeEditor, nullptr, "minis/c3.rys"},
    };
    for (const auto& k : cases) {
        const size_t before = c.pictures().requests().size();
        auto p = std::make_shared<McMini>(c.main(), k.id, k.mode);
        if (k.sex) {
            // The sex changes after construction, when a request for the old path may already be
            // out. Finishing it first matters because a piece does not ask for a second portrait
            // while one is on its way.
            p->sex = k.sex;
            c.pictures().completeAll();
        }
        EXPECT_EQ(p->portraitPath(), k.path) << k.id << " mode " << k.mode;
        // The forced refresh makes the request for modes that ask for nothing on construction,
        // such as deck editor tiles, and for a path that changed through the sex.
        p->updateParams("", 0, "", 0, true);
        ASSERT_GT(c.pictures().requests().size(), before) << k.id;
        EXPECT_EQ(c.pictures().requests().back().path, k.path);
        c.pictures().completeAll();
    }
}

TEST(McMiniPicture, IdsOutsideTheCatalogueNeverBecomeAPath) {
    PieceClient c;
    // The ids fail in different ways: a number or letter outside the catalogue, wrong case, path
    // parts, an extension, the paging tiles' names, an empty id, a bare letter and trailing
    // characters.
    for (const char* id : {"a99", "q1", "A1", "../a1", "a1/../../x", "a1.rys", "prev", "next", "", "w", "z07x"}) {
        auto p = std::make_shared<McMini>(c.main(), id, McMini::kModeOwn);
        p->updateParams("", 0, "", 0, true);
        EXPECT_EQ(p->portraitPath(), "") << id;
        if (!p->isCharacter()) {  // (an unknown character has no health: the battle never puts one)
            EXPECT_GE(p->snapshotCount(), 1u) << id << ": the piece still shows, without a portrait";
        }
    }
    EXPECT_TRUE(c.pictures().requests().empty());
}

TEST(McMiniPicture, APortraitArrivingAfterRemovalIsDropped) {
    PieceClient c;
    auto p = c.put("c3", 9);
    // The field is vacated and the piece unloaded while the portrait request is still open, so the
    // completion below finds a piece that has already gone.
    c.field(9).vacate(McField::Slot::Piece);
    p->unloadMini();
    ASSERT_TRUE(c.complete("minis/c3.rys"));
    EXPECT_EQ(p->snapshotCount(), 0u);
    EXPECT_FALSE(p->hasPortrait());
    EXPECT_EQ(p->parent(), nullptr);
}

TEST(McMiniPicture, AFailedPortraitStillShowsThePiece) {
    PieceClient c;
    auto p = c.put("c3", 9);
    ASSERT_TRUE(c.pictures().fail("minis/c3.rys"));
    EXPECT_EQ(p->snapshotCount(), 1u);
    EXPECT_TRUE(p->snapshot()->data() != nullptr);
    // no retry at every redraw
    p->updateParams("add", 1);
    EXPECT_EQ(c.requestsOf("minis/c3.rys"), 1u);
    // The attack rose by 1, a visible change, so the count goes from 1 to 2 although there is no
    // portrait to draw.
    EXPECT_EQ(p->snapshotCount(), 2u);
}

TEST(McMiniPicture, OnePortraitAtATime) {
    PieceClient c;
    auto p = c.put("a1", 9, true);  // asks for a1e
    p->isEnemy = false;             // comes over before its portrait arrives
    p->isChanged = true;
    p->updateParams();
    c.client.advance(0.35);
    EXPECT_EQ(c.requestsOf("minis/a1.rys"), 0u) << "waits while the first is on its way";
    ASSERT_TRUE(c.complete("minis/a1e.rys"));
    // The a1 request has to follow by itself: no further updateParams call is made, only time
    // passes after the first portrait has come in.
    c.client.advance(0.1);
    EXPECT_EQ(c.requestsOf("minis/a1.rys"), 1u);
    ASSERT_TRUE(c.complete("minis/a1.rys"));
    EXPECT_EQ(p->requestedPortrait(), "minis/a1.rys");
    // A further second would expose a loop in which the finished a1 picture triggers another
    // request.
    c.client.advance(1);
    EXPECT_EQ(c.requestsOf("minis/a1.rys"), 1u);
    EXPECT_EQ(c.requestsOf("minis/a1e.rys"), 1u);
}

TEST(McMiniPicture, AB4TurnedManReloadsItsPortraitOnce) {
    PieceClient c;
    auto p = c.put("b4", 9);
    ASSERT_TRUE(c.complete("minis/b4.rys"));
    p->sex = "m";
    p->updateParams("", 0, "", 0, true);
    ASSERT_TRUE(c.complete("minis/b4a.rys"));
    // Each call is forced and also raises the attack, so the picture is redrawn three times; the
    // portrait path stays b4a, and so the loaded one is reused.
    for (int k = 0; k < 3; ++k) p->updateParams("add", 1, "", 0, true);
    EXPECT_EQ(c.requestsOf("minis/b4a.rys"), 1u);
    EXPECT_EQ(c.requestsOf("minis/b4.rys"), 1u);
}

// One piece goes through all steps, so their order matters and the counts are running totals.
// Finishing the turn (actionCount 2) leaves the attack whole and needs no rebuild, while
// actionCount 1 halves it and does. The isChanged mark is spent by one call, or "weapon kept"
// would pass 7.
TEST(McMiniPicture, TheSnapshotIsRebuiltOnlyForAVisibleChange) {
    PieceClient c;
    auto p = c.put("a3", 9);
    EXPECT_EQ(p->snapshotCount(), 0u) << "nothing is drawn before the portrait";
    ASSERT_TRUE(c.complete("minis/a3.rys"));
    struct Step {
        const char* what;
        std::function<void(McMini&)> act;
        unsigned count;
    } steps[] = {
        {"portrait in", [](McMini&) {}, 1},
        {"no change", [](McMini& m) { m.updateParams(); }, 1},
        {"no change again", [](McMini& m) { m.updateParams("add", 0, "add", 0); }, 1},
        {"finished for the turn: only the grey look", [](McMini& m) { m.actionCount = 2; m.updateParams(); }, 1},
        {"attack", [](McMini& m) { m.updateParams("add", 1); }, 2},
        {"health", [](McMini& m) { m.updateParams("", 0, "sub", 1); }, 3},
        {"halved attack", [](McMini& m) { m.actionCount = 1; m.updateParams(); }, 4},
        {"forced", [](McMini& m) { m.updateParams("", 0, "", 0, true); }, 5},
        {"marked due", [](McMini& m) { m.isChanged = true; m.updateParams(); }, 6},
        {"weapon badge", [](McMini& m) { m.sIdWeapon = "w3"; m.updateParams(); }, 7},
        {"weapon kept", [](McMini& m) { m.updateParams(); }, 7},
        {"clover without redraw", [](McMini& m) { m.isLucky = true; m.updateParams(); }, 7},
        {"smoking: every call", [](McMini& m) { m.smokeCounter = 2; m.updateParams(); m.updateParams(); }, 9},
        {"smoke over", [](McMini& m) { m.smokeCounter = 0; m.updateParams(); }, 9},
    };
    for (const auto& s : steps) {
        s.act(*p);
        EXPECT_EQ(p->snapshotCount(), s.count) << s.what;
    }
    // w3 selects frame 3 of the badge, as w2 selects frame 2 in the board test below.
    EXPECT_EQ(p->mcW->currentFrame(), 3);
    EXPECT_EQ(c.requestsOf("minis/a3.rys"), 1u) << "the portrait is loaded once";
}

TEST(McMiniPicture, OnlyTheSnapshotShowsOnTheBoard) {
    PieceClient c;
    auto p = c.put("d1", 9);  // carries w2 with one throw
    ASSERT_TRUE(c.complete("minis/d1.rys"));
    EXPECT_TRUE(p->snapshot()->visible());
    // These parts are painted into the snapshot bitmap, so showing them as well would draw them
    // twice.
    for (rt::DisplayObject* live : std::initializer_list<rt::DisplayObject*>{p->portraitHolder.get(), p->a_txt.get(), p->h_txt.get(), p->mcBgs.get(),
          p->mcP.get(), p->mcBorder.get(), p->mcW.get(), p->mcK[0].get()})
        EXPECT_FALSE(live->visible()) << live->name();
    auto* snap = p->snapshot()->data().get();
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->width(), 130);
    EXPECT_EQ(snap->height(), 150);
    // Half of 130 by 150, negated: the picture is centred on the piece's origin.
    EXPECT_EQ(p->snapshot()->x(), -65);
    EXPECT_EQ(p->snapshot()->y(), -75);
    // the weapon badge and its one throw mark were drawn into it; the level frame's corner too
    EXPECT_EQ(p->mcW->currentFrame(), 2);
    // Piece coordinates become bitmap ones by adding 65 and 75, so (42, -50) is read at (107, 25).
    // Shifting by 24 keeps the alpha byte, and anything above zero means something was painted
    // there.
    EXPECT_GT(snap->pixel(65 + 42, 75 - 50) >> 24, 0u);
    EXPECT_GT(snap->pixel(5, 75) >> 24, 0u);
}

TEST(McMiniPicture, TheGreyLookFollowsTheActionStateAndSmoke) {
    PieceClient c;
    auto p = c.put("a3", 9);
    ASSERT_TRUE(c.complete("minis/a3.rys"));
    // An unset adjustment is read as a default ColorAdjust, so the same checks work whether the
    // snapshot is coloured or grey.
    auto adjust = [&] { return p->snapshot()->colorAdjust().value_or(rt::ColorAdjust{}); };
    p->actionCount = 2;
    p->updateParams();
    // The colours are given a little over a second to settle before they are compared.
    c.client.advance(1.01);
    EXPECT_TRUE(p->isGrayed);
    EXPECT_NEAR(adjust().saturation, 0, 1e-9);
    EXPECT_NEAR(adjust().brightness, 1.2, 1e-9);
    p->actionCount = 0;
    p->updateParams();
    c.client.advance(1.01);
    EXPECT_FALSE(p->isGrayed);
    EXPECT_NEAR(adjust().saturation, 1, 1e-9);
    // actionCount is 0 here, so the smoke counter alone turns the piece grey.
    p->smokeCounter = 3;
    p->updateParams();
    c.client.advance(1.01);
    EXPECT_TRUE(p->isGrayed);
    EXPECT_TRUE(p->mcSmoke->visible());
    // traps and dung pieces stay coloured when finished
    auto trap = c.put("z7", 3, true, 2);
    c.complete("minis/z7.rys");
    trap->updateParams();
    EXPECT_FALSE(trap->isGrayed);
}

TEST(McMiniPicture, DeckEditorTilesShowTheirLiveParts) {
    PieceClient c;
    // No experience means level 1, which is too low for a7 and enough for a3.
    c.main().so->setExp(0);  // level 1
    auto locked = std::make_shared<McMini>(c.main(), "a7", McMini::kModeEditor);   // from level 3
    auto open = std::make_shared<McMini>(c.main(), "a3", McMini::kModeEditor);
    auto next = std::make_shared<McMini>(c.main(), "next", McMini::kModeEditor);
    EXPECT_TRUE(c.pictures().requests().empty()) << "a tile is drawn when its page shows";
    for (auto* t : {locked.get(), open.get(), next.get()}) t->updateParams();
    c.pictures().completeAll();
    EXPECT_TRUE(locked->mcLock->visible());
    // The grey sits on the tile itself here, not on a snapshot as on the board: editor tiles show
    // their live parts and build no snapshot.
    EXPECT_EQ(locked->colorAdjust()->saturation, 0);
    EXPECT_EQ(locked->colorAdjust()->brightness, 1.2);
    EXPECT_FALSE(open->mcLock->visible());
    EXPECT_FALSE(open->colorAdjust().has_value());
    EXPECT_TRUE(open->mcPoints->visible());
    EXPECT_EQ(open->points_txt->text(), "1");
    EXPECT_TRUE(open->portraitHolder->visible());
    EXPECT_EQ(open->snapshotCount(), 0u);
    // the paging tile: its arrow, no portrait, no numbers, no cost
    EXPECT_TRUE(next->mcNext->visible());
    EXPECT_FALSE(next->mcPrev->visible());
    EXPECT_FALSE(next->mcPoints->visible() || next->a_txt->visible() || next->mcP->visible());
    EXPECT_EQ(c.requestsOf("minis/next.rys"), 0u);
    // levelling up opens the lock at the next page show
    c.main().so->setExp(3000);
    locked->updateParams();
    EXPECT_FALSE(locked->mcLock->visible());
}

TEST(McMiniPicture, TutorialFiguresStartTransparentAndTheLockedShowcaseIsGrey) {
    PieceClient c;
    auto shown = std::make_shared<McMini>(c.main(), "c3", McMini::kModeShowcase);
    auto locked = std::make_shared<McMini>(c.main(), "c3", McMini::kModeShowcaseLocked);
    auto figure = std::make_shared<McMini>(c.main(), "c3", McMini::kModeTutorialOwn);
    auto own = std::make_shared<McMini>(c.main(), "c3", McMini::kModeOwn);
    c.pictures().completeAll();
    // All four pieces have the same id, so the mode alone accounts for the differences in alpha,
    // lock and cost.
    for (auto* t : {shown.get(), locked.get(), figure.get()}) EXPECT_EQ(t->alpha(), 0) << t->miniMode;
    EXPECT_EQ(own->alpha(), 1);
    EXPECT_TRUE(locked->mcLock->visible());
    EXPECT_FALSE(shown->mcLock->visible());
    EXPECT_TRUE(shown->mcPoints->visible());
    EXPECT_EQ(figure->snapshotCount(), 1u);
    // tutorial figures and showcase tiles take no touches
    for (auto* t : {shown.get(), locked.get(), figure.get()}) EXPECT_FALSE(t->mouseEnabled());
}

TEST(McMiniPicture, InstigatorBadgeAndWeaponStart) {
    PieceClient c;
    auto a1 = c.put("a1", 8);
    auto d1 = c.put("d1", 9);
    auto c3 = c.put("c3", 10);
    EXPECT_TRUE(a1->isProvocateur);
    EXPECT_FALSE(c3->isProvocateur);
    EXPECT_EQ(d1->sIdWeapon, "w2");
    EXPECT_EQ(d1->ammoCounter, 1u);
    EXPECT_EQ(c3->sIdWeapon, "");
    c.pictures().completeAll();
    EXPECT_EQ(a1->mcProvocateur->currentFrame(), 2) << "the English badge";
    c.main().so->setLng(1);
    // The language switch changes none of the piece's numbers, so the call is forced to have the
    // badge redrawn; frame 2 gives way to frame 1.
    a1->updateParams("", 0, "", 0, true);
    EXPECT_EQ(a1->mcProvocateur->currentFrame(), 1);
}
