#include "battle/McVoiceCloud.hpp"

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

}  // namespace

McVoiceCloud::McVoiceCloud() : rt::Clip(kFrames) {
    mcBg = std::make_shared<rt::Clip>(kBgLooks);
    mcBg->setName("mcBg");
    const uint32_t looks[kBgLooks] = {0xFFFFFF, 0xFFF4C8, 0xD8F0FF};
    for (int k = 0; k < kBgLooks; ++k) {
        auto art = std::make_shared<rt::Shape>();
        drawCloud(art->graphics(), looks[k]);
        mcBg->addToFrame(k + 1, art);
    }
    addChild(mcBg);
    label_txt = rt::TextField::make("label_txt", rt::TextFormat{}.withSize(34).withBold().withAlign(rt::TextAlign::Center),
                                    160, 60);
    label_txt->setPosition(-80, -24);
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
    // The recordings carry the words; the cloud shows the message's number.
    const int nr = frame > 50 ? frame - 50 : frame;
    label_txt->setText("#" + std::to_string(nr));
}
