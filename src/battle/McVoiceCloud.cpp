#include "battle/McVoiceCloud.hpp"

#include "battle/MegaphoneTexts.hpp"
#include "core/Main.hpp"

#include <algorithm>
#include <charconv>

namespace {

void drawCloud(rt::Graphics& g, uint32_t fill) {
    g.beginFill(fill);
    g.lineStyle(3, 0x2B2B2B);
    g.drawEllipse(-90, -52, 180, 104);
    g.endFill();
    g.beginFill(fill);
    g.lineStyle(3, 0x2B2B2B);
    g.drawPolygon({{-30, 40}, {-54, 78}, {-6, 48}});
    g.endFill();
}

// The widths the words may wrap at, widest first: a short message stays on one line, a long one
// takes two or three lines before its letters get smaller.
constexpr double kWrapWidths[] = {2 * McVoiceCloud::kInnerHalfW, 140, 118, 100};

}  // namespace

McVoiceCloud::McVoiceCloud(const Main* m) : rt::Clip(kFrames), main_(m) {
    mcBg = std::make_shared<rt::Clip>(kBgLooks);
    mcBg->setName("mcBg");
    const uint32_t looks[kBgLooks] = {0xFFFFFF, 0xFFF4C8, 0xD8F0FF};
    for (int k = 0; k < kBgLooks; ++k) {
        auto art = std::make_shared<rt::Shape>();
        drawCloud(art->graphics(), looks[k]);
        mcBg->addToFrame(k + 1, art);
    }
    addChild(mcBg);
    label_txt = rt::TextField::make(
        "label_txt", rt::TextFormat{}.withSize(kMaxTextSize).withBold().withColor(0x2B2B2B).withAlign(rt::TextAlign::Center),
        2 * kInnerHalfW, 40);
    label_txt->setMultiline(true);
    label_txt->setWordWrap(true);
    addChild(label_txt);
    setMouseChildren(false);
    onFrame(1);
}

std::optional<unsigned> McVoiceCloud::parseMessage(const std::string& text) {
    unsigned nr = 0;
    if (text.empty() || text.size() > 2 || text[0] == '0') return std::nullopt;
    auto r = std::from_chars(text.data(), text.data() + text.size(), nr);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !isMessage(nr)) return std::nullopt;
    return nr;
}

void McVoiceCloud::onFrame(int frame) {
    const unsigned nr = static_cast<unsigned>(frame > 50 ? frame - 50 : frame);
    const unsigned lng = frame > 50 ? 2 : 1;
    const MegaphoneTexts* texts = main_ ? main_->megaphoneTexts.get() : nullptr;
    const std::string words = texts ? texts->text(nr, lng) : std::string();
    if (words != label_txt->text() || words.empty()) fit(words);
}

void McVoiceCloud::refresh() { onFrame(currentFrame()); }

// The largest letters, and the widest wrap at that size, whose lines lie inside the cloud's
// ellipse; a wrap narrower than the longest word would break the word, so it is not taken. The
// smallest size when nothing fits.
void McVoiceCloud::fit(const std::string& words) {
    std::string oneWordALine = words;
    std::replace(oneWordALine.begin(), oneWordALine.end(), ' ', '\n');
    const auto inside = [this] {
        const double hw = label_txt->textWidth() / 2 / kInnerHalfW, hh = label_txt->textHeight() / 2 / kInnerHalfH;
        return hw * hw + hh * hh <= 1.0;
    };
    double wrap = kWrapWidths[0];
    bool done = words.empty();
    for (double size = kMaxTextSize; size >= kMinTextSize && !done; --size) {
        label_txt->setSize(size);
        label_txt->setWordWrap(false);
        label_txt->setText(oneWordALine);
        const double longestWord = label_txt->textWidth();
        label_txt->setWordWrap(true);
        label_txt->setText(words);
        for (double w : kWrapWidths) {
            if (w < longestWord) break;
            label_txt->setBoxSize(w, label_txt->boxHeight());
            wrap = w;
            if (inside()) {
                done = true;
                break;
            }
        }
    }
    label_txt->setWordWrap(true);
    label_txt->setText(words);
    label_txt->setBoxSize(wrap, label_txt->boxHeight());
    const double h = label_txt->textHeight();
    label_txt->setBoxSize(wrap, h + 2);
    label_txt->setPosition(-wrap / 2, -h / 2 - 1);
}
