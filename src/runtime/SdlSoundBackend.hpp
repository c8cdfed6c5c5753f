#pragma once
#include "runtime/FileLoader.hpp"
#include "runtime/SoundBackend.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// Scales 16-bit samples by `gain`; above a knee the level bends smoothly (tanh) towards full
// scale, so a gain above 1 never wraps around or clips hard. Monotonic in the input.
void softAmplify(const int16_t* in, int16_t* out, size_t count, double gain);

// Sound output on SDL2_mixer: files come through a FileLoader and are decoded by content (WAV,
// OGG). Completions are found and delivered in pump(), on the frame loop; a stopped channel never
// completes. When a channel ends the mixer's thread posts an SDL event (endedEventType), so a
// frame loop asleep in SDL's event wait wakes for it. While nothing plays that can be heard (only
// endless sounds at gain 0, or nothing) for `pauseAfterSeconds`, the device is closed (its thread
// would wake the process some 43 times a second) and opened again by the next audible sound.
// Without a sound device it plays to SDL's silent driver (one log line). The mixer is the
// process's own: keep one backend at a time.
class SdlSoundBackend final : public SoundBackend {
public:
    explicit SdlSoundBackend(FileLoader& files, double pauseAfterSeconds = 2.0);
    ~SdlSoundBackend() override;
    SdlSoundBackend(const SdlSoundBackend&) = delete;
    SdlSoundBackend& operator=(const SdlSoundBackend&) = delete;

    void load(const std::string& relPath, Loaded ok, Failed fail) override;
    Channel play(const std::shared_ptr<SoundData>& s, double gain, int loops,
                 std::function<void()> onComplete) override;
    void setGain(Channel c, double gain) override;
    void stop(Channel c) override;
    void stopAll() override;
    bool isPlaying(Channel c) const override;
    void pump() override;
    double secondsToNextPump() const override;

    bool hasOutput() const { return open_; }  // false: loads fail, nothing plays
    bool devicePaused() const { return paused_; }  // closed while nothing audible plays
    // The type of the SDL event posted when a channel ends (0 before any backend opened).
    static uint32_t endedEventType();
    bool silentDriver() const { return silent_; }
    // The 16-bit samples that play for this sound at this gain (amplified copy above 1).
    std::vector<int16_t> samplesAt(const std::shared_ptr<SoundData>& s, double gain);

private:
    struct Playing {
        int mixChannel;    // -1 while the device is paused
        double chunkGain;  // the amplification baked into the chunk (1 for the plain one)
        double gain;       // as last asked
        bool endless;
        std::shared_ptr<SoundData> sound;
        std::function<void()> done;
    };
    static bool inaudible(const Playing& p);
    int freeMixChannel();
    void deviceReady();  // after each opening: the channels and the end callback
    void closeDevice();
    void pauseDevice();
    bool resumeDevice();  // false when the device cannot be opened again

    FileLoader& files_;
    bool open_ = false;
    bool silent_ = false;
    bool paused_ = false;
    double pauseAfter_;
    double quietSince_ = -1.0;  // since when only inaudible sounds play (SDL's seconds), or -1
    int mixChannels_ = 0;
    Channel nextId_ = 1;
    std::map<Channel, Playing> playing_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace rt
