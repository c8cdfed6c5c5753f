#include "runtime/SdlSoundBackend.hpp"

#include "runtime/QuietStderr.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace rt {

namespace {

constexpr int kRate = 44100;
constexpr int kOutChannels = 2;
constexpr int kFirstMixChannels = 16;

// A decoded sound, with its amplified copies made on demand (one per gain in hundredths).
class MixSound final : public SoundData {
public:
    MixSound(Mix_Chunk* c, double secs) : chunk(c), secs_(secs) {}
    ~MixSound() override {
        for (auto& [key, amp] : amplified_) Mix_FreeChunk(amp.chunk);
        Mix_FreeChunk(chunk);
    }
    MixSound(const MixSound&) = delete;
    MixSound& operator=(const MixSound&) = delete;
    double seconds() const override { return secs_; }

    // The chunk to play at `gain` (> 1): samples scaled once with the soft limiter, then kept.
    Mix_Chunk* at(double gain) {
        const long key = std::lround(gain * 100.0);
        auto it = amplified_.find(key);
        if (it != amplified_.end()) return it->second.chunk;
        Amp& amp = amplified_[key];
        const size_t n = chunk->alen / sizeof(int16_t);
        amp.samples.resize(n);
        softAmplify(reinterpret_cast<const int16_t*>(chunk->abuf), amp.samples.data(), n, key / 100.0);
        // The chunk borrows the samples; freeing it leaves them to the vector.
        amp.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(amp.samples.data()),
                                      static_cast<Uint32>(n * sizeof(int16_t)));
        return amp.chunk;
    }

    Mix_Chunk* chunk;

private:
    struct Amp {
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    double secs_;
    std::map<long, Amp> amplified_;
};

// The SDL event posted from the mixer's thread when a channel ends, so that a frame loop waiting
// for events wakes and delivers the completion. The mixer is the process's own, and so is this.
std::atomic<Uint32> endedEvent{0};

void onChannelEnded(int) {
    if (const Uint32 type = endedEvent.load()) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);  // safe from any thread; dropped when no event queue runs
    }
}

// The converted samples of a loaded chunk in a buffer of their own size. SDL converts a sound in
// place in a buffer sized for the worst step of its conversion (up to 16 times the file's data
// for a mono 22 kHz file played at 44.1 kHz stereo) and keeps that buffer: for long sounds most
// of the pages are touched and stay resident.
void shrinkToFit(Mix_Chunk* chunk) {
    if (!chunk || !chunk->allocated || !chunk->abuf || chunk->alen == 0) return;
    if (void* tight = SDL_malloc(chunk->alen)) {
        SDL_memcpy(tight, chunk->abuf, chunk->alen);
        SDL_free(chunk->abuf);
        chunk->abuf = static_cast<Uint8*>(tight);
    }
}

double sane(double gain) { return std::isfinite(gain) ? std::max(0.0, gain) : 0.0; }

int volumeOf(double fraction) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * MIX_MAX_VOLUME));
}

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Exactly this format, converted by SDL for the device when it differs: loaded chunks are in
    // it, and stay playable when the device is opened again after a pause.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kOutChannels, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("the sound device does not take 16-bit samples");
        return false;
    }
    return true;
}

double secondsNow() { return double(SDL_GetTicks64()) / 1000.0; }

}  // namespace

void softAmplify(const int16_t* in, int16_t* out, size_t count, double gain) {
    constexpr double knee = 0.6;  // below this level the gain is exact
    gain = sane(gain);
    for (size_t i = 0; i < count; ++i) {
        const double x = in[i] / 32768.0 * gain;
        double a = std::fabs(x);
        if (gain > 1.0 && a > knee) a = knee + (1.0 - knee) * std::tanh((a - knee) / (1.0 - knee));
        const double y = std::clamp(std::copysign(a, x) * 32768.0, -32768.0, 32767.0);
        out[i] = static_cast<int16_t>(std::lround(y));
    }
}

SdlSoundBackend::SdlSoundBackend(FileLoader& files, double pauseAfterSeconds)
    : files_(files), pauseAfter_(pauseAfterSeconds) {
    bool opened = false;
    {
        QuietStderr quiet;  // sound libraries report a missing device themselves
        opened = openMixer();
    }
    if (opened) {
        open_ = true;
    } else {
        const std::string why = SDL_GetError();
        // No usable device: play to SDL's silent driver so that timing and completions still hold.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        open_ = openMixer();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        silent_ = open_;
        std::fprintf(stderr, "sound: no sound device (%s); %s\n", why.c_str(),
                     open_ ? "playing silently" : "sounds are off");
    }
    if (open_) {
        static const Uint32 type = SDL_RegisterEvents(1);
        if (type != Uint32(-1)) endedEvent.store(type);
        mixChannels_ = kFirstMixChannels;
        deviceReady();
    }
}

SdlSoundBackend::~SdlSoundBackend() {
    if (open_ && !paused_) closeDevice();
    playing_.clear();
}

void SdlSoundBackend::deviceReady() {
    mixChannels_ = Mix_AllocateChannels(mixChannels_);
    Mix_ChannelFinished(&onChannelEnded);
}

void SdlSoundBackend::closeDevice() {
    Mix_ChannelFinished(nullptr);
    for (auto& [id, p] : playing_)
        if (p.mixChannel >= 0) Mix_HaltChannel(p.mixChannel);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundBackend::inaudible(const Playing& p) { return p.endless && p.gain <= 0.0; }

void SdlSoundBackend::pauseDevice() {
    closeDevice();
    for (auto& [id, p] : playing_) p.mixChannel = -1;  // kept as playing, off the device
    paused_ = true;
}

bool SdlSoundBackend::resumeDevice() {
    if (!paused_) return true;
    bool opened = false;
    {
        QuietStderr quiet;
        if (silent_) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        opened = openMixer();
        if (silent_) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!opened) {
        std::fprintf(stderr, "sound: cannot open the sound device again (%s)\n", SDL_GetError());
        return false;
    }
    paused_ = false;
    quietSince_ = -1.0;
    deviceReady();
    // The endless inaudible sounds go back on the device (where they are in their loop does not
    // matter: nothing of them is heard).
    for (auto& [id, p] : playing_) {
        auto* sound = static_cast<MixSound*>(p.sound.get());
        const int mc = freeMixChannel();
        if (mc < 0) continue;
        Mix_Volume(mc, volumeOf(p.gain / p.chunkGain));
        if (Mix_PlayChannel(mc, p.chunkGain > 1.0 ? sound->at(p.chunkGain) : sound->chunk, -1) >= 0) p.mixChannel = mc;
    }
    return true;
}

void SdlSoundBackend::load(const std::string& relPath, Loaded ok, Failed fail) {
    std::weak_ptr<int> alive = alive_;
    files_.load(
        relPath,
        [this, alive, relPath, ok, fail](const Bytes& bytes) {
            if (alive.expired()) return;
            if (!open_) {
                if (fail) fail("no sound output");
                return;
            }
            SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // WAV or OGG, told by content
            if (!chunk) {
                if (fail) fail("not a sound: " + relPath);
                return;
            }
            shrinkToFit(chunk);
            const double secs = static_cast<double>(chunk->alen) / (kRate * kOutChannels * sizeof(int16_t));
            if (ok) ok(std::make_shared<MixSound>(chunk, secs));
        },
        [alive, fail](const std::string& reason) {
            if (!alive.expired() && fail) fail(reason);
        });
}

int SdlSoundBackend::freeMixChannel() {
    std::set<int> used;
    for (const auto& [id, p] : playing_)
        if (p.mixChannel >= 0) used.insert(p.mixChannel);
    for (int i = 0; i < mixChannels_; ++i)
        if (!used.count(i)) return i;
    const int first = mixChannels_;
    mixChannels_ = Mix_AllocateChannels(mixChannels_ * 2);
    return first < mixChannels_ ? first : -1;
}

SoundBackend::Channel SdlSoundBackend::play(const std::shared_ptr<SoundData>& s, double gain, int loops,
                                            std::function<void()> onComplete) {
    auto* sound = dynamic_cast<MixSound*>(s.get());
    if (!open_ || !sound) return -1;
    gain = sane(gain);
    const bool amplify = gain > 1.0;
    Mix_Chunk* chunk = amplify ? sound->at(gain) : sound->chunk;
    if (!chunk) return -1;
    Playing p{-1, amplify ? gain : 1.0, gain, loops <= 0, s, std::move(onComplete)};
    // An endless sound nobody hears waits off the device while it is paused.
    if (!(paused_ && inaudible(p))) {
        if (!resumeDevice()) return -1;
        const int mc = freeMixChannel();
        if (mc < 0) return -1;
        Mix_Volume(mc, amplify ? MIX_MAX_VOLUME : volumeOf(gain));
        if (Mix_PlayChannel(mc, chunk, loops <= 0 ? -1 : loops - 1) < 0) return -1;
        p.mixChannel = mc;
    }
    const Channel id = nextId_++;
    playing_[id] = std::move(p);
    return id;
}

void SdlSoundBackend::setGain(Channel c, double gain) {
    auto it = playing_.find(c);
    if (it == playing_.end()) return;
    it->second.gain = sane(gain);
    if (paused_ && !inaudible(it->second)) resumeDevice();
    // Relative to what the chunk already carries; a playing plain chunk cannot go above 1.
    if (it->second.mixChannel >= 0) Mix_Volume(it->second.mixChannel, volumeOf(it->second.gain / it->second.chunkGain));
}

void SdlSoundBackend::stop(Channel c) {
    auto it = playing_.find(c);
    if (it == playing_.end()) return;
    const int mc = it->second.mixChannel;
    playing_.erase(it);  // no completion for a stopped channel
    if (mc >= 0) Mix_HaltChannel(mc);
}

void SdlSoundBackend::stopAll() {
    auto stopped = std::move(playing_);
    playing_.clear();
    for (auto& [id, p] : stopped)
        if (p.mixChannel >= 0) Mix_HaltChannel(p.mixChannel);
}

bool SdlSoundBackend::isPlaying(Channel c) const {
    auto it = playing_.find(c);
    if (it == playing_.end()) return false;
    return it->second.mixChannel < 0 || Mix_Playing(it->second.mixChannel) != 0;
}

double SdlSoundBackend::secondsToNextPump() const {
    if (paused_ || quietSince_ < 0.0) return std::numeric_limits<double>::infinity();
    return std::max(0.0, quietSince_ + pauseAfter_ - secondsNow());
}

uint32_t SdlSoundBackend::endedEventType() { return endedEvent.load(); }

void SdlSoundBackend::pump() {
    // Channels are polled here, on the frame loop: the mixer's thread only posts an event that
    // wakes the loop (completions must run on the one thread).
    std::vector<Channel> ended;
    for (const auto& [id, p] : playing_)
        if (p.mixChannel >= 0 && Mix_Playing(p.mixChannel) == 0) ended.push_back(id);
    for (Channel id : ended) {
        auto it = playing_.find(id);
        if (it == playing_.end()) continue;  // stopped by an earlier completion
        auto done = std::move(it->second.done);
        playing_.erase(it);
        if (done) done();
    }
    // Only endless sounds at gain 0 (the silent loop) for a while: the device is closed, and its
    // thread stops waking the process; the next sound that can be heard opens it again.
    if (!open_ || paused_) return;
    const bool quiet = std::all_of(playing_.begin(), playing_.end(), [](const auto& e) { return inaudible(e.second); });
    if (!quiet) {
        quietSince_ = -1.0;
        return;
    }
    const double now = secondsNow();
    if (quietSince_ < 0.0) quietSince_ = now;
    if (now - quietSince_ >= pauseAfter_) pauseDevice();
}

std::vector<int16_t> SdlSoundBackend::samplesAt(const std::shared_ptr<SoundData>& s, double gain) {
    auto* sound = dynamic_cast<MixSound*>(s.get());
    if (!sound) return {};
    gain = sane(gain);
    Mix_Chunk* chunk = gain > 1.0 ? sound->at(gain) : sound->chunk;
    if (!chunk) return {};
    const auto* p = reinterpret_cast<const int16_t*>(chunk->abuf);
    return std::vector<int16_t>(p, p + chunk->alen / sizeof(int16_t));
}

} // namespace rt
