/*
 * Plays the game's audio through the backend taken from Main's environment, and stays silent when
 * there is none. Short effects and music are loaded once at construction and kept by symbol, while
 * card voices, megaphone messages, win and lose sounds and narration are loaded from their path on
 * each request. Settings in the store decide whether an effect, voice, message or track is played.
 * Loads and playback ends report back later, so callbacks that touch the object first check that
 * it still exists, and those for music and narration also compare a generation number that each
 * new request or stop advances.
 */
#include "core/Sounds.hpp"

#include "core/AppXML.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"

#include <charconv>
#include <utility>

namespace {

constexpr const char* kTag = "Sounds";

// Pairs of requested name and built-in symbol. audioSound looks here before its other branches, so
// a name added here takes precedence over "megafon", "win", "lose" and the card voices.
constexpr std::pair<const char*, const char*> kEffects[] = {
    {"btn1", "aBtn1"},       {"btn2", "aBtn2"},         {"key1", "aKey1"},   {"key2", "aKey2"},
    {"select", "aSelect"},   {"trash", "aTrash"},       {"jeb", "aJeb1"},    {"startTurn", "aYourTurn"},
    {"doataku", "aDoAtaku"}, {"put", "aPut"},           {"newCard", "aNewCard"}, {"trap", "aTrap"},
    {"change", "aChange"},   {"changes", "aChanges"},   {"luck", "aLuck"},   {"fail", "aFail"},
    {"w2", "aW2"},           {"w9", "aW9"},             {"warning", "aWarning"}, {"nextLevel", "aNextLevel"},
    {"timeout", "aTimeout"},
};
// The position is the track number passed to audioMusic, so the order matters: 0 plays once, while
// 1 and 2 may repeat.
constexpr const char* kMusic[] = {"aHome", "aSearching", "aConnected"};
constexpr const char* kSilence = "aSilence";

} // namespace

std::string Sounds::builtinPath(std::string_view symbol) {
    return "sfx/builtin/" + std::string(symbol) + ".sfx";
}

std::optional<std::string> Sounds::effectSymbol(std::string_view name) {
    for (auto [n, s] : kEffects)
        if (name == n) return std::string(s);
    return std::nullopt;
}

std::string Sounds::musicSymbol(unsigned nr) {
    return nr < 3 ? kMusic[nr] : "";
}

// Weapon and special cards (ids starting with w or z) have no language folder and no suffix. For
// example "w3", 's', 1 gives "sfx/cards/w3s1.sfx", while "b5", 'f', 2 with language 1 and suffix
// "m" gives "sfx/cards/1/b5f2m.sfx".
std::string Sounds::cardSoundPath(std::string_view sId, char kind, unsigned variant, unsigned lng,
                                  std::string_view addB5) {
    const bool weaponOrSpecial = !sId.empty() && (sId[0] == 'w' || sId[0] == 'z');
    std::string p = "sfx/cards/";
    if (!weaponOrSpecial) p += std::to_string(lng) + "/";
    p.append(sId);
    p.push_back(kind);
    p += std::to_string(variant);
    if (!weaponOrSpecial && sId == "b5") p.append(addB5);
    return p + ".sfx";
}

std::string Sounds::megaphonePath(unsigned lng, unsigned nr) {
    return "sfx/megaphone/" + std::to_string(lng) + "/v" + std::to_string(nr) + ".sfx";
}

std::string Sounds::tutorialPath(unsigned lng, unsigned nr) {
    return "sfx/tutorial/" + std::to_string(lng) + "/" + std::to_string(nr) + ".sfx";
}

Sounds::Sounds(Main& m) : main_(m), backend_(m.env.sound), alive_(std::make_shared<bool>(true)) {
    if (!backend_) {
        Jux::traceCS(kTag, "no sound backend: the app stays silent");
        return;
    }
    std::vector<std::string> symbols;
    for (auto [n, s] : kEffects) symbols.emplace_back(s);
    for (const char* s : kMusic) symbols.emplace_back(s);
    symbols.emplace_back(kSilence);
    // The callbacks hold only a weak reference, so it expires when the destructor resets alive_,
    // and a load arriving later does not touch a destroyed object.
    std::weak_ptr<bool> alive = alive_;
    for (const std::string& sym : symbols) {
        backend_->load(
            builtinPath(sym),
            [this, alive, sym](std::shared_ptr<rt::SoundData> d) {
                if (!alive.expired()) onBuiltinLoaded(sym, std::move(d));
            },
            [](const std::string&) {});  // a missing built-in sound stays silent
    }
}

Sounds::~Sounds() {
    // Reset first, so that an end callback run by the stops below finds the object gone and does
    // not restart a track.
    alive_.reset();
    fade_.kill();
    if (backend_) {
        if (musicChannel_ >= 0) backend_->stop(musicChannel_);
        if (narrationChannel_ >= 0) backend_->stop(narrationChannel_);
    }
}

void Sounds::onBuiltinLoaded(const std::string& symbol, std::shared_ptr<rt::SoundData> data) {
    if (!data) return;
    builtins_[symbol] = std::move(data);
    if (symbol == kSilence) {
        // Inaudible loop for the whole run.
        backend_->play(builtins_[symbol], 0.0, 0, nullptr);
    } else if (musicWanted_ && symbol == musicSymbol(nrMusic_)) {
        // Music requested before its track was loaded starts here. A stop in the meantime clears
        // musicWanted_, so the late arrival then stays silent.
        playTrackOnce(musicGen_);
    }
}

std::shared_ptr<rt::SoundData> Sounds::builtin(const std::string& symbol) const {
    auto it = builtins_.find(symbol);
    return it == builtins_.end() ? nullptr : it->second;
}

unsigned Sounds::lang() const {
    // The system language serves until the store exists; narration can be requested that early,
    // whereas audioSound returns without a store.
    return main_.so ? main_.so->lng() : main_.lngOS;
}

// ---------------------------------------------------------------- effects, files, voices

void Sounds::audioSound(const std::string& sName, const std::string& sId) {
    if (!backend_ || !main_.so) return;
    const SO& so = *main_.so;

    if (auto sym = effectSymbol(sName)) {
        if (!so.isSound()) return;
        if (auto d = builtin(*sym)) backend_->play(d, sName == "nextLevel" ? kNextLevelGain : 1.0, 1, nullptr);
        // Any other effect that passes the sound setting ends the run of repeated card voices, so
        // the same card may speak again. The two excepted names leave the remembered ids alone.
        if (sName != "warning" && sName != "timeout") {
            sIdFightLast_.clear();
            sIdAlterLast_.clear();
        }
        return;
    }
    if (sName == "megafon") {
        if (!so.isMegafon()) return;
        // The number may come from the other device: only a plain number names a file.
        unsigned nr = 0;
        auto r = std::from_chars(sId.data(), sId.data() + sId.size(), nr);
        // Accepts one to three digits with nothing after them and a value above zero: "12" passes,
        // while "0", "7a", "-1" and "1234" are refused.
        if (sId.empty() || sId.size() > 3 || r.ec != std::errc() || r.ptr != sId.data() + sId.size() || nr == 0) {
            Jux::traceCS(kTag, "ignored megaphone message number", sId.substr(0, 16));
            return;
        }
        playFile(megaphonePath(lang(), nr));
        return;
    }
    if (sName == "win" || sName == "lose") {
        if (so.isSound()) playFile(sName == "win" ? "sfx/win.sfx" : "sfx/lose.sfx");
        return;
    }
    if (!sId.empty()) {
        const bool weaponOrSpecial = sId[0] == 'w' || sId[0] == 'z';
        // For cards, sName carries the kind of voice ("s", "f", "a" or "e"). Weapon and special
        // cards follow the sound setting, the rest the voices setting.
        if (weaponOrSpecial ? so.isSound() : so.isVoices()) cardVoice(sName, sId);
    }
}

void Sounds::cardVoice(const std::string& kindText, const std::string& sId) {
    const AppXML* xml = main_.appXML.get();
    unsigned count = 0;
    char kind = 0;
    if (kindText == "s") {
        kind = 's';
        count = xml ? xml->getCardSfxS(sId) : 0;
        sIdFightLast_.clear();
        sIdAlterLast_.clear();
    } else if (kindText == "f") {
        // A card does not repeat its "f" voice while it is still the last one remembered. The "a"
        // kind works the same way, except that "e9" may repeat. Each kind clears the other's
        // memory.
        if (sId == sIdFightLast_) return;
        kind = 'f';
        count = xml ? xml->getCardSfxF(sId) : 0;
        sIdFightLast_ = sId;
        sIdAlterLast_.clear();
    } else if (kindText == "a") {
        if (sId == sIdAlterLast_ && sId != "e9") return;
        kind = 'a';
        count = xml ? xml->getCardSfxA(sId) : 0;
        sIdAlterLast_ = sId;
        sIdFightLast_.clear();
    } else if (kindText == "e") {
        kind = 'e';
        count = xml ? xml->getCardSfxE(sId) : 0;
        sIdFightLast_.clear();
        sIdAlterLast_.clear();
    }
    // Reached for an unknown kind, for a card without variants and when the card data is absent.
    // The remembered ids have already been updated by then.
    if (count == 0) return;
    const double r = variantSource_ ? variantSource_()
                                    : std::uniform_real_distribution<double>(0.0, 1.0)(variantEngine_);
    // Maps r to 1..count: with count 3, r = 0.5 gives 2. The min covers r = 1.0, which would
    // otherwise give 4.
    const unsigned variant = std::min(count, static_cast<unsigned>(r * count) + 1);
    std::string suffix = main_.so->addB5();
    if (suffix != "m") suffix.clear();  // the one other voice set; any other stored text is not a file name
    playFile(cardSoundPath(sId, kind, variant, lang(), suffix));
}

void Sounds::playFile(const std::string& path) {
    std::weak_ptr<bool> alive = alive_;
    // Each request loads on its own and plays once when it arrives; a missing file stays silent.
    backend_->load(
        path,
        [this, alive](std::shared_ptr<rt::SoundData> d) {
            if (!alive.expired() && d) backend_->play(d, 1.0, 1, nullptr);
        },
        [](const std::string&) {});
}

// ---------------------------------------------------------------- music

void Sounds::stopMusicNow() {
    fade_.kill();
    // Advanced before the channel is stopped, so an end callback from the old track sees a stale
    // generation and cannot repeat it.
    ++musicGen_;
    musicWanted_ = false;
    if (musicChannel_ >= 0) backend_->stop(musicChannel_);
    musicChannel_ = -1;
}

void Sounds::audioMusic(bool isPlay, unsigned nr, bool repeat) {
    if (!backend_ || !main_.so) return;
    if (!main_.so->isMusic()) {
        // With music switched off, even a request to play ends whatever is running.
        stopMusicNow();
        repeat_ = false;
        return;
    }
    nrMusic_ = nr;
    if (isPlay) {
        stopMusicNow();
        // Restores full music volume, since an interrupted fade leaves this value lowered.
        musicVolume_ = kMusicVolume;
        repeat_ = repeat && (nr == 1 || nr == 2);  // the home music plays once whatever is asked
        musicWanted_ = true;
        // If the track is not loaded yet, musicWanted_ stays set and onBuiltinLoaded starts it.
        if (builtin(musicSymbol(nr))) playTrackOnce(musicGen_);
        return;
    }
    // Cleared before the fade, so a track that reaches its end while fading is not started again.
    repeat_ = false;
    musicWanted_ = false;
    fade_.kill();
    // Without a scheduler there is nothing to run the fade, so the music is cut at once.
    if (!main_.env.sched) {
        stopMusicNow();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The fade keeps the current generation. A new play request advances it, so this fade's
    // completion cannot stop the newer track.
    const uint64_t gen = musicGen_;
    fade_ = main_.sched()
                .tween(&musicVolume_, kFadeSeconds)
                .prop({"volume", [this] { return musicVolume_; },
                       [this](double v) {
                           musicVolume_ = v;
                           if (musicChannel_ >= 0) backend_->setGain(musicChannel_, v);
                       },
                       0.0})
                .ease(rt::Ease::Linear)
                .onComplete([this, alive, gen] {
                    if (alive.expired() || gen != musicGen_) return;
                    if (musicChannel_ >= 0) backend_->stop(musicChannel_);
                    musicChannel_ = -1;
                    ++musicGen_;
                });
}

void Sounds::playTrackOnce(uint64_t gen) {
    auto data = builtin(musicSymbol(nrMusic_));
    if (!data || gen != musicGen_) return;
    musicWanted_ = false;
    std::weak_ptr<bool> alive = alive_;
    // A repeat passes on the same generation, so a single advance of musicGen_ ends the whole
    // chain of repeats.
    musicChannel_ = backend_->play(data, musicVolume_, 1, [this, alive, gen] {
        if (alive.expired() || gen != musicGen_) return;
        musicChannel_ = -1;
        if (repeat_) playTrackOnce(gen);  // tracks 1 and 2 start again at the current volume
    });
}

// ---------------------------------------------------------------- narration

void Sounds::audioTutorial(unsigned nr, std::function<void()> onStart) {
    if (!backend_) return;
    if (narrationChannel_ >= 0) backend_->stop(narrationChannel_);
    narrationChannel_ = -1;
    // Only the latest request may play: an earlier load that arrives afterwards carries an older
    // number and is dropped. No sound setting is consulted for narration.
    const uint64_t gen = ++narrationGen_;
    std::weak_ptr<bool> alive = alive_;
    backend_->load(
        tutorialPath(lang(), nr),
        [this, alive, gen, onStart = std::move(onStart)](std::shared_ptr<rt::SoundData> d) {
            if (alive.expired() || gen != narrationGen_ || !d) return;
            narrationChannel_ = backend_->play(d, kNarrationVolume, 1, nullptr);
            // Called only after the narration has been handed to the backend, so a caller gets no
            // call when the file is missing or the request was superseded or stopped.
            if (onStart) onStart();
        },
        [](const std::string&) {});
}

void Sounds::stopTutorial() {
    if (!backend_) return;
    ++narrationGen_;  // a load still in flight is ignored when it arrives
    if (narrationChannel_ >= 0) backend_->stop(narrationChannel_);
    narrationChannel_ = -1;
}
