/*
 * Picks speech settings and lines from a generator or hash seeded with the card's id, so repeated
 * runs give a card the same result. The language is not part of the voice seed, which keeps a
 * card's variant, pitch and speed equal in both. The narrator and announcer use fixed settings
 * instead.
 */
#include "VoiceCaster.hpp"

#include "Rng.hpp"

#include <array>

namespace {

constexpr std::array<const char*, 10> kMen{"m1", "m2", "m3", "m4", "m5", "m6", "m7", "iven", "edward", "quincy"};
constexpr std::array<const char*, 7> kWomen{"f1", "f2", "f3", "f4", "f5", "anika", "belinda"};
constexpr const char* kLang[2] = {"pl", "en"};

}  // namespace

VoiceSpec VoiceCaster::voiceFor(const CardInfo& card, int lang, bool altSet) const {
    // The draws below run in the order variant, pitch, speed; adding or moving one changes the
    // voices of existing cards.
    Rng rng(card.id + (altSet ? "/alt" : ""), 0x70u);
    VoiceSpec v;
    v.language = kLang[lang == 0 ? 0 : 1];
    const std::string sex = altSet ? "m" : card.sex;
    if (sex == "f") {
        v.variant = kWomen[rng.between(0, static_cast<int>(kWomen.size()) - 1)];
        v.pitch = rng.between(50, 80);
    } else if (sex == "a") {
        v.variant = "m3";
        v.pitch = rng.between(70, 95);
    } else {
        v.variant = kMen[rng.between(0, static_cast<int>(kMen.size()) - 1)];
        // Higher levels sound older and deeper.
        int level = card.category();
        // A draw of 40 at level 3 gives 25; 30 at level 6 would give 0 and is raised to 5.
        v.pitch = std::max(5, rng.between(30, 70) - level * 5);
    }
    v.speed = rng.between(150, 190);
    v.amplitude = 150;
    return v;
}

std::string VoiceCaster::lineFor(const CardInfo& card, int lang, char kind, int variant, bool altSet) const {
    const std::vector<std::string>& lines = m_.voiceLines(lang, card.sex, kind);
    if (lines.empty()) return "Hej!";
    std::uint64_t base = Rng::hash(card.id + kind + (altSet ? "m" : ""));
    // Successive variants step through the list and wrap: with 3 lines and a base of 7, variants
    // 1, 2 and 3 take indexes 1, 2 and 0.
    return lines[(base + static_cast<std::uint64_t>(variant - 1)) % lines.size()];
}

VoiceSpec VoiceCaster::narrator(int lang) {
    VoiceSpec v;
    v.language = kLang[lang == 0 ? 0 : 1];
    v.variant = "f3";
    v.pitch = 58;
    v.speed = lang == 0 ? 165 : 160;
    v.amplitude = 150;
    return v;
}

VoiceSpec VoiceCaster::announcer(int lang) {
    VoiceSpec v;
    v.language = kLang[lang == 0 ? 0 : 1];
    v.variant = "m1";
    v.pitch = 45;
    v.speed = 165;
    v.amplitude = 170;
    return v;
}
