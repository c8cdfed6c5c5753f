/*
 * Shows what an attack on a target would do, as a plate above it: either damage with its share of
 * the attack value, or a chance in percent. The figures come from DuelRules; reading turns them
 * into text and tint, and both show and the static read use it, so the two agree. show fills,
 * places and reveals the plate but never hides it, which is up to the caller.
 */
#include "battle/McPercent.hpp"

#include "core/Jux.hpp"
#include "pieces/McMini.hpp"

#include <cmath>

namespace {
constexpr double kPlateW = 150, kPlateH = 64;

// Rounds through Jux::roundHalfUp, whatever the name suggests. Negative results become 0 before
// the cast, since converting a negative double to unsigned is undefined.
unsigned roundUp(double v) { return static_cast<unsigned>(std::max(0.0, Jux::roundHalfUp(v))); }
}  // namespace

McPercent::McPercent() {
    setName("mcPercent");
    plate_ = std::make_shared<rt::Shape>();
    addChild(plate_);
    const auto bold = rt::TextFormat{}.withBold().withAlign(rt::TextAlign::Center);
    label_txt =
        rt::TextField::make("label_txt", bold.withSize(16).withColor(0xE8DCC0).withLetterSpacing(1), kPlateW, 22);
    label_txt->setPosition(-kPlateW / 2, -kPlateH / 2 + 4);
    addChild(label_txt);
    percent_txt = rt::TextField::make("percent_txt", bold.withSize(24).withColor(kGreen), kPlateW, 30);
    percent_txt->setPosition(-kPlateW / 2, -kPlateH / 2 + 26);
    addChild(percent_txt);
    layout();
    setMouseEnabled(false);
    setMouseChildren(false);
    setVisible(false);
}

void McPercent::layout() {
    rt::Graphics& g = plate_->graphics();
    // Without this, a second call would draw over the old shapes.
    g.clear();
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(-kPlateW / 2 + 3, -kPlateH / 2 + 4, kPlateW, kPlateH, 14);
    g.endFill();
    g.lineStyle(2, 0xC9892A, 1.0);
    g.beginLinearGradient(0, -kPlateH / 2, 0, kPlateH / 2, {{0.0, 0x3A2A1C, 0.95}, {1.0, 0x1F1710, 0.95}});
    g.drawRoundRect(-kPlateW / 2, -kPlateH / 2, kPlateW, kPlateH, 14);
    g.endFill();
    g.lineStyle(0);
    // the pointer towards the target below
    g.beginFill(0xC9892A, 1.0);
    g.drawPolygon({{-10, kPlateH / 2}, {10, kPlateH / 2}, {0, kPlateH / 2 + 12}});
    g.endFill();
}

unsigned McPercent::throwDamage(unsigned attack, unsigned distance) { return DuelRules::w14Damage(attack, distance); }

uint32_t McPercent::chanceTint(unsigned p) {
    // Each limit belongs to the band above it: 19 is red, 20 is orange, 80 is green.
    if (p < 20) return kRed;
    if (p < 40) return kOrange;
    if (p < 60) return kYellow;
    if (p < 80) return kYellowGreen;
    return kGreen;
}

uint32_t McPercent::damageTint(unsigned d, unsigned attack) {
    // Only this first limit is inclusive. For attack 10 the limits are 4, 8, 12 and 16, so 4 is
    // red, 5 to 7 orange, 8 to 11 yellow, 12 to 15 yellow-green and 16 green. The limits are
    // rounded to whole damage before the comparison.
    if (d <= roundUp(0.4 * attack)) return kRed;
    if (d < roundUp(0.8 * attack)) return kOrange;
    if (d < roundUp(1.2 * attack)) return kYellow;
    if (d < roundUp(1.6 * attack)) return kYellowGreen;
    return kGreen;
}

McPercent::Reading McPercent::reading(const DuelRules::HitReading& h, unsigned attack) {
    Reading r;
    r.shown = h.shown;
    r.isDamage = h.isDamage;
    r.value = h.value;
    if (!h.shown) return r;
    if (h.isDamage) {
        // attack 0 cannot reach a target; the guard keeps the share defined
        const unsigned share = attack ? roundUp(100.0 * r.value / attack) : 0;
        // For example, value 6 at attack 8 has the share 75 and reads "6 (75%)". Its limits are 3,
        // 6, 10 and 13, so the tint is yellow.
        r.text = std::to_string(r.value) + " (" + std::to_string(share) + "%)";
        r.tint = damageTint(r.value, attack);
    } else {
        r.text = std::to_string(r.value) + "%";
        r.tint = chanceTint(r.value);
    }
    return r;
}

McPercent::Reading McPercent::read(const std::string& attackerId, const std::string& weapon, unsigned attack,
                                   bool isLucky, unsigned distance, unsigned fromField, unsigned toField,
                                   bool targetHasShield) {
    return reading(DuelRules::hitReading(attackerId, weapon, attack, isLucky, distance, fromField, toField,
                                         targetHasShield),
                   attack);
}

void McPercent::show(const McMini& attacker, const McMini& target, unsigned lng) {
    const Reading r = reading(DuelRules::hitReading(*attacker.piece(), *target.piece()), attacker.attack());
    // Returns before anything is touched, so the plate keeps its earlier text, place and
    // visibility.
    if (!r.shown) return;
    if (r.isDamage)
        label_txt->setText(lng == 1 ? "obrażenia:" : "damage:");
    else
        label_txt->setText(lng == 1 ? "szansa:" : "chance:");
    percent_txt->setText(r.text);
    percent_txt->setColor(r.tint);
    // Uses the target's coordinates as they are, so plate and piece must share one coordinate
    // space. The pointer's tip lies 32 + 12 = 44 below the plate's centre, thus 136 above the
    // target's origin.
    setPosition(target.x(), target.y() - 180);
    bringToFront();
    setVisible(true);
}
