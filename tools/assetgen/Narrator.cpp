/*
 * Speaks a tutorial step page by page, places each clip at its page's time and lays a quiet chord
 * bed under the whole. One failed speech call abandons the narration and returns nullopt, since no
 * partial result is returned.
 */
#include "Narrator.hpp"

#include "Synth.hpp"
#include "VoiceCaster.hpp"

#include <algorithm>

std::optional<Wave> Narrator::narrate(const TutorialStepScript& step, int lang, std::string* error) {
    const auto& times = step.pageTimes;
    const auto& pages = step.pages;
    Wave out;
    double lastEnd = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].empty()) continue;
        double start = (i < times.size() ? times[i] : lastEnd) + 0.15;
        double next = i + 1 < times.size() ? times[i + 1] : step.end - 0.6;
        // Pages at 2.0 s and 6.0 s give a start of 2.15 s and 3.6 s of room. The minimum keeps the
        // division below from using a zero or negative room.
        double room = std::max(0.8, next - start - 0.25);
        VoiceSpec v = VoiceCaster::narrator(lang);
        std::optional<Wave> w = speech_.speak(pages[i], v, error);
        if (!w) return std::nullopt;
        w->trimSilence();
        // At speed 200, a 6 s clip with 5 s of room is spoken again at 246. There is one retry,
        // and the cap of 320 means the result can still be longer than the room.
        if (w->duration() > room) {
            // Say it faster rather than run into the next page.
            v.speed = std::min(320, static_cast<int>(v.speed * w->duration() / room) + 6);
            std::optional<Wave> fast = speech_.speak(pages[i], v, error);
            if (!fast) return std::nullopt;
            fast->trimSilence();
            w = std::move(fast);
        }
        w->normalize(0.85f);
        out.mixIn(*w, start);
        lastEnd = start + w->duration();
    }
    // A soft chord bed under the voice, fading out with it at the step's end.
    Synth syn(lang * 10 + 5);
    // Speech that runs past the step's end lengthens the sound rather than being cut off.
    const double len = std::max(step.end, lastEnd + 0.6);
    Wave bed = syn.pad({57, 60, 64, 67}, len);
    Synth::lowpass(bed, 900);
    bed.normalize(0.06f);
    out.mixIn(bed, 0);
    out.samples.resize(out.at(len), 0.0f);
    out.fadeEdges(0.01, 0.4);
    return out;
}
