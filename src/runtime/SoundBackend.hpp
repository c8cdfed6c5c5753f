#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// A decoded sound ready to play.
class SoundData {
public:
    virtual ~SoundData() = default;
    virtual double seconds() const = 0;
};

// Sound output: loading is asynchronous (a missing or undecodable file gives the failure outcome),
// playing gives a channel id; gain may exceed 1 (the backend amplifies without wrapping around).
class SoundBackend {
public:
    using Loaded = std::function<void(std::shared_ptr<SoundData>)>;
    using Failed = std::function<void(const std::string& reason)>;
    using Channel = int;  // -1: nothing plays
    virtual ~SoundBackend() = default;
    virtual void load(const std::string& relPath, Loaded ok, Failed fail) = 0;
    // Plays `loops` times (0 = forever); onComplete once it ends by itself (not when stopped).
    virtual Channel play(const std::shared_ptr<SoundData>& s, double gain, int loops,
                         std::function<void()> onComplete) = 0;
    virtual void setGain(Channel c, double gain) = 0;
    virtual void stop(Channel c) = 0;
    virtual void stopAll() = 0;
    virtual bool isPlaying(Channel c) const = 0;
    // Called from the frame loop: delivers completions on the one thread.
    virtual void pump() {}
    // Seconds until the backend has work of its own in pump() (not counting completions, which
    // wake the loop by themselves); +infinity when none.
    virtual double secondsToNextPump() const { return std::numeric_limits<double>::infinity(); }
};

// Test stand-in: records every load, play, gain change and stop; loads succeed unless the path was
// marked missing or withheld; `finish(channel)` ends a sound as if it played out.
class RecordingSoundBackend final : public SoundBackend {
public:
    struct Event {
        std::string what;   // "load", "play", "gain", "stop", "stopAll", "finish"
        std::string path;
        Channel channel = -1;
        double gain = 0.0;
        int loops = 0;
    };
    void load(const std::string& relPath, Loaded ok, Failed fail) override;
    Channel play(const std::shared_ptr<SoundData>& s, double gain, int loops,
                 std::function<void()> onComplete) override;
    void setGain(Channel c, double gain) override;
    void stop(Channel c) override;
    void stopAll() override;
    bool isPlaying(Channel c) const override;

    void markMissing(const std::string& path);
    void withhold(const std::string& path);      // loads of this path never settle
    bool releaseWithheld(const std::string& path);
    void finish(Channel c);
    double gainOf(Channel c) const;
    std::string pathOf(Channel c) const;
    std::vector<Channel> playingChannels() const;
    const std::vector<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }

private:
    struct Chan { std::string path; double gain; bool playing; std::function<void()> done; };
    std::vector<Event> events_;
    std::vector<std::string> missing_, withheld_;
    std::vector<std::pair<std::string, Loaded>> held_;
    std::vector<Chan> chans_;
};

} // namespace rt
