#pragma once
#include <string>
#include <vector>

// The script of the five narrated tutorial steps in Polish (language 1) and English (language 2):
// the words of each text page, when each page shows (seconds from the start of the step's
// narration) and when the step ends. The tutorial screen shows its pages by this table and the
// asset generator speaks the narration from it, so the sound and the pages always agree.
// Plain data: no dependency on the game, so the generator links it as it is.
struct TutorialStepScript {
    std::vector<double> pageTimes;   // page 1 at 0, then one time per page change
    double end = 0;                  // the step ends
    std::vector<std::string> pages;  // the words of each page, in page order
};

namespace TutorialScript {
constexpr unsigned kSteps = 5;
// Step 1 to 5 in language 1 (Polish) or 2 (English); any other language code reads as English and
// any other step as step 1.
const TutorialStepScript& step(unsigned nr, unsigned lng);
}  // namespace TutorialScript
