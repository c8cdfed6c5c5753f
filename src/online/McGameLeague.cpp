/*
 * Shows the wait for a league opponent: a turning arrow until data comes, then one or two framed
 * text boxes. show() starts the arrow and hides the boxes; updateInfo() has the server's text
 * checked by parse(), stops the arrow, fills the boxes and stacks them with Cancel below. A text
 * with four fields split by "#" becomes a standing with two boxes, and other accepted text goes
 * into one box as it is. The layout reads heights, so each box must be filled before it is placed.
 */
#include "online/McGameLeague.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McTitle.hpp"
#include "online/ServerText.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Takes one to six digits, leading zeros included. The counts stay text and are never turned into
// numbers, so the limit just keeps the line short. The unsigned char matters because isdigit is
// undefined for negative values.
bool isCount(const std::string& s) {
    return !s.empty() && s.size() <= 6 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The site's address as box 1 names it: without the scheme and the closing "/", in capitals.
std::string siteCaps(const std::string& url) {
    // rfind with position 0 matches at the very start only, so a scheme further inside the text
    // stays.
    std::string s = url;
    for (const char* scheme : {"https://", "http://"})
        if (s.rfind(scheme, 0) == 0) s = s.substr(std::string(scheme).size());
    while (!s.empty() && s.back() == '/') s.pop_back();
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

// ------------------------------------------------------------------ info box

McLeagueInfoBox::McLeagueInfoBox(const std::string& name) {
    setName(name);
    mcBg = std::make_shared<rt::Shape>();
    mcBg->setName("mcBg");
    // The background is added before the text so that it is drawn behind it.
    addChild(mcBg);
    info_txt = rt::TextField::make("info_txt", rt::TextFormat{}.withSize(22).withBold().withColor(0xf3e7d3)
                                                   .withAlign(rt::TextAlign::Center).withLeading(2),
                                   kWidth - 40, 30);
    info_txt->setMultiline(true);
    info_txt->setWordWrap(true);
    addChild(info_txt);
}

// Sizes the frame to the text, so the text is set first and measured after. A text height of 100
// gives h = 145, the background's centre at y 73 and the text at y 23. The frame's top thus lies
// near the clip's y 0, which is what lets updateInfo stack boxes by y plus height.
void McLeagueInfoBox::fill(const std::string& text) {
    info_txt->setText(text);
    const double th = info_txt->textHeight();
    info_txt->setBoxSize(kWidth - 40, th);
    info_txt->setX(-(kWidth - 40) / 2);
    const double h = std::round(th + 45);
    auto& g = mcBg->graphics();
    // Without clear() the frame of the previous text would stay under the new one.
    g.clear();
    g.lineStyle(2, 0xd9a441, 0.8);
    g.beginFill(0x0d0a08, 0.78);
    g.drawRoundRect(-kWidth / 2, -h / 2, kWidth, h, 18);
    g.endFill();
    mcBg->setY(std::round(h * 0.5));
    info_txt->setY(std::round(mcBg->y() - th / 2));
}

// ------------------------------------------------------------------ view

McGameLeague::McGameLeague(Main& m) : HasMain(&m) {
    setName("league_mc");
    mcTitle = std::make_shared<McTitle>();
    addChild(mcTitle);
    mcAnim = std::make_shared<rt::Clip>();
    mcAnim->setName("mcAnim");
    mcAnim->setY(200);
    // The arrow sits in a clip of its own and is drawn around its origin, so turn() spins it in
    // place while animArrow shows or hides the outer mcAnim.
    mcArrow = std::make_shared<rt::Clip>();
    mcArrow->setName("mcArrow");
    auto art = std::make_shared<rt::Shape>();
    auto& g = art->graphics();
    g.lineStyle(10, 0xd9a441, 1);
    g.moveTo(0, -46);
    g.cubicTo(-30, -46, -46, -22, -46, 0);
    g.cubicTo(-46, 26, -24, 46, 0, 46);
    g.cubicTo(26, 46, 46, 26, 46, 0);
    g.lineStyle(0);
    g.beginFill(0xd9a441, 1);
    g.drawPolygon({{-4, -64}, {22, -46}, {-4, -28}});
    g.endFill();
    mcArrow->addChild(art);
    mcAnim->addChild(mcArrow);
    addChild(mcAnim);
    mcInfoBlack1 = std::make_shared<McLeagueInfoBox>("mcInfoBlack1");
    mcInfoBlack2 = std::make_shared<McLeagueInfoBox>("mcInfoBlack2");
    addChild(mcInfoBlack1);
    addChild(mcInfoBlack2);
    mcBtnCancel = std::make_shared<McBtn>(m.sched(), "mcBtnCancel");
    addChild(mcBtnCancel);
    setX(384);
    setVisible(false);
}

// turn() keeps a timer with this in it, which must not outlive the view.
McGameLeague::~McGameLeague() { main->sched().unscheduleTarget(this); }

// Prepares the waiting state but doesn't make the view itself visible.
void McGameLeague::show() {
    const bool pl = main->playerLng() == 1;
    mcTitle->setTitle(pl ? "ROZGRYWKI LIGOWE" : "LEAGUE");
    mcTitle->setSubtitle("");
    animArrow(true);
    mcInfoBlack1->setVisible(false);
    mcInfoBlack2->setVisible(false);
    mcBtnCancel->setY(mcAnim->y() + mcAnim->height() + mcBtnCancel->height());
}

void McGameLeague::animArrow(bool isAnim) {
    mcAnim->setVisible(isAnim);
    // The timer is dropped when starting too, or a second show() would leave two chains of turns
    // running.
    main->sched().unschedule(this, kTurn);
    if (isAnim) turn();
}

void McGameLeague::turn() {
    // The tween ends at -360, so the next turn has to start from 0 again to have a way to go. It
    // takes 0.5 seconds and the timer 0.7, which leaves a rest of 0.2 between turns.
    mcArrow->setRotation(0);
    rt::tweenOf(main->sched(), *mcArrow, 0.5).rotation(-360).ease(rt::Ease::SineInOut);
    main->sched().schedule(this, kTurn, 0.7, [this] { turn(); });
}

// Answers nullopt for text that must not be shown, otherwise a Data with either a standing or
// plain text. "Gold#12#40#3 days" gives the label, games played, limit and time left. "Gold#12#40"
// has three fields and is refused, while "#12" starts with the mark and is shown whole as plain
// text.
std::optional<McGameLeague::Data> McGameLeague::parse(const std::string& d) {
    if (!ServerText::isShowable(d, kMaxData)) return std::nullopt;
    Data out;
    const size_t hash = d.find('#');
    if (hash == std::string::npos || hash == 0) {
        // the plain form (a "#" in front does not make a standing)
        out.plain = d;
        return out;
    }
    const auto f = ServerText::split(d, "#");
    if (f.size() != 4) return std::nullopt;
    // Label and time left each go into a single line of the view, so a line break is refused along
    // with an empty or overlong field. The length counts bytes, so accented letters in UTF-8 use
    // up more than one.
    const bool labelOk = !f[0].empty() && f[0].size() <= kMaxField && f[0].find('\n') == std::string::npos;
    const bool timeOk = !f[3].empty() && f[3].size() <= kMaxField && f[3].find('\n') == std::string::npos;
    if (!labelOk || !isCount(f[1]) || !isCount(f[2]) || !timeOk) return std::nullopt;
    out.standing = Standing{f[0], f[1], f[2], f[3]};
    return out;
}

// Bad data is dropped before anything changes: the arrow keeps turning, or the boxes keep their
// last text. The answer tells the caller whether the data was taken.
bool McGameLeague::updateInfo(const std::string& leagueData) {
    const auto data = parse(leagueData);
    if (!data) {
        Jux::traceCS("McGameLeague", "league data dropped:", std::to_string(leagueData.size()) + " bytes");
        return false;
    }
    animArrow(false);
    // A hidden view leaves the frame rate alone, as it belongs to whatever is on screen.
    if (visible()) main->setFPS("low");
    const bool pl = main->playerLng() == 1;
    const double dif = main->dif169;
    if (data->standing) {
        const Standing& s = *data->standing;
        const std::string site = main->constants ? siteCaps(main->constants->webSite) : std::string();
        mcTitle->setSubtitle((pl ? "Liga " : "League ") + s.label);
        mcInfoBlack1->fill(pl ? "ROZEGRANYCH GIER:\n" + s.played + " / " + s.limit + "\n\n" +
                                    "DO KOŃCA SEZONU POZOSTAŁO:\n" + s.timeLeft +
                                    "\n\nAktualny ranking znajdziesz na stronie:\n" + site
                              : "GAMES PLAYED:\n" + s.played + " / " + s.limit + "\n\n" + "END OF SEASON IN:\n" +
                                    s.timeLeft + "\n\nThe current ranking is available at:\n" + site);
        mcInfoBlack2->fill(pl ? "Oczekiwanie na przeciwnika...\nCierpliwości, to może trochę potrwać."
                              : "Waiting for your opponent...\nBe patient, it may take a few minutes.");
        mcInfoBlack1->setVisible(true);
        mcInfoBlack2->setVisible(true);
        const double space = std::round(Jux::valueEquivalent(dif, 0, 0.19, 80, 40));
        // The order goes from top to bottom, since each position is built on the one above: the
        // title, box 1, box 2, then Cancel at a gap of its own height.
        mcInfoBlack1->setY(mcTitle->y() + mcTitle->height() + 1.5 * space);
        mcInfoBlack2->setY(mcInfoBlack1->y() + mcInfoBlack1->height() + space);
        mcBtnCancel->setY(mcInfoBlack2->y() + mcInfoBlack2->height() + mcBtnCancel->height());
    } else {
        mcTitle->setSubtitle("");
        mcInfoBlack1->fill(data->plain);
        mcInfoBlack1->setVisible(true);
        // An earlier standing may have left the second box on screen.
        mcInfoBlack2->setVisible(false);
        const double centre = Jux::valueEquivalent(dif, 0, 0.19, 400, 340);
        // The box hangs down from its y, so half its height is taken off to centre it: with a
        // centre of 400 and a height of 146 it starts at 327.
        mcInfoBlack1->setY(std::round(centre - mcInfoBlack1->height() / 2));
        mcBtnCancel->setY(mcInfoBlack1->y() + mcInfoBlack1->height() + mcBtnCancel->height());
    }
    return true;
}
