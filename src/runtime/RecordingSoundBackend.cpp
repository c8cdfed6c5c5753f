/*
 * Logs sound calls as events and keeps channel state in memory, with no sound made. load() answers
 * inside the call unless the path is withheld; play() appends a channel whose number is its index
 * in chans_, and the other channel methods look it up by that number after a range check. Playback
 * does not end by itself: finish() ends a channel and runs its completion, while stop() and
 * stopAll() drop the completion.
 */
#include "runtime/SoundBackend.hpp"

#include <algorithm>

namespace rt {

namespace {

// What a recorded load hands out: it only remembers its path.
class RecordedSound final : public SoundData {
public:
    explicit RecordedSound(std::string p) : path(std::move(p)) {}
    double seconds() const override { return 1.0; }
    std::string path;
};

bool listed(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

void RecordingSoundBackend::load(const std::string& relPath, Loaded ok, Failed fail) {
    events_.push_back({"load", relPath});
    // Missing is tested first, so a path both missing and withheld fails at once. A held request
    // keeps ok alone; its fail is dropped.
    if (listed(missing_, relPath)) {
        if (fail) fail("missing: " + relPath);
    } else if (listed(withheld_, relPath)) {
        held_.emplace_back(relPath, std::move(ok));
    } else if (ok) {
        ok(std::make_shared<RecordedSound>(relPath));
    }
}

SoundBackend::Channel RecordingSoundBackend::play(const std::shared_ptr<SoundData>& s, double gain, int loops,
                                                  std::function<void()> onComplete) {
    if (!s) return -1;
    // Sound data of another class still plays, logged with an empty path.
    auto* rec = dynamic_cast<RecordedSound*>(s.get());
    const std::string path = rec ? rec->path : std::string();
    const Channel c = static_cast<Channel>(chans_.size());
    chans_.push_back(Chan{path, gain, true, std::move(onComplete)});
    events_.push_back({"play", path, c, gain, loops});
    return c;
}

void RecordingSoundBackend::setGain(Channel c, double gain) {
    if (c < 0 || c >= static_cast<Channel>(chans_.size())) return;
    chans_[c].gain = gain;
    events_.push_back({"gain", chans_[c].path, c, gain});
}

void RecordingSoundBackend::stop(Channel c) {
    if (c < 0 || c >= static_cast<Channel>(chans_.size())) return;
    Chan& ch = chans_[c];
    // Logged even for a channel that has already ended.
    events_.push_back({"stop", ch.path, c, ch.gain});
    ch.playing = false;
    ch.done = nullptr;
}

void RecordingSoundBackend::stopAll() {
    events_.push_back({"stopAll", {}});
    for (auto& ch : chans_) {
        ch.playing = false;
        ch.done = nullptr;
    }
}

bool RecordingSoundBackend::isPlaying(Channel c) const {
    return c >= 0 && c < static_cast<Channel>(chans_.size()) && chans_[c].playing;
}

void RecordingSoundBackend::markMissing(const std::string& path) {
    if (!listed(missing_, path)) missing_.push_back(path);
}

void RecordingSoundBackend::withhold(const std::string& path) {
    if (!listed(withheld_, path)) withheld_.push_back(path);
}

bool RecordingSoundBackend::releaseWithheld(const std::string& path) {
    // The mark goes first, so a load made by a callback is answered at once. The callbacks are
    // gathered before any runs, because one may withhold and load again, changing held_ during the
    // walk. The result is false when nothing waited, though the mark is still removed.
    withheld_.erase(std::remove(withheld_.begin(), withheld_.end(), path), withheld_.end());
    std::vector<Loaded> ready;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->first == path) {
            ready.push_back(std::move(it->second));
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& ok : ready)
        if (ok) ok(std::make_shared<RecordedSound>(path));
    return !ready.empty();
}

void RecordingSoundBackend::finish(Channel c) {
    // A stopped or finished channel is ignored, so a completion runs at most once.
    if (!isPlaying(c)) return;
    Chan& ch = chans_[c];
    ch.playing = false;
    events_.push_back({"finish", ch.path, c, ch.gain});
    auto done = std::move(ch.done);
    ch.done = nullptr;
    if (done) done();  // may play more: `ch` is not used after this
}

// The last gain stays readable after the channel ends; an unknown channel gives 0.0.
double RecordingSoundBackend::gainOf(Channel c) const {
    return c >= 0 && c < static_cast<Channel>(chans_.size()) ? chans_[c].gain : 0.0;
}

std::string RecordingSoundBackend::pathOf(Channel c) const {
    return c >= 0 && c < static_cast<Channel>(chans_.size()) ? chans_[c].path : std::string();
}

std::vector<SoundBackend::Channel> RecordingSoundBackend::playingChannels() const {
    std::vector<Channel> out;
    for (size_t i = 0; i < chans_.size(); ++i)
        if (chans_[i].playing) out.push_back(static_cast<Channel>(i));
    return out;
}

} // namespace rt
