/*
 * Lays out the megaphone's clouds on two pages and sends the message of the one tapped. The
 * constructor builds every cloud once from the two row tables and leaves the picker hidden; show()
 * then places the clouds, sets their language frame and shows one page. The frame of mcSwitch
 * holds the current page, and a cloud's name, "c" plus its number, is what cloud() and showPage()
 * go by. A tap or the back button closes the picker and hands over to the megaphone button.
 */
#include "battle/McVoices.hpp"

#include "battle/McGame.hpp"
#include "battle/McVoice.hpp"
#include "battle/McVoiceCloud.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/Sounds.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "runtime/Shape.hpp"

#include <cmath>
#include <string>

namespace {

// The clouds of each page by rows, and the x positions of a row of its length.
const std::vector<std::vector<unsigned>> kRows1 = {{1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14},
                                                   {15, 16, 17, 18}};
// Numbers 19 and 20 are in neither table, so "below 20" is enough to tell a first-page number from
// a second-page one.
const std::vector<std::vector<unsigned>> kRows2 = {{21, 22}, {23, 24, 25}, {26, 27, 28}, {29, 30, 31}, {32, 33, 34},
                                                   {35, 36, 37}};
// Any length other than 2 or 3 gets the four positions, so a row longer than four would need a new
// list here before layout() could index it.
const std::vector<double>& columns(size_t n) {
    static const std::vector<double> two{234, 534}, three{134, 384, 634}, four{100, 290, 480, 670};
    return n == 2 ? two : n == 3 ? three : four;
}
constexpr double kCloudScale = 0.8;
constexpr double kFirstRowTop = 70;  // from the row's y to the clouds' centres

}  // namespace

McVoices::McVoices(Main& m) : HasMain(&m) {
    setName("voices_mc");
    auto bg = std::make_shared<rt::Shape>();
    bg->graphics().beginFill(0x0B0A08, 0.9);
    bg->graphics().drawRect(-200, -200, 1168, 1800);
    bg->graphics().endFill();
    addChild(bg);  // takes every touch while the picker is open
    const unsigned lng = m.playerLng();
    for (const auto* rows : {&kRows1, &kRows2})
        for (const auto& row : *rows)
            for (unsigned nr : row) {
                auto c = std::make_shared<McVoiceCloud>(&m);
                c->setName("c" + std::to_string(nr));
                c->gotoAndStop(McVoiceCloud::frameOf(nr, lng));
                c->setScale(kCloudScale);
                // Matches the switch, which starts on frame 1, the first page.
                c->setVisible(nr < 20);
                c->on(rt::EventType::Click, [this, nr](rt::Event&) { tapped(nr); });
                clouds.push_back(c);
                addChild(c);
            }
    mcBack = std::make_shared<McBtn>(m.sched(), "mcBack");
    mcBack->onPress([this] { backPress(); });
    addChild(mcBack);
    mcSwitch = std::make_shared<rt::Clip>(2);
    mcSwitch->setName("mcSwitch");
    for (int f = 1; f <= 2; ++f) {
        auto art = std::make_shared<rt::Shape>();
        auto& g = art->graphics();
        g.beginFill(0x3A3428);
        g.drawRoundRect(-60, -22, 120, 44, 22);
        g.endFill();
        g.beginFill(0xF2C230);
        g.drawCircle(f == 1 ? -38 : 38, 0, 16);
        g.endFill();
        mcSwitch->addToFrame(f, art);
    }
    mcSwitch->setMouseChildren(false);
    mcSwitch->on(rt::EventType::MouseDown, [this](rt::Event&) { switchPage(); });
    addChild(mcSwitch);
    setVisible(false);
}

// Searches by name; the pointer stays owned by `clouds`. layout() uses it without a null check,
// because the constructor made a cloud for each number in the same tables.
McVoiceCloud* McVoices::cloud(unsigned nr) const {
    for (const auto& c : clouds)
        if (c->name() == "c" + std::to_string(nr)) return c.get();
    return nullptr;
}

void McVoices::layout() {
    const Main& m = *main;
    const double y0 = Jux::valueEquivalent(m.dif169, 0, 0.19, 70, -25);
    const double step = std::trunc(Jux::valueEquivalent(m.dif169, 0, 0.19, 190, 168));
    const unsigned lng = m.playerLng();
    for (const auto* rows : {&kRows1, &kRows2})
        for (size_t r = 0; r < rows->size(); ++r) {
            const auto& row = (*rows)[r];
            const auto& xs = columns(row.size());
            for (size_t k = 0; k < row.size(); ++k) {
                McVoiceCloud* c = cloud(row[k]);
                c->gotoAndStop(McVoiceCloud::frameOf(row[k], lng));
                c->refresh();  // the words may have been read since the picker was built
                // Only the first row keeps the fraction of y0; the rows below start from its whole
                // part. With y0 at 70 and a step of 190, row 2 is centred at 70 + 70 + 2 * 190 =
                // 520.
                c->setPosition(xs[k], kFirstRowTop + (r == 0 ? y0 : std::trunc(y0) + step * static_cast<double>(r)));
            }
        }
    mcBack->setPosition(96, m.yBottom + m.heightMod - 45);
    // Reads the back button's y, so the button has to be placed first. Adding 0.5 before floor
    // rounds to the nearest whole pixel: 669.5 becomes 670.
    mcSwitch->setPosition(384, std::floor(mcBack->y() - mcBack->height() / 2 + 0.5));
}

// The shift up by heightMod cancels the heightMod that layout() adds to the back button's y. The
// switch is not reset, so the picker reopens on the page it was left on.
void McVoices::show() {
    setY(-main->heightMod);
    layout();
    showPage();
    setVisible(true);
    bringToFront();
}

void McVoices::hide() { setVisible(false); }

void McVoices::backPress() {
    hide();
    if (main->game_mc && main->game_mc->voice_mc) main->game_mc->voice_mc->show(false);
}

void McVoices::switchPage() {
    mcSwitch->gotoAndStop(mcSwitch->currentFrame() == 1 ? 2 : 1);
    showPage();
}

void McVoices::showPage() {
    const bool first = mcSwitch->currentFrame() == 1;
    // A cloud shows when its side of 20 agrees with the page: on the second page "c21" gives false
    // == false, so it is visible, and "c7" gives false == true, so it is hidden.
    for (auto& c : clouds) c->setVisible(first == (std::stoul(c->name().substr(1)) < 20));
}

void McVoices::tapped(unsigned nr) {
    // A tap that arrives after the picker has closed must not send a second message.
    if (!visible()) return;
    Main& m = *main;
    const std::string n = std::to_string(nr);
    if (m.ga) m.ga->click("Megafon", n);
    if (m.gameConnect) m.gameConnect->saveAction("V," + n);
    if (m.sounds) m.sounds->audioSound("megafon", n);
    hide();
    if (m.game_mc && m.game_mc->voice_mc) m.game_mc->voice_mc->show(true);
}
