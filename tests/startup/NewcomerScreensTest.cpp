// The screens a newcomer meets, as a whole client shows them in both languages on the desktop and on
// a phone-shaped window: the named parts of each screen do not overlap on the stage, and each part
// stands where the screen puts it. With KV_SCREENSHOT_DIR set the pictures are kept there.
#include "setup/SetupFixture.hpp"
#include "support/Screenshots.hpp"

#include "battle/McGame.hpp"
#include "core/McExtImg.hpp"
#include "core/McInfo.hpp"
#include "home/McChangeLng.hpp"
#include "home/McOnOff.hpp"
#include "home/McSettings.hpp"
#include "home/McSzalik.hpp"
#include "online/McGameResult.hpp"
#include "online/ServerData.hpp"
#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using kvtest::SetupScreen;

namespace {

// Opens five screens in two languages and two window shapes, a fresh client for each of the 20
// combinations. A table entry's open function drives the client to its screen and returns named
// rectangles; the test at the end compares them pairwise and then hands them, with the same
// still-open client, to the entry's check function. All rectangles are in stage coordinates, which
// is what makes parts from different parents comparable.
struct Part {
    std::string name;
    rt::Rect r;
};

// The comparisons are strict, so parts that merely touch do not overlap: one ending at x = 100 and
// one starting at x = 100 pass.
bool overlap(const rt::Rect& a, const rt::Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// Where a text field's letters are on the stage (its box is often wider or taller than its text).
rt::Rect inkOf(const rt::TextField& t, const rt::Stage& stage) {
    const double tw = t.textWidth(), th = t.textHeight();
    double x = 0;
    // Shifts the start of the text inside its box: with a box of 200 and a text of 80, centred
    // text starts at 60 and right-aligned text at 120. Other alignments start at 0.
    if (t.format().align == rt::TextAlign::Center) x = (t.boxWidth() - tw) / 2;
    if (t.format().align == rt::TextAlign::Right) x = t.boxWidth() - tw;
    const rt::Point a = t.localToGlobal({x, 0}), b = t.localToGlobal({x + tw, th});
    (void)stage;
    // Built from two opposite corners, so scaling of the parents is included; min and abs keep the
    // size positive if an axis is mirrored.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The two functions run in order on one client, so check may rely on whatever open left on the
// stage.
struct Screen {
    const char* name;
    // Brings the client from its match setup screen to the screen; returns the parts to compare.
    std::function<std::vector<Part>(SetupScreen&)> open;
    // What else must hold of the screen's layout.
    std::function<void(SetupScreen&, const std::vector<Part>&)> check;
};

// The reference points into parts and lives no longer than that vector. An unknown name records a
// failure and returns a static empty rectangle, so the caller still has something valid to read.
const rt::Rect& partNamed(const std::vector<Part>& parts, const std::string& name) {
    for (const Part& p : parts)
        if (p.name == name) return p.r;
    ADD_FAILURE() << "no part " << name;
    static const rt::Rect none;
    return none;
}

// Leaves the match setup screen for home and opens its menu. The two flags are set before the tap,
// and the waits let each change finish before the next input.
void openHomeMenu(SetupScreen& s) {
    s.ss().backPress();
    s.advance(0.5);
    Main& m = s.main();
    m.sd->isLoad = true;
    m.sf->isCheckedID = true;
    s.client->pressAt(30, 990);  // the tap layer
    s.advance(0.8);
}

// A new entry must return at least three parts, because the test stops on fewer. Parts that are
// meant to lie on one another, such as a panel and its buttons, must not both be returned.
const Screen kScreens[] = {
    {"result-lost",
     [](SetupScreen& s) {
         Main& m = s.main();
         s.ss().hide();
         m.home_mc->setVisible(false);
         m.gameConnect->nrDeck = 0;
         m.gr_mc->show("lose", 66, 25);
         s.advance(1.3);
         // Called after the result has had time to appear, since the place comes in separately
         // from the outcome; the 3 s that follow let the layout settle before it is measured.
         m.gr_mc->showPlace(23);  // as the endGame reply gives it
         s.advance(3);
         McGameResult& gr = *m.gr_mc;
         rt::Stage& st = s.client->stage;
         return std::vector<Part>{{"scarf", gr.mcSzalik->boundsIn(&st)},
                                  {"ranking panel", gr.mcPlace->boundsIn(&st)},
                                  {"outcome picture", gr.resultImg->boundsIn(&st)}};
     },
     [](SetupScreen&, const std::vector<Part>& parts) {
         // the scarf stands midway between the panel and the outcome picture
         const rt::Rect &scarf = partNamed(parts, "scarf"), &panel = partNamed(parts, "ranking panel"),
                        &picture = partNamed(parts, "outcome picture");
         // Compares the two gaps: a panel ending at 300, a scarf from 320 to 400 and a picture
         // from 420 give 20 and 20. Two equal negative gaps would pass here, and it is the
         // pairwise overlap test that rejects them.
         EXPECT_NEAR(scarf.y - panel.bottom(), picture.y - scarf.bottom(), 4.0)
             << "scarf " << scarf.y << "-" << scarf.bottom() << ", panel to " << panel.bottom() << ", picture from "
             << picture.y;
     }},
    {"give-up-notice",
     [](SetupScreen& s) {
         McInfo& info = *s.main().info_mc;
         info.show({"enemyGiveUp"});
         s.advance(0.5);
         rt::Stage& st = s.client->stage;
         // The band lies behind the flag, button and text, so returning it whole would count as an
         // overlap with each. Two strips 3 high stand for its edges instead.
         const rt::Rect band = info.mcBlack->boundsIn(&st);
         return std::vector<Part>{{"flag", info.mcFlag->boundsIn(&st)},
                                  {"button", info.mcBtn1->boundsIn(&st)},
                                  {"text", inkOf(*info.info_txt, st)},
                                  {"upper border", {band.x, band.y, band.w, 3}},
                                  {"lower border", {band.x, band.bottom() - 3, band.w, 3}}};
     },
     [](SetupScreen& s, const std::vector<Part>& parts) {
         // ASSERT leaves just this function; the test then still saves the picture.
         ASSERT_TRUE(s.main().info_mc->mcFlag->visible());
         // the flag stands on the lower border, inside the band
         const rt::Rect &flag = partNamed(parts, "flag"), &lower = partNamed(parts, "lower border");
         // Allows 1 either way, but the overlap test already fails a flag that reaches past the
         // border's upper edge, so in effect it may end on the line or slightly above it.
         EXPECT_NEAR(flag.bottom(), lower.y, 1.0);
         EXPECT_GT(flag.y, partNamed(parts, "upper border").bottom());
     }},
    {"opponent-found",
     [](SetupScreen& s) {
         s.press(*s.ss().mcBtnQuickGame);
         s.advance(1.0);
         // Answers the request that the quick game press sent, which takes the screen from
         // searching to an opponent found. EXPECT is used because ASSERT does not compile in a
         // function that returns a value.
         EXPECT_TRUE(s.answerNext("createConnection", {{"status", "gJoin"}, {"gameId", 5}}));
         s.advance(1.2);
         rt::Stage& st = s.client->stage;
         rt::DisplayObject* figure = s.ss().mcCwaniak->getChildByName("mcFg")->getChildByName("mcFigure");
         EXPECT_TRUE(figure);
         return std::vector<Part>{{"figure", figure ? figure->boundsIn(&st) : rt::Rect{}},
                                  {"tips panel", s.ss().mcTips->mcBlack->boundsIn(&st)},
                                  {"title", inkOf(*s.ss().searchTitle->t_txt, st)}};
     },
     [](SetupScreen& s, const std::vector<Part>&) { EXPECT_TRUE(s.ss().mcCwaniak->visible()); }},
    {"settings",
     [](SetupScreen& s) {
         openHomeMenu(s);
         s.client->press(*s.main().home_mc->mcBtnSettings);
         s.advance(0.6);
         McSettings& p = *s.main().home_mc->settings_mc;
         rt::Stage& st = s.client->stage;
         std::vector<Part> parts;
         // Hidden rows are left out, as their rectangles would report overlaps nobody sees. Names
         // count from 1 while the index counts from 0.
         for (size_t r = 0; r < p.label_txt.size(); ++r)
             if (p.label_txt[r]->visible()) parts.push_back({"row " + std::to_string(r + 1), inkOf(*p.label_txt[r], st)});
         for (size_t i = 0; i < p.only.size(); ++i)
             if (p.only[i]->visible()) parts.push_back({"note " + std::to_string(i + 1), p.only[i]->boundsIn(&st)});
         // The lookup may give null, hence the test before visible().
         for (const char* t : {"off_txt", "on1_txt", "on2_txt"})
             if (auto* v = p.mcNotify->child<rt::TextField>(t); v && v->visible())
                 parts.push_back({std::string("notification ") + t, inkOf(*v, st)});
         if (p.info_txt->visible()) parts.push_back({"info line", inkOf(*p.info_txt, st)});
         return parts;
     },
     [](SetupScreen& s, const std::vector<Part>& parts) {
         McSettings& p = *s.main().home_mc->settings_mc;
         rt::Stage& st = s.client->stage;
         ASSERT_TRUE(p.visible());
         // every note stands just under the label of a shown row
         const unsigned noteRows[] = {4, 6, 7};
         for (size_t i = 0; i < p.only.size(); ++i) {
             if (!p.only[i]->visible()) continue;
             ASSERT_TRUE(p.label_txt[noteRows[i] - 1]->visible()) << "note " << i + 1 << " beside no row";
             const rt::Rect label = inkOf(*p.label_txt[noteRows[i] - 1], st), note = p.only[i]->boundsIn(&st);
             // Sets just the upper limit of the gap; a note that runs into its label is caught by
             // the overlap test.
             EXPECT_LT(note.y - label.bottom(), 8.0) << "note " << i + 1;
         }
         // the shown notification text lines up with the Off of the rows above
         for (const Part& part : parts) {
             // rfind from position 0 can match at the start alone, so this is a prefix test.
             if (part.name.rfind("notification", 0) != 0) continue;
             const rt::Rect off = inkOf(*p.mcOff[0]->off_txt, st);
             // Compares centres, since the texts differ in width: x 100, width 40 and x 90, width
             // 60 both centre on 120.
             EXPECT_NEAR(part.r.x + part.r.w / 2, off.x + off.w / 2, 1.0) << part.name;
         }
     }},
    {"language-dialog",
     [](SetupScreen& s) {
         openHomeMenu(s);
         McHome& home = *s.main().home_mc;
         s.client->press(*home.lng_mc);
         s.advance(0.4);
         McChangeLng& d = *home.changeLng_mc;
         rt::Stage& st = s.client->stage;
         return std::vector<Part>{{"question", inkOf(*d.info_txt, st)},
                                  {"yes", d.mcBtnLngYes->boundsIn(&st)},
                                  {"no", d.mcBtnLngNo->boundsIn(&st)}};
     },
     [](SetupScreen& s, const std::vector<Part>& parts) {
         // The panel is measured here and not returned as a part, because the question and buttons
         // lie on it. Touching its edge is allowed.
         const rt::Rect panel = s.main().home_mc->black_mc->boundsIn(&s.client->stage);
         for (const Part& p : parts) {
             EXPECT_GE(p.r.x, panel.x) << p.name;
             EXPECT_LE(p.r.right(), panel.right()) << p.name;
             EXPECT_GE(p.r.y, panel.y) << p.name;
             EXPECT_LE(p.r.bottom(), panel.bottom()) << p.name;
         }
     }},
};

struct Window {
    const char* name;
    std::string platform;
    int w, h;
};
// The first window has the 768 x 1024 design shape, the second is 9:16, and the platform changes
// along with the shape.
const Window kWindows[] = {{"desktop", "WIN 10", 768, 1024}, {"phone", "AND 10", 540, 960}};

}  // namespace

TEST(NewcomerScreens, NamedPartsDoNotOverlapInBothLanguagesAndWindowShapes) {
    for (const Screen& screen : kScreens)
        for (const Window& win : kWindows)
            for (const char* lang : {"pl", "en"}) {
                const std::string label = std::string(screen.name) + "-" + lang + "-" + win.name;
                SCOPED_TRACE(label);
                auto setup = kvtest::setupClient(lang, win.platform);
                setup.screenWidth = win.w;
                setup.screenHeight = win.h;
                SetupScreen s(setup);
                s.client->stage.setWindowSize(win.w, win.h);
                const std::vector<Part> parts = screen.open(s);
                // Guards against an empty pass: with too few parts the loops below would compare
                // little or nothing. It ends the whole test, so the combinations after it do not
                // run.
                ASSERT_GE(parts.size(), 3u);
                // Starting j at i + 1 takes each pair once and never a part with itself; five
                // parts make ten pairs.
                for (size_t i = 0; i < parts.size(); ++i) {
                    EXPECT_FALSE(parts[i].r.empty()) << parts[i].name;
                    for (size_t j = i + 1; j < parts.size(); ++j)
                        EXPECT_FALSE(overlap(parts[i].r, parts[j].r)) << parts[i].name << " over " << parts[j].name;
                }
                screen.check(s, parts);
                EXPECT_TRUE(s.client->stage.saveScreenshot(kvtest::shotPath(s.client->dataDir, "newcomer-" + label + ".png")));
            }
}
