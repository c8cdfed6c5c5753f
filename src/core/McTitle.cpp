#include "core/McTitle.hpp"

#include <algorithm>

namespace {
// Room for the title between the back buttons at the screen's corners (the header is centred on
// the screen); a longer title is set smaller instead of running under them.
constexpr double kTitleRoom = 560;
constexpr double kTitleSize = 42;

rt::TextFormat titleFormat(double size, uint32_t color, bool bold) {
    return rt::TextFormat{}.withSize(size).withColor(color).withBold(bold).withAlign(rt::TextAlign::Center)
        .withLetterSpacing(1);
}
}  // namespace

McTitle::McTitle() {
    setName("mcTitle");
    ribbon_ = std::make_shared<rt::Shape>();
    ribbon_->setMouseEnabled(false);
    addChild(ribbon_);
    t_txt = rt::TextField::make("t_txt", titleFormat(kTitleSize, 0xffffff, true));
    addChild(t_txt);
    st_txt = rt::TextField::make("st_txt", titleFormat(22, 0xf2d98a, false));
    st_txt->setMultiline(true);
    st_txt->setVisible(false);
    addChild(st_txt);
    layout();
}

void McTitle::layout() {
    t_txt->setSize(kTitleSize);
    // widths do not scale exactly with the size (spacing, hinting): a few steps settle it
    for (int i = 0; i < 4 && t_txt->textWidth() > kTitleRoom && t_txt->format().size > 20; ++i)
        t_txt->setSize(std::max(20.0, t_txt->format().size * kTitleRoom / t_txt->textWidth() - 0.5));
    double tw = t_txt->textWidth() + 10, th = std::max(40.0, t_txt->textHeight());
    t_txt->setBoxSize(tw, th);
    t_txt->setPosition(-tw / 2, 0);
    // a subtitle wider than the screen's text column wraps onto further lines
    st_txt->setWordWrap(false);
    double sw = st_txt->textWidth() + 10;
    if (sw > kMaxSubtitleWidth) {
        sw = kMaxSubtitleWidth;
        st_txt->setBoxSize(sw, st_txt->boxHeight());
        st_txt->setWordWrap(true);
    }
    double sh = st_txt->textHeight();
    st_txt->setBoxSize(sw, sh);
    st_txt->setPosition(-sw / 2, th + 2);
    double h = th + 16 + (st_txt->visible() ? sh + 4 : 0);
    double w = std::max(420.0, std::max(tw, st_txt->visible() ? sw : 0) + 120);
    rt::Graphics& g = ribbon_->graphics();
    g.clear();
    g.beginLinearGradient(-w / 2, 0, w / 2, 0,
                          {{0.0, 0x0d0a08, 0.0}, {0.18, 0x0d0a08, 0.62}, {0.82, 0x0d0a08, 0.62}, {1.0, 0x0d0a08, 0.0}});
    g.drawRect(-w / 2, -8, w, h);
    g.endFill();
    g.beginLinearGradient(-w / 2, 0, w / 2, 0,
                          {{0.0, 0xe0b64c, 0.0}, {0.3, 0xe0b64c, 0.9}, {0.7, 0xe0b64c, 0.9}, {1.0, 0xe0b64c, 0.0}});
    g.drawRect(-w / 2, -8, w, 2);
    g.drawRect(-w / 2, h - 10, w, 2);
    g.endFill();
}

void McTitle::setTitle(const std::string& s) {
    t_txt->setLetterSpacing(1);
    t_txt->setText(s);
    layout();
}

void McTitle::setSubtitle(const std::string& s) {
    st_txt->setVisible(true);
    st_txt->setLetterSpacing(1);
    st_txt->setText(s);
    layout();
}

void McTitle::hideSubtitle() {
    st_txt->setVisible(false);
    layout();
}

void McTitle::show(int y) {
    setVisible(true);
    if (y != -9999) setY(y);
}

void McTitle::hide() { setVisible(false); }
