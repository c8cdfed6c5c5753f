#pragma once
#include "CardCatalog.hpp"
#include "Manifest.hpp"
#include "SpeechRunner.hpp"

#include <string>

// Casts a voice for every character card: the espeak variant, pitch and speed come from the
// card's id and figure, so each card sounds like its own person in both languages.
class VoiceCaster {
public:
    explicit VoiceCaster(const Manifest& manifest) : m_(manifest) {}

    // lang 0 Polish, 1 English; `altSet` is b5's second voice set.
    VoiceSpec voiceFor(const CardInfo& card, int lang, bool altSet) const;
    // The line spoken for a kind ('s', 'f', 'a', 'e') and variant (from 1).
    std::string lineFor(const CardInfo& card, int lang, char kind, int variant, bool altSet) const;
    // Post-processing of the figure: a mascot speaks from inside its costume.
    bool muffled(const CardInfo& card) const { return card.sex == "o"; }

    static VoiceSpec narrator(int lang);
    static VoiceSpec announcer(int lang);

private:
    const Manifest& m_;
};
