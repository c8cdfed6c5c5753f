#pragma once
#include "runtime/Scheduler.hpp"
#include "runtime/SoundBackend.hpp"

#include <cstdint>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

class Main;

// The one place the app makes sound: built-in effects by name, three music tracks, streamed card
// voices, megaphone messages and jingles, the tutorial narration, and a silent loop for the whole
// run. Each kind is gated by the player's setting at the moment of the request.
class Sounds {
public:
    static constexpr double kMusicVolume = 0.9;
    static constexpr double kNarrationVolume = 0.9;
    static constexpr double kFadeSeconds = 3.0;
    static constexpr double kNextLevelGain = 4.0;

    // Preloads the built-in sounds and starts the silence loop once it has loaded.
    explicit Sounds(Main& m);
    ~Sounds();
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    void audioSound(const std::string& sName, const std::string& sId = "");
    void audioMusic(bool isPlay = true, unsigned nr = 0, bool repeat = true);
    // Plays narration nr of the tutorial, stopping the one before. onStart runs in the frame its
    // sound starts to play (once it has loaded), unless a later narration or stopTutorial came first.
    void audioTutorial(unsigned nr = 1, std::function<void()> onStart = {});
    void stopTutorial();

    // --- state, for the callers and the tests
    const std::string& sIdFightLast() const { return sIdFightLast_; }
    const std::string& sIdAlterLast() const { return sIdAlterLast_; }
    unsigned nrMusic() const { return nrMusic_; }
    double musicVolume() const { return musicVolume_; }
    bool musicRepeats() const { return repeat_; }
    bool isMusicFading() const { return fade_.active(); }
    rt::SoundBackend::Channel musicChannel() const { return musicChannel_; }

    // --- names
    static std::string builtinPath(std::string_view symbol);  // "sfx/builtin/<symbol>.sfx"
    static std::optional<std::string> effectSymbol(std::string_view effectName);
    static std::string musicSymbol(unsigned nr);  // empty for a track that does not exist
    static std::string cardSoundPath(std::string_view sId, char kind, unsigned variant, unsigned lng,
                                     std::string_view addB5);
    static std::string megaphonePath(unsigned lng, unsigned nr);
    static std::string tutorialPath(unsigned lng, unsigned nr);

    // Which of a card's voice lines plays is a look: it is drawn from a source of its own, never from
    // the game's random source (a replaying device decides nothing). Tests may script it; values
    // are uniform in [0, 1).
    void setVariantSource(std::function<double()> src) { variantSource_ = std::move(src); }

private:
    void onBuiltinLoaded(const std::string& symbol, std::shared_ptr<rt::SoundData> data);
    std::shared_ptr<rt::SoundData> builtin(const std::string& symbol) const;
    void playFile(const std::string& path);
    void startTrack();
    void playTrackOnce(uint64_t gen);
    void stopMusicNow();
    void cardVoice(const std::string& kindText, const std::string& sId);
    unsigned lang() const;

    Main& main_;
    rt::SoundBackend* backend_;
    std::function<double()> variantSource_;
    std::mt19937 variantEngine_{0x766f6963u};
    std::shared_ptr<bool> alive_;
    std::map<std::string, std::shared_ptr<rt::SoundData>> builtins_;

    // music
    rt::SoundBackend::Channel musicChannel_ = -1;
    unsigned nrMusic_ = 0;
    bool repeat_ = false;
    bool musicWanted_ = false;  // a track was started and waits for its sound to load
    double musicVolume_ = kMusicVolume;
    uint64_t musicGen_ = 0;
    rt::TweenHandle fade_;

    // narration
    rt::SoundBackend::Channel narrationChannel_ = -1;
    uint64_t narrationGen_ = 0;

    // voice memory
    std::string sIdFightLast_, sIdAlterLast_;
};
