#pragma once
#include "tutorial/TutorialScript.hpp"
#include "SpeechRunner.hpp"
#include "Wave.hpp"

#include <optional>
#include <string>

// Builds one tutorial narration: each page's words spoken from the moment that page shows,
// sped up where they would run into the next page, over a quiet bed of music. The sound lasts
// exactly until the step's end time, so the step ends as its narration does.
class Narrator {
public:
    explicit Narrator(SpeechRunner& speech) : speech_(speech) {}
    // `lang` 0 Polish, 1 English.
    std::optional<Wave> narrate(const TutorialStepScript& step, int lang, std::string* error);

private:
    SpeechRunner& speech_;
};
