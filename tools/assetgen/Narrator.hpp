#pragma once
#include "Manifest.hpp"
#include "SpeechRunner.hpp"
#include "Wave.hpp"

#include <optional>
#include <string>

// Builds one tutorial narration: each page's words spoken from the moment that page shows,
// sped up where they would run into the next page, over a quiet bed of music.
class Narrator {
public:
    explicit Narrator(SpeechRunner& speech) : speech_(speech) {}
    std::optional<Wave> narrate(const NarrationStep& step, int lang, std::string* error);

private:
    SpeechRunner& speech_;
};
