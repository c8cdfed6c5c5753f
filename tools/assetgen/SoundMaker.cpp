/*
 * Builds the list of sound jobs; a sound is made only when its job's make function runs. Most jobs
 * go through soundJob, which pairs a path with a function returning a wave and writes that wave to
 * the file. Spoken lines share one SpeechRunner, while effects and music come from EffectBank and
 * MusicComposer. Some jobs keep pointers into this object or its card catalogue, so both must stay
 * alive until the jobs have run.
 */
#include "SoundMaker.hpp"

#include "EffectBank.hpp"
#include "MusicComposer.hpp"
#include "Narrator.hpp"
#include "ProcessRunner.hpp"
#include "Synth.hpp"
#include "WavWriter.hpp"

#include <atomic>

namespace fs = std::filesystem;

namespace {

using WaveFn = std::function<std::optional<Wave>(std::string& error)>;

// Adapts a wave-making function to the job interface. The function is moved into the job, so
// whatever it captured lives as long as the job does.
AssetJob soundJob(std::string path, WaveFn make, int cost = 2) {
    AssetJob j;
    j.path = std::move(path);
    j.cost = cost;
    j.make = [make = std::move(make)](const fs::path& file, std::string& error) {
        std::optional<Wave> w = make(error);
        // Without a wave nothing is written and the job returns false, leaving the error text as
        // make set it.
        return w && WavWriter::write(*w, file, &error);
    };
    return j;
}

// A spoken line through a megaphone: narrow band, a little crunch.
Wave megaphoneVoice(Wave w) {
    w.trimSilence();
    Synth::highpass(w, 450, 0.9);
    Synth::lowpass(w, 3400, 1.2);
    // Fixes the level going into drive, so the amount of crunch doesn't depend on how loud the
    // voice was. With 2.2, a sample of 0.7 comes out at about 0.93.
    w.normalize(0.7f);
    Synth::drive(w, 2.2);
    w.normalize(0.85f);
    w.fadeEdges(0.005, 0.03);
    return w;
}

}  // namespace

// The runner is built from the member workDir_, because the parameter has already been moved from.
// This relies on workDir_ being declared before speech_ in the class.
SoundMaker::SoundMaker(const Manifest& manifest, const CardCatalog& cards, fs::path workDir)
    : m_(manifest), cards_(cards), workDir_(std::move(workDir)),
      speech_(std::make_shared<SpeechRunner>(workDir_)), caster_(manifest) {}

// Called from inside a running job, so the list is locked against other jobs and against readers.
void SoundMaker::warn(const std::string& text) {
    std::lock_guard<std::mutex> g(warnLock_);
    warnings_.push_back(text);
}

// Returns a copy made under the lock. It is complete only once the jobs have run, since listing
// them adds no warnings.
std::vector<std::string> SoundMaker::warnings() const {
    std::lock_guard<std::mutex> g(warnLock_);
    return warnings_;
}

std::vector<AssetJob> SoundMaker::jobs() {
    std::vector<AssetJob> out;
    builtinJobs(out);
    cardJobs(out);
    megaphoneJobs(out);
    tutorialJobs(out);
    return out;
}

void SoundMaker::builtinJobs(std::vector<AssetJob>& out) {
    // The symbol is captured by value because the job runs after the loop variable is gone.
    for (const std::string& sym : EffectBank::builtinEffects())
        out.push_back(soundJob("sfx/builtin/" + sym + ".sfx", [sym](std::string&) { return EffectBank::builtin(sym); }));
    for (const std::string& sym : MusicComposer::tracks())
        out.push_back(soundJob("sfx/builtin/" + sym + ".sfx", [sym](std::string&) { return MusicComposer::track(sym); }, 50));
    out.push_back(soundJob("sfx/win.sfx", [](std::string&) { return EffectBank::jingle(true); }, 5));
    out.push_back(soundJob("sfx/lose.sfx", [](std::string&) { return EffectBank::jingle(false); }, 5));

    // The push channel's sound is an MP3 by name; without an encoder a WAV stands in for it.
    AssetJob mp3;
    mp3.path = "sfx/notification.mp3";
    mp3.make = [this](const fs::path& file, std::string& error) {
        Wave w = EffectBank::notification();
        // Checked when the job runs, not when it is listed. A missing encoder gives a warning, and
        // the job still succeeds if the WAV is written.
        if (!ProcessRunner::available("lame")) {
            warn("lame is not installed: sfx/notification.mp3 holds WAV data");
            return WavWriter::write(w, file, &error);
        }
        fs::path wav = workDir_ / "notification.wav";
        fs::create_directories(workDir_);
        if (!WavWriter::write(w, wav, &error)) return false;
        // lame writes the target itself, so its folder has to exist before the process starts.
        fs::create_directories(file.parent_path());
        int rc = ProcessRunner::run({"lame", "--quiet", "-b", "96", wav.string(), file.string()});
        if (rc != 0) error = "lame failed (" + std::to_string(rc) + ")";
        return rc == 0;
    };
    out.push_back(std::move(mp3));
}

void SoundMaker::cardJobs(std::vector<AssetJob>& out) {
    auto speech = speech_;
    // A plain pointer to a member, unlike the shared runner next to it: the voice jobs are valid
    // only while this SoundMaker exists.
    const VoiceCaster* caster = &caster_;
    for (const CardInfo& card : cards_.cards()) {
        const CardInfo* c = &card;
        if (c->isCharacter()) {
            // b5 has a second set of the same size, named with the suffix "m".
            for (bool alt : c->id == "b5" ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
                // Languages count from 0 in the code and from 1 in paths. The second line of b5 in
                // language 0, alternate set, is named sfx/cards/1/b5, then the kind letter, then
                // 2m.sfx.
                for (int lang = 0; lang < 2; ++lang) {
                    for (int k = 0; k < 4; ++k) {
                        const char kind = CardCatalog::kKinds[k];
                        // Variants count from 1, so a count of 0 adds no job for that kind.
                        for (int v = 1; v <= c->counts[lang][k]; ++v) {
                            std::string path = "sfx/cards/" + std::to_string(lang + 1) + "/" + c->id + kind +
                                               std::to_string(v) + (alt ? "m" : "") + ".sfx";
                            out.push_back(soundJob(path, [=](std::string& error) -> std::optional<Wave> {
                                VoiceSpec voice = caster->voiceFor(*c, lang, alt);
                                std::optional<Wave> w = speech->speak(caster->lineFor(*c, lang, kind, v, alt), voice, &error);
                                if (!w) return std::nullopt;
                                // Trimming comes first so that the short fades fall on the speech
                                // and not on silence around it. Levelling follows the low-pass,
                                // which takes energy out of a muffled voice.
                                w->trimSilence();
                                if (caster->muffled(*c)) Synth::lowpass(*w, 1300, 0.9);
                                w->normalize(0.9f);
                                w->fadeEdges(0.005, 0.02);
                                return w;
                            }, 3));
                        }
                    }
                }
            }
        } else if (c->category() >= 6) {
            // Cards that are not characters and have a category below 6 get no job here. The
            // sounds of this branch don't depend on language, so their paths have no language
            // folder.
            const std::string glyph = m_.glyphFor(c->id);
            for (int k = 0; k < 4; ++k) {
                const char kind = CardCatalog::kKinds[k];
                for (int v = 1; v <= c->sharedCount(k); ++v) {
                    out.push_back(soundJob("sfx/cards/" + c->id + kind + std::to_string(v) + ".sfx",
                                           [=](std::string&) { return EffectBank::cardSound(glyph, kind, v, c->id); }));
                }
            }
        }
    }
}

void SoundMaker::megaphoneJobs(std::vector<AssetJob>& out) {
    auto speech = speech_;
    for (const MegaphoneMessage& msg : m_.megaphone) {
        for (int lang = 0; lang < 2; ++lang) {
            std::string path = "sfx/megaphone/" + std::to_string(lang + 1) + "/v" + std::to_string(msg.number) + ".sfx";
            MegaphoneMessage m = msg;
            out.push_back(soundJob(path, [=](std::string& error) -> std::optional<Wave> {
                // A message with an effect skips both the speech and the megaphone filter, and its
                // text is not used. Both language folders then get a job for the same shout.
                if (!m.effect.empty()) return EffectBank::shout(m.effect);
                std::optional<Wave> w = speech->speak(m.text[lang], VoiceCaster::announcer(lang), &error);
                if (!w) return std::nullopt;
                return megaphoneVoice(std::move(*w));
            }, 3));
        }
    }
}

void SoundMaker::tutorialJobs(std::vector<AssetJob>& out) {
    auto speech = speech_;
    for (unsigned nr = 1; nr <= TutorialScript::kSteps; ++nr) {
        for (int lang = 0; lang < 2; ++lang) {
            std::string path = "sfx/tutorial/" + std::to_string(lang + 1) + "/" + std::to_string(nr) + ".sfx";
            // step takes the language from 1, while narrate below takes it from 0. For nr 3 and
            // lang 1 this asks for step(3, 2), and the file is sfx/tutorial/2/3.sfx.
            TutorialStepScript s = TutorialScript::step(nr, lang + 1);
            out.push_back(soundJob(path, [=](std::string& error) { return Narrator(*speech).narrate(s, lang, &error); }, 40));
        }
    }
}
