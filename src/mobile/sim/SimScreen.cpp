/*
 * Draws a modal page as one child of the stage: a shape for the backdrop and panel, with three
 * text fields above it. Each setter stores its value and calls layout(), which rewrites all the
 * texts, measures the lines and redraws the shape from nothing, so the setters may come in any
 * order and before or after showOn(). stage_ links the two halves: showOn() sets it so that
 * layout() can use the real visible area, and close() clears it. A tap goes to onTap alone and
 * closes nothing by itself.
 */
#include "mobile/sim/SimScreen.hpp"

#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include <algorithm>

namespace sim {

namespace {
constexpr double kPanelWidth = 600;
constexpr double kPad = 28;
}  // namespace

SimScreen::SimScreen() {
    setName("deviceScreen");
    bg_ = std::make_shared<rt::Shape>();
    addChild(bg_);
    const rt::TextFormat base = rt::TextFormat{}.withColor(0xf2f2f2).withAlign(rt::TextAlign::Center);
    title_txt = rt::TextField::make("title_txt", base.withSize(25).withBold(), kPanelWidth - 2 * kPad, 40);
    lines_txt = rt::TextField::make("lines_txt", base.withSize(21).withAlign(rt::TextAlign::Left).withLeading(6),
                                    kPanelWidth - 2 * kPad, 40);
    lines_txt->setMultiline(true);
    lines_txt->setWordWrap(true);
    hint_txt = rt::TextField::make("hint_txt", base.withSize(18).withColor(0xa8b4c0), kPanelWidth - 2 * kPad, 30);
    for (const auto& t : {title_txt, lines_txt, hint_txt}) addChild(t);
    on(rt::EventType::MouseDown, [this](rt::Event& e) {
        // The tap ends here, so the event does not travel on to the page's parents.
        e.stopPropagation();
        if (onTap) {
            auto keep = onTap;  // the handler may close this page
            keep();
        }
    });
}

SimScreen::~SimScreen() = default;

void SimScreen::setTitle(const std::string& title) {
    title_ = title;
    layout();
}

void SimScreen::setLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    layout();
}

void SimScreen::setHint(const std::string& hint) {
    hint_ = hint;
    layout();
}

void SimScreen::showOn(rt::Stage& stage) {
    stage_ = &stage;
    // shared_from_this() needs the page to be owned by a shared_ptr already; calling this on a
    // page that is not throws.
    stage.addChild(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()));
    layout();
}

void SimScreen::close() {
    removeFromParent();
    stage_ = nullptr;
}

// Both conditions count: a page that was taken off or moved to another parent without close()
// still has stage_ set, yet is not open.
bool SimScreen::isOpen() const { return stage_ && parent() == stage_; }

void SimScreen::layout() {
    // Before showOn() there is no stage to ask, so a 768 x 1024 area stands in until the next
    // layout.
    rt::Rect area{0, 0, 768, 1024};
    if (stage_) area = stage_->visibleArea();
    std::string text;
    for (const std::string& l : lines_) text += (text.empty() ? "" : "\n") + l;
    title_txt->setText(title_);
    lines_txt->setText(text);
    hint_txt->setText(hint_);
    const double linesH = text.empty() ? 0 : lines_txt->textHeight();
    lines_txt->setBoxSize(kPanelWidth - 2 * kPad, linesH);
    const double panelH = kPad + 44 + (linesH > 0 ? linesH + 24 : 0) + 30 + kPad;
    const double px = area.x + (area.w - kPanelWidth) / 2;
    // A panel too tall for the area keeps a top margin of 20 and runs over at the bottom, so the
    // title stays in view.
    const double py = area.y + std::max(20.0, (area.h - panelH) / 2);
    title_txt->setPosition(px + kPad, py + kPad);
    lines_txt->setPosition(px + kPad, py + kPad + 56);
    hint_txt->setPosition(px + kPad, py + panelH - kPad - 26);

    rt::Graphics& g = bg_->graphics();
    g.clear();
    g.beginFill(0x05080c, 0.86);  // the backdrop takes every tap
    g.drawRect(area.x, area.y, area.w, area.h);
    g.endFill();
    g.lineStyle(2, 0x5d7a94, 1.0);
    g.beginFill(0x1c2733, 1.0);
    g.drawRoundRect(px, py, kPanelWidth, panelH, 18);
    g.endFill();
    g.lineStyle(0);
    g.beginFill(0x3b82c4);
    g.drawRect(px + kPad, py + kPad + 46, kPanelWidth - 2 * kPad, 3);
    g.endFill();
}

}  // namespace sim
