/*
 * Draws a scarf from five colour layers, in which the frame number of a layer selects its colour,
 * and places a name on it. Each layer redraws itself when its frame changes. refresh() takes the
 * look from the store, while setLook() takes it from text pieces, and both set the layer frames
 * before the name. That order matters because setName() ends in setNameY(), which reads those
 * frames to place and colour the text. lookOf(), lookText() and splitLook() convert a stored look
 * to pieces, to one text and back to pieces.
 */
#include "home/McSzalik.hpp"

#include "core/DeckName.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"

#include <cstdlib>

namespace {

// Entry i is the colour of frame i + 1. The store keeps frame numbers, so changing the order would
// recolour scarves that are already stored.
constexpr std::array<uint32_t, McSzalikLayer::kColours> kPalette = {
    0xF2F2F2, 0xD7263D, 0x1B4F9C, 0x2E8B3A, 0xF4C20D, 0x111111, 0xF07D18, 0x6A2C91,
    0x35B7E8, 0x8B1E2D, 0x0E6E5C, 0xE85A9A, 0x7A5230, 0xA7D129, 0x8C96A3, 0x0B2545,
};

// Half the scarf is 150 wide and half the band 128, which leaves 22 for the fringe on each side.
constexpr double kHalfW = McSzalik::kWidth / 2;
constexpr double kBandHalf = 128;  // the knitted band; the fringes hang beyond it

// Perceived brightness from 0 to 255. Yellow 0xF4C20D gives about 188 and red 0xD7263D about 94,
// so with the limit of 150 in setNameY() yellow gets dark text and red gets white.
double luminance(uint32_t rgb) {
    return 0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
}

// Scales each channel and cuts off the fraction: 0xF2F2F2 with 0.55 gives 0x858585. The factor
// must stay between 0 and 1, since a larger one could spill into the next channel.
uint32_t darker(uint32_t rgb, double f) {
    auto ch = [&](int s) { return static_cast<uint32_t>(((rgb >> s) & 0xFF) * f) << s; };
    return ch(16) | ch(8) | ch(0);
}

}  // namespace

// Frame 16 is the last palette entry, frame 17 wraps to the first, and frames below 1 also give
// the first.
uint32_t McSzalikLayer::colourOf(int frame) {
    int i = frame < 1 ? 0 : (frame - 1) % kColours;
    return kPalette[static_cast<size_t>(i)];
}

McSzalikLayer::McSzalikLayer(Kind k) : rt::Clip(kColours), kind_(k) {
    art_ = std::make_shared<rt::Shape>();
    addChild(art_);
    setMouseChildren(false);
    // The first drawing is made explicitly: while the base class is being constructed, a virtual
    // call cannot reach onFrame() of this class, and art_ does not exist yet.
    redraw();
}

void McSzalikLayer::onFrame(int) { redraw(); }

void McSzalikLayer::redraw() {
    rt::Graphics& g = art_->graphics();
    // The drawing is rebuilt from nothing each time; without the clear, old colours would pile up
    // beneath the new ones.
    g.clear();
    const int f = currentFrame();
    const uint32_t c = colourOf(f);
    switch (kind_) {
    case Kind::Main: {
        g.lineStyle(2, darker(c, 0.55), 1);
        g.beginLinearGradient(0, 0, 0, McSzalik::kHeight,
                              {{0, c, 1}, {0.55, c, 1}, {1, darker(c, 0.72), 1}});
        g.drawRoundRect(-kBandHalf, 0, 2 * kBandHalf, McSzalik::kHeight, 8);
        g.endFill();
        g.lineStyle(1, darker(c, 0.8), 0.5);
        // Knit lines run from x -120 to 120 in steps of 8, 31 in all, which keeps them off the
        // band's rounded edges.
        for (double x = -kBandHalf + 8; x < kBandHalf - 4; x += 8) {
            g.moveTo(x, 3);
            g.lineTo(x, McSzalik::kHeight - 3);
        }
        break;
    }
    case Kind::TopStripe:
    case Kind::BottomStripe: {
        // Stripes therefore have 15 usable colours, frames 2 to 16, and can never take the first
        // palette entry.
        if (f <= 1) break;  // frame 1: no stripe
        // The stripes mirror each other: the top one covers 7 to 16 and the bottom one 48 to 57,
        // each 7 from its edge.
        const double y = kind_ == Kind::TopStripe ? 7 : McSzalik::kHeight - 16;
        g.lineStyle(0);
        g.beginFill(c, 1);
        g.drawRect(-kBandHalf + 1, y, 2 * kBandHalf - 2, 9);
        g.endFill();
        break;
    }
    case Kind::LeftFringe:
    case Kind::RightFringe: {
        // Both fringes use the same drawing, mirrored by this sign.
        const double dir = kind_ == Kind::LeftFringe ? -1 : 1;
        g.lineStyle(4, c, 1);
        for (int i = 0; i < 6; ++i) {
            // Six threads from y 6 to 58, whose outer ends move 2 up or down in turn so that they
            // look loose.
            const double y = 6 + i * 10.4;
            g.moveTo(dir * (kBandHalf - 2), y);
            g.lineTo(dir * (kHalfW - 2), y + (i % 2 ? 2 : -2));
        }
        g.lineStyle(1.5, darker(c, 0.5), 1);
        g.moveTo(dir * (kBandHalf - 1), 2);
        g.lineTo(dir * (kBandHalf - 1), McSzalik::kHeight - 2);
        break;
    }
    }
}

McSzalik::McSzalik() {
    // The scarf's own setName() would also fail here, as it writes to name_txt, which is not
    // created yet.
    rt::DisplayObject::setName("mcSzalik");  // the instance name (setName of the scarf sets its text)
    using K = McSzalikLayer::Kind;
    mcA = std::make_shared<McSzalikLayer>(K::Main);
    mcA->setName("mcA");
    mcU = std::make_shared<McSzalikLayer>(K::TopStripe);
    mcU->setName("mcU");
    mcD = std::make_shared<McSzalikLayer>(K::BottomStripe);
    mcD->setName("mcD");
    mcL = std::make_shared<McSzalikLayer>(K::LeftFringe);
    mcL->setName("mcL");
    mcR = std::make_shared<McSzalikLayer>(K::RightFringe);
    mcR->setName("mcR");
    for (auto* l : {mcL.get(), mcR.get(), mcA.get(), mcU.get(), mcD.get()}) l->setMouseEnabled(true);
    // The fringes are added before the band because their inner ends reach 2 units into it.
    addChild(mcL);
    addChild(mcR);
    addChild(mcA);
    addChild(mcU);
    addChild(mcD);
    maskA = std::make_shared<rt::Clip>(4);
    maskA->setName("maskA");
    maskA->setVisible(false);
    addChild(maskA);

    const auto white = rt::TextFormat{}.withBold().withColor(0xFFFFFF).withAlign(rt::TextAlign::Center);
    name_txt = rt::TextField::make("name_txt", white.withSize(20).withLetterSpacing(1), 2 * kBandHalf - 12, 26);
    addChild(name_txt);

    count_txt = rt::TextField::make("count_txt", white.withSize(18), kWidth, 48);
    count_txt->setMultiline(true);
    count_txt->setPosition(-kHalfW, kHeight + 4);
    addChild(count_txt);

    mcTrample = std::make_shared<rt::Shape>();
    mcTrample->setName("mcTrample");
    {
        auto& g = mcTrample->graphics();
        g.beginFill(0x3A2E22, 0.55);
        g.drawEllipse(-40, 4, 46, 26);
        g.drawEllipse(-30, 34, 34, 24);
        g.drawEllipse(30, 2, 40, 24);
        g.endFill();
    }
    mcTrample->setVisible(false);
    mcTrample->setMouseEnabled(false);
    addChild(mcTrample);
    // Runs last because it uses the layers, maskA and the name field.
    setNameY();
}

void McSzalik::refresh(Main& m, unsigned n, bool isTrample) {
    main = &m;
    lastDeck_ = static_cast<int>(n);
    std::string name;
    // The tutorial scarf has a fixed look and does not touch the store.
    if (n == kTutorialDeck) {
        name = "WPROWADZENIE";
        mcA->gotoAndStop(6);
        mcU->gotoAndStop(1);
        mcD->gotoAndStop(1);
        mcL->gotoAndStop(2);
        mcR->gotoAndStop(6);
    } else if (m.so) {
        name = m.so->getName(n);
        mcA->gotoAndStop(static_cast<int>(m.so->getColor1(n)));
        mcU->gotoAndStop(static_cast<int>(m.so->getColor2(n)));
        mcD->gotoAndStop(static_cast<int>(m.so->getColor3(n)));
        mcL->gotoAndStop(static_cast<int>(m.so->getColor4(n)));
        // Both fringes share the fourth colour, so a look holds four numbers for five layers.
        mcR->gotoAndStop(static_cast<int>(m.so->getColor4(n)));
    }
    // Comes after the frames, so the name is placed for the new stripes. With no store the name is
    // empty and the layers keep their frames.
    setName(name);
    mcTrample->setVisible(isTrample);
}

void McSzalik::setLook(const std::vector<std::string>& look, bool isUpSideDown) {
    // a look comes from the other device: numbers outside a layer's frames, or not numbers, draw
    // as frame 1, and the name is bounded
    auto num = [&](size_t i, const McSzalikLayer& layer) {
        // The length limit keeps atoi within range. "12" gives 12, while "17", "1a" and a missing
        // piece all give 1.
        if (i >= look.size() || look[i].empty() || look[i].size() > 3) return 1;
        for (char c : look[i])
            if (c < '0' || c > '9') return 1;
        const int v = std::atoi(look[i].c_str());
        return v < 1 || v > layer.totalFrames() ? 1 : v;
    };
    std::string name;
    // A name may itself contain commas, so the pieces from the fifth on are joined again: "A" and
    // "B" become "A,B".
    for (size_t i = 4; i < look.size(); ++i) name += (i > 4 ? "," : "") + look[i];
    mcA->gotoAndStop(num(0, *mcA));
    // Upside down, the top and bottom stripes trade colours.
    mcU->gotoAndStop(isUpSideDown ? num(2, *mcU) : num(1, *mcU));
    mcD->gotoAndStop(isUpSideDown ? num(1, *mcD) : num(2, *mcD));
    mcL->gotoAndStop(num(3, *mcL));
    mcR->gotoAndStop(num(3, *mcR));
    setName(DeckName::bound(name));
    mcTrample->setVisible(false);
}

// The order of these pieces must match the indexes read by setLook().
std::vector<std::string> McSzalik::lookOf(const SO& so, unsigned n) {
    return {std::to_string(so.getColor1(n)), std::to_string(so.getColor2(n)), std::to_string(so.getColor3(n)),
            std::to_string(so.getColor4(n)), so.getName(n)};
}

std::string McSzalik::lookText(const SO& so, unsigned n) {
    std::string out;
    // The first piece is a number and never empty, so an empty result reliably means that no comma
    // is due yet.
    for (const std::string& part : lookOf(so, n)) out += (out.empty() ? "" : ",") + part;
    return out;
}

std::vector<std::string> McSzalik::splitLook(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t p = text.find(',', start);
        // Empty pieces are kept: "a,,b" gives three pieces and an empty text gives one empty
        // piece.
        out.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

void McSzalik::setName(const std::string& s) {
    name_txt->setText(s);
    // The text must be set before it is measured. The box shrinks to the text plus 10 and is
    // centred again: a text 100 wide gives a box of 110 at x -53.
    const double w = name_txt->textWidth() + 10;
    name_txt->setBoxSize(w, name_txt->boxHeight());
    name_txt->setX(-w / 2 + 2);
    setNameY();
}

// Call this after any change to the main or stripe frames. With baseY 20, a top stripe alone moves
// the name down to 29, a bottom stripe alone moves it up to 11, and with both or neither it stays
// at 20.
void McSzalik::setNameY() {
    const bool top = mcU->currentFrame() > 1, bottom = mcD->currentFrame() > 1;
    double y = baseY;
    int frame = 1;
    if (top && !bottom) {
        y += 9;
        frame = 2;
    } else if (!top && bottom) {
        y -= 9;
        frame = 3;
    } else if (top && bottom) {
        frame = 4;
    }
    name_txt->setY(y);
    maskA->gotoAndStop(frame);
    // the name stays readable on light and dark main colours
    name_txt->setColor(luminance(McSzalikLayer::colourOf(mcA->currentFrame())) > 150 ? 0x1A1A1A : 0xFFFFFF);
}
