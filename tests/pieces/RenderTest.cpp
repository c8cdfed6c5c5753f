// The pieces and cards drawn with the generated pictures, as a person sees them: a board with
// pieces in their many looks, a hand and the description popup, and deck-editor tiles. Each scene
// is written to a PNG under the build folder ("test-output/") for looking at.
#include "PieceFixture.hpp"

#include "core/McExtImg.hpp"
#include "core/SO.hpp"
#include "pieces/McAlpha.hpp"
#include "runtime/BitmapData.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using kvtest::PieceClient;

namespace {

// Puts the folder beside the asset folder: with KV_ASSET_DIR at "build/assets", the name "a.png"
// becomes "build/test-output/a.png". create_directories accepts a folder that already exists and
// throws if it can't make one.
std::string outputPath(const std::string& name) {
    const auto dir = std::filesystem::path(KV_ASSET_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// One portrait stands for the whole generated set. The scenes skip, rather than fail, in a build
// without it.
bool haveAssets() { return std::filesystem::exists(std::filesystem::path(KV_ASSET_DIR) / "minis" / "c3.rys"); }

// Lets the disk loaders deliver (they answer on the next turns of the loop).
void settle(PieceClient& c) {
    // Six short turns, 0.12 s in all, instead of one long one, so that a load started by a
    // delivery can still be answered on a later turn.
    for (int k = 0; k < 6; ++k) c.client.advance(0.02);
}

// Share of pixels of a bitmap that are not transparent.
double coverage(const rt::BitmapData& b) {
    // Only the alpha byte counts, so a faint pixel weighs as much as a solid one: 8600 such pixels
    // of a 100 by 100 bitmap give 0.86. An empty bitmap gives 0/0, which is not a number and fails
    // the greater-than checks below.
    size_t n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += (b.pixel(x, y) >> 24) > 0;
    return double(n) / (double(b.width()) * b.height());
}

}  // namespace

// Pictures come from disk here, so every load needs settle() before the looks are refreshed. The
// order is put, settle, updateParams, then marks and arrow.
TEST(PiecesRender, ABoardOfPiecesInTheirLooks) {
    if (!haveAssets()) GTEST_SKIP() << "the generated pictures are not built";
    PieceClient c({.platform = "WIN 10", .lng = 2, .manualPictures = false});
    c.client.stage.setWindowSize(768, 1024);
    c.game().imgBg->imgLoad("content/bg-game.rys");
    c.game().mcBg->setY(-170);  // the board picture reaches 170 above and below the design height

    auto plain = c.put("c3", 13);
    auto instigator = c.put("a1", 12);
    auto armed = c.put("d1", 14);           // w2 with one throw
    auto lucky = c.put("c5", 9);
    // These marks are set straight on the piece; the updateParams call after settle() comes once
    // they are in place.
    lucky->isLucky = true;
    lucky->isVirus = true;
    lucky->isProvocateur = false;
    auto finished = c.put("b6", 10, false, 2);
    auto smoking = c.put("b2", 11);
    smoking->smokeCounter = 3;
    auto foe = c.put("e5", 5, true);
    auto foeShield = c.put("c7", 6, true);
    foeShield->sIdWeapon = "w12";
    auto trap = c.put("a2", 7, true);
    auto moved = c.put("c6", 8, false, 1);  // halved attack: two numbers
    auto hurt = c.put("c2", 4, true);
    auto dying = c.put("a6", 1, true);
    // The portraits arrive first, so the changes below act on pieces that already have their
    // pictures.
    settle(c);
    lucky->updateParams("", 0, "", 0, true);
    smoking->updateParams();
    foe->updateParams("add", 3, "sub", 2);     // raised attack, lowered health, hit marker
    foeShield->updateParams("", 0, "", 0, true);
    moved->updateParams("add", 2);
    hurt->updateParams("sub", 1, "sub", 1);
    armed->updateParams("", 0, "", 0, true);
    dying->updateParams("", 0, "sub", 9);
    c.client.advance(0.9);                     // the gravestone half way up

    // Fields 0, 2 and 3 carry no piece, so their marks are seen bare; the marks of 13, 6 and 5 are
    // seen around a piece.
    c.field(13).setFrame("active");
    c.field(2).setFrame("put");
    c.field(3).setFrame("putActive");
    c.field(0).setFrame("give");
    c.field(6).setFrame("fight");
    c.field(5).setFrame("fightActive");
    c.client.stage.pointerMove(503, 300);
    c.game().arrow_mc->show(plain->x(), plain->y() - 10);
    c.game().arrow_mc->setColor("red");
    // With the 0.9 s above, 2.0 s have passed since the parameter changes when the pieces are
    // measured.
    c.client.advance(1.1);

    // The dying piece is left out: it lost 9 health above and need not look like a whole piece any
    // more.
    for (auto* p : {plain.get(), instigator.get(), armed.get(), lucky.get(), finished.get(), smoking.get(),
                    foe.get(), foeShield.get(), trap.get(), moved.get(), hurt.get()}) {
        // The asserts come before the measurement because coverage() dereferences the bitmap; a
        // missing one ends the test here with the piece's id.
        ASSERT_TRUE(p->hasPortrait()) << p->sId;
        ASSERT_NE(p->snapshot()->data(), nullptr) << p->sId;
        EXPECT_GT(coverage(*p->snapshot()->data()), 0.85) << p->sId << ": a whole piece, not a blank";
    }
    // Only the saving is checked. The look of the picture is left to the person who opens it.
    EXPECT_TRUE(c.client.stage.saveScreenshot(outputPath("pieces_board.png")));
}

TEST(PiecesRender, AHandAndTheDescriptionPopup) {
    if (!haveAssets()) GTEST_SKIP() << "the generated pictures are not built";
    // Each language gets its own client, so nothing loaded or shown for the first carries over to
    // the second.
    for (unsigned lng : {1u, 2u}) {
        PieceClient c({.platform = "WIN 10", .lng = lng, .manualPictures = false});
        c.client.stage.setWindowSize(768, 1024);
        c.game().imgBg->imgLoad("content/bg-game.rys");
        c.game().mcBg->setY(-170);
    c.game().mcBg->setY(-170);  // the board picture reaches 170 above and below the design height
        auto& x = *c.main().appXML;
        const char* hand[] = {"c3", "w3", "z5", "b4", "e5"};
        std::vector<std::shared_ptr<McCard>> cards;
        for (int i = 0; i < 5; ++i) {
            const std::string id = hand[i];
            auto card = std::make_shared<McCard>(id, x.getCardAttack(id), x.getCardHealth(id), x.getCardPoints(id),
                                                 x.getCardDesc(id));
            // Only e5 is switched off, so the picture shows both states of a card side by side.
            card->setIsOff(id == "e5");
            card->loadCard(&c.game(), false, McCard::kHandScale);
            // Asks for the place of card i in a hand of five. The start values are then applied by
            // hand, since nothing here deals the cards.
            card->startX = CONST::cordCard(5, i, "x");
            card->startY = CONST::cordCard(5, i, "y") - 190;  // raised into view for the picture
            card->startR = CONST::cordCard(5, i, "r");
            card->setPosition(card->startX, card->startY);
            card->setRotation(card->startR);
            cards.push_back(card);
        }
        auto piece = c.put("d1", 9);
        settle(c);
        // The popup takes unsigned coordinates, so the piece must stand at non-negative ones: C++
        // doesn't define the conversion of a negative double.
        c.main().desc_mc->show("d1", piece->startAttack, piece->startHealth, piece->points, piece->desc,
                               static_cast<unsigned>(piece->x()), static_cast<unsigned>(piece->y()), "w2");
        // A second round, for pictures that show() may have asked for.
        settle(c);
        c.client.advance(0.3);
        ASSERT_TRUE(c.main().desc_mc->visible());
        for (auto& card : cards) {
            ASSERT_TRUE(card->visible()) << card->sId;
            EXPECT_GT(coverage(*card->snapshot()->data()), 0.9) << card->sId;
        }
        // The language number is in the name, so the second pass doesn't overwrite the picture of
        // the first.
        EXPECT_TRUE(c.client.stage.saveScreenshot(outputPath("pieces_hand_" + std::to_string(lng) + ".png")));
    }
}

TEST(PiecesRender, DeckEditorTilesAndTutorialShowcase) {
    if (!haveAssets()) GTEST_SKIP() << "the generated pictures are not built";
    PieceClient c({.platform = "WIN 10", .lng = 1, .manualPictures = false});
    c.client.stage.setWindowSize(768, 1024);
    // Hides the battle screen so that it doesn't show behind the tiles.
    c.game().setVisible(false);
    auto page = std::make_shared<rt::Clip>();
    c.main().addChild(page);
    const char* ids[] = {"prev", "a1", "a3", "a7", "a10", "b4", "b5", "c4", "d1", "e9", "w2", "w12", "z7", "z15", "next"};
    std::vector<std::shared_ptr<McMini>> tiles;
    for (int i = 0; i < 15; ++i) {
        auto t = std::make_shared<McMini>(c.main(), ids[i], McMini::kModeEditor);
        // Four columns, 182 apart, and rows 190 apart: tile 5 lands in column 1, row 1, at (292,
        // 320).
        t->setPosition(110 + (i % 4) * 182, 130 + (i / 4) * 190);
        page->addChild(t);
        tiles.push_back(t);
    }
    for (auto& t : tiles) t->updateParams();
    settle(c);
    // Indices count from "prev" at 0, so tiles 2 and 5 are a3 and b4. Their counters are shown by
    // hand, on different frames.
    tiles[2]->mcCounter->setVisible(true);
    tiles[2]->mcCounter->gotoAndStop(2);
    tiles[5]->mcCounter->setVisible(true);
    tiles[5]->mcCounter->gotoAndStop(1);
    auto showcase = std::make_shared<McMini>(c.main(), "c3", McMini::kModeShowcaseLocked);
    // Column 3 of row 3 is the sixteenth cell, left free by the fifteen tiles.
    showcase->setPosition(110 + 3 * 182, 130 + 3 * 190);
    showcase->setAlpha(1);
    page->addChild(showcase);
    settle(c);
    EXPECT_TRUE(tiles[3]->mcLock->visible()) << "a7 opens at level 3";
    EXPECT_TRUE(c.client.stage.saveScreenshot(outputPath("pieces_editor.png")));
}

TEST(PiecesRender, FieldMarksShowAroundAPieceStandingOnThem) {
    if (!haveAssets()) GTEST_SKIP() << "generated pictures missing";
    kvtest::PieceSetup s;
    s.manualPictures = false;
    PieceClient c(s);
    c.put("c3", 5);
    settle(c);
    rt::Stage& stage = c.client.stage;
    const rt::Point centre = c.field(5).localToGlobal({0, 0});
    // Each call draws into a new bitmap, so an earlier picture stays unchanged for the comparison.
    auto drawn = [&] {
        auto b = std::make_shared<rt::BitmapData>(stage.windowWidth(), stage.windowHeight());
        stage.renderTo(*b);
        return b;
    };
    // pixels that changed within the field's own cell (156 wide, 180 high)
    auto changed = [&](const rt::BitmapData& a, const rt::BitmapData& b) {
        size_t n = 0;
        for (int y = int(centre.y) - 90; y < int(centre.y) + 90; ++y)
            for (int x = int(centre.x) - 78; x < int(centre.x) + 78; ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    // The hidden mark is the reference, with the piece already drawn, so a difference comes from
    // the mark and not from the portrait.
    c.field(5).setFrame("hide");
    const auto bare = drawn();
    for (const char* frame : {"active", "put", "give", "giveActive", "fight", "fightActive"}) {
        SCOPED_TRACE(frame);
        c.field(5).setFrame(frame);
        // The cell has 156 * 180 = 28080 pixels, so more than about 2% of them must change: a mark
        // wholly covered by the piece would fail.
        EXPECT_GT(changed(*bare, *drawn()), 600u);
        c.field(5).setFrame("hide");
    }
    c.field(5).setFrame("fightActive");
    EXPECT_TRUE(stage.saveScreenshot(outputPath("pieces_marked_field.png")));
}
