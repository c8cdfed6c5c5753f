/*
 * Exercises two sound backends through one load helper: a recording one, where the test itself
 * says when a sound ends, and the SDL one, which plays in real time, by default on the dummy audio
 * driver. Between them come checks of softAmplify, which applies a gain to 16-bit samples. For
 * SDL, sounds are built in memory as WAV bytes, provided to a TestFileLoader, loaded and played.
 * Their completions are expected only inside pump(), so those tests keep pumping until a counter
 * moves.
 */
#include "runtime/FileLoader.hpp"
#include "runtime/SdlSoundBackend.hpp"
#include "runtime/SoundBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <thread>

using rt::Bytes;
using rt::SoundBackend;

namespace {

// Counters rather than flags, so a callback that runs twice, or both running, would show. Both at
// 0 means the load has not been answered yet.
struct LoadOutcome {
    int ok = 0, failed = 0;
    std::shared_ptr<rt::SoundData> sound;
    std::string reason;
};

// Both callbacks share ownership of the outcome, so a load answered after this returns, or even
// after the backend is gone, still writes to a live object that the caller can read.
std::shared_ptr<LoadOutcome> loadSound(SoundBackend& b, const std::string& path) {
    auto o = std::make_shared<LoadOutcome>();
    b.load(
        path,
        [o](std::shared_ptr<rt::SoundData> s) {
            ++o->ok;
            o->sound = std::move(s);
        },
        [o](const std::string& r) {
            ++o->failed;
            o->reason = r;
        });
    return o;
}

// ---------------------------------------------------------------- recording stand-in

TEST(RecordingSoundBackend, LoadsSucceedUnlessMissingOrWithheld) {
    rt::RecordingSoundBackend b;
    b.markMissing("sfx/none.sfx");
    b.withhold("sfx/tutorial/1/3.sfx");
    auto ok = loadSound(b, "sfx/win.sfx");
    auto missing = loadSound(b, "sfx/none.sfx");
    auto held = loadSound(b, "sfx/tutorial/1/3.sfx");
    EXPECT_EQ(ok->ok, 1);
    EXPECT_EQ(missing->failed, 1);
    EXPECT_EQ(held->ok + held->failed, 0);

    // Releasing answers the held load and lifts the withholding, so a second release finds nothing
    // to do and returns false.
    EXPECT_TRUE(b.releaseWithheld("sfx/tutorial/1/3.sfx"));
    EXPECT_EQ(held->ok, 1);
    EXPECT_FALSE(b.releaseWithheld("sfx/tutorial/1/3.sfx"));
    auto after = loadSound(b, "sfx/tutorial/1/3.sfx");  // no longer withheld
    EXPECT_EQ(after->ok, 1);

    // One entry for each of the four loadSound calls, whether it succeeded, failed or was held;
    // the release adds none.
    ASSERT_EQ(b.events().size(), 4u);
    for (const auto& e : b.events()) EXPECT_EQ(e.what, "load");
    EXPECT_EQ(b.events()[1].path, "sfx/none.sfx");
}

TEST(RecordingSoundBackend, CompletionsComeOnlyForSoundsThatPlayOut) {
    rt::RecordingSoundBackend b;
    auto s = loadSound(b, "sfx/cards/1/a3s2.sfx")->sound;
    // Drops the load entry, so the list compared at the end starts with the first play.
    b.clearEvents();
    int doneA = 0, doneB = 0, doneC = 0;
    const auto a = b.play(s, 0.9, 1, [&] { ++doneA; });
    // A loop count of 0 asks for endless play; the check of event 1 below makes sure the count is
    // recorded as given.
    const auto c1 = b.play(s, 4.0, 0, [&] { ++doneB; });
    const auto c2 = b.play(s, 1.0, 1, [&] { ++doneC; });
    EXPECT_EQ(b.playingChannels(), (std::vector<SoundBackend::Channel>{a, c1, c2}));
    EXPECT_EQ(b.pathOf(a), "sfx/cards/1/a3s2.sfx");
    EXPECT_DOUBLE_EQ(b.gainOf(c1), 4.0);

    b.setGain(a, 0.45);
    EXPECT_DOUBLE_EQ(b.gainOf(a), 0.45);
    b.finish(a);
    b.finish(a);  // only once
    EXPECT_EQ(doneA, 1);
    EXPECT_FALSE(b.isPlaying(a));

    b.stop(c1);
    b.finish(c1);
    EXPECT_EQ(doneB, 0);
    b.stopAll();
    b.finish(c2);
    EXPECT_EQ(doneC, 0);
    EXPECT_TRUE(b.playingChannels().empty());

    std::vector<std::string> what;
    for (const auto& e : b.events()) what.push_back(e.what);
    // Ten calls leave seven entries: the second finish(a), and finish() on the already stopped c1
    // and c2, must neither log nor run a completion.
    EXPECT_EQ(what, (std::vector<std::string>{"play", "play", "play", "gain", "finish", "stop", "stopAll"}));
    EXPECT_EQ(b.events()[1].loops, 0);
    EXPECT_EQ(b.play(nullptr, 1.0, 1, nullptr), -1);
}

TEST(RecordingSoundBackend, ACompletionMayStartTheNextPass) {
    rt::RecordingSoundBackend b;
    auto s = loadSound(b, "music.sfx")->sound;
    int passes = 0;
    SoundBackend::Channel ch = -1;
    // Refers to itself by reference so that each pass can hand the same function to the next play.
    // It must stay in scope as long as finish() may run it.
    std::function<void()> again = [&] {
        ++passes;
        ch = b.play(s, 0.9, 1, again);
    };
    ch = b.play(s, 0.9, 1, again);
    // Kept apart because the completion run by finish() overwrites ch with the new channel.
    const auto first = ch;
    b.finish(first);
    EXPECT_EQ(passes, 1);
    EXPECT_NE(ch, first);
    EXPECT_TRUE(b.isPlaying(ch));
}

// ---------------------------------------------------------------- the soft limiter

std::vector<int16_t> fullRamp() {
    // Holds each 16-bit value once, in rising order: index i holds i - 32768, so index 32768 is
    // the zero sample that the test below looks up.
    std::vector<int16_t> v(65536);
    std::iota(v.begin(), v.end(), -32768);
    return v;
}

// A plain multiply would take 10000 at gain 4 to 40000, which wraps to -25536 in 16 bits. The
// output must instead keep rising, or stay level, and still come near full scale at both ends.
TEST(SoftAmplify, LoudGainsBendInsteadOfWrapping) {
    const auto in = fullRamp();
    for (double gain : {1.5, 3.0, 4.0, 10.0}) {
        std::vector<int16_t> out(in.size());
        rt::softAmplify(in.data(), out.data(), in.size(), gain);
        EXPECT_TRUE(std::is_sorted(out.begin(), out.end())) << gain;  // a wrap would break the order
        EXPECT_GT(out.back(), 29000) << gain;
        EXPECT_LT(out.front(), -29000) << gain;
        EXPECT_EQ(out[32768], 0) << gain;
        // Quiet samples get the exact gain.
        for (int16_t x : {int16_t(100), int16_t(-100), int16_t(1500)}) {
            int16_t o = 0;
            rt::softAmplify(&x, &o, 1, gain);
            EXPECT_NEAR(o, x * gain, 1.0) << gain << " " << x;
        }
    }
}

// Up to gain 1 nothing can overflow, so even full-scale samples must not be bent. 32767 * 0.5 is
// 16383.5, hence the tolerance of 1 for either rounding.
TEST(SoftAmplify, GainsUpToOneAreLinear) {
    const int16_t in[] = {-32768, -1000, 0, 1000, 32767};
    int16_t out[5];
    rt::softAmplify(in, out, 5, 0.5);
    EXPECT_EQ(out[0], -16384);
    EXPECT_EQ(out[1], -500);
    EXPECT_EQ(out[3], 500);
    EXPECT_NEAR(out[4], 16384, 1);
    rt::softAmplify(in, out, 5, 1.0);
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[4], 32767);
}

// ---------------------------------------------------------------- SDL backend (silent driver)

// A mono 16-bit PCM WAV file of the given samples.
Bytes makeWav(const std::vector<int16_t>& samples, int rate = 44100) {
    Bytes b;
    auto put = [&b](const char* s) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(s[i]));
    };
    // Shifting out the low byte first gives the little-endian order WAV needs, whatever the byte
    // order of the host.
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    put("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, plus the data.
    // For 4410 samples that is 36 + 8820 = 8856.
    u32(36 + dataBytes);
    put("WAVE");
    put("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, then bytes per frame, then bits per sample; one mono 16-bit sample takes 2
    // bytes, so a rate of 44100 gives 88200.
    u32(rate * 2);
    u16(2);
    u16(16);
    put("data");
    u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return b;
}

class SdlSoundBackendTest : public ::testing::Test {
protected:
    // The final 0 keeps a driver already set in the environment. This runs before the first
    // fixture is constructed, and so before a backend can open the device.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

    SdlSoundBackendTest() {
        // A tenth of a second rising from the lowest to the highest level.
        std::vector<int16_t> ramp(4410);
        // The index is scaled over size - 1 so both ends are reached: 0 gives -32768 and 4409
        // gives -32768 + 65535 = 32767.
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<int16_t>(-32768 + static_cast<long>(i) * 65535 / (ramp.size() - 1));
        files.provide("sfx/ramp.sfx", makeWav(ramp));
        files.provide("sfx/garbage.sfx", Bytes(500, 0x33));
    }

    std::shared_ptr<rt::SoundData> loadRamp() {
        auto o = loadSound(backend, "sfx/ramp.sfx");
        // An ASSERT cannot be used in a function that returns a value, so callers check the
        // returned sound for null themselves.
        EXPECT_EQ(o->ok, 1) << o->reason;
        return o->sound;
    }

    // Pumps until `until` holds, for a bounded number of real-time rounds.
    template <class F>
    void pumpUntil(F until, int rounds = 500) {
        // Gives up quietly after about 5 seconds (500 rounds of 10 ms), so callers must check
        // their counters afterwards.
        for (int i = 0; i < rounds && !until(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            backend.pump();
        }
    }

    // Declared before the backend, which takes it at construction; members are destroyed in
    // reverse, so the loader also outlives the backend.
    rt::TestFileLoader files;
    rt::SdlSoundBackend backend{files};
};

TEST_F(SdlSoundBackendTest, LoadsByContentAndFailsForMissingOrGarbage) {
    ASSERT_TRUE(backend.hasOutput());
    auto ramp = loadRamp();
    ASSERT_TRUE(ramp);
    EXPECT_NEAR(ramp->seconds(), 0.1, 0.01);
    auto garbage = loadSound(backend, "sfx/garbage.sfx");
    EXPECT_EQ(garbage->failed, 1);
    auto missing = loadSound(backend, "sfx/none.sfx");
    // This path was never provided, so the test answers the load by hand once it has been
    // requested.
    ASSERT_TRUE(files.fail("sfx/none.sfx", "file not found"));
    EXPECT_EQ(missing->failed, 1);
    EXPECT_EQ(missing->ok, 0);
}

TEST_F(SdlSoundBackendTest, GainThreeStaysInRangeAndInOrder) {
    auto s = loadRamp();
    ASSERT_TRUE(s);
    const auto plain = backend.samplesAt(s, 1.0);
    const auto loud = backend.samplesAt(s, 3.0);
    ASSERT_EQ(plain.size(), loud.size());
    ASSERT_FALSE(plain.empty());
    std::vector<size_t> order(plain.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts sample positions by their plain level and then reads the loud copy in that order, so
    // the check does not rely on the decoded ramp still being in order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return plain[a] < plain[b]; });
    for (size_t k = 1; k < order.size(); ++k)
        ASSERT_LE(loud[order[k - 1]], loud[order[k]]) << "louder input came out quieter at " << order[k];
    const auto [lo, hi] = std::minmax_element(loud.begin(), loud.end());
    EXPECT_LT(*lo, -29000);
    EXPECT_GT(*hi, 29000);
    for (size_t i = 0; i < plain.size(); ++i) {
        if (std::abs(plain[i]) < 3000) {
            EXPECT_NEAR(loud[i], plain[i] * 3.0, 2.0) << i;
        }
    }
    EXPECT_EQ(backend.samplesAt(s, 3.0), loud);  // the amplified copy is kept
}

TEST_F(SdlSoundBackendTest, ASoundThatPlaysOutCompletesOnceInPump) {
    auto s = loadRamp();
    ASSERT_TRUE(s);
    int done = 0, loudDone = 0;
    const auto ch = backend.play(s, 0.8, 1, [&] { ++done; });
    const auto loud = backend.play(s, 3.0, 1, [&] { ++loudDone; });
    ASSERT_GE(ch, 0);
    ASSERT_GE(loud, 0);
    EXPECT_NE(ch, loud);
    EXPECT_TRUE(backend.isPlaying(ch));
    EXPECT_EQ(done, 0);  // only pump() delivers
    pumpUntil([&] { return done > 0 && loudDone > 0; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(loudDone, 1);
    EXPECT_FALSE(backend.isPlaying(ch));
    // More pumps after the end must not deliver the same completion again.
    for (int i = 0; i < 5; ++i) backend.pump();
    EXPECT_EQ(done, 1);
}

TEST_F(SdlSoundBackendTest, StoppedChannelsNeverComplete) {
    auto s = loadRamp();
    ASSERT_TRUE(s);
    int stopped = 0, stoppedAll = 0, finished = 0;
    const auto a = backend.play(s, 1.0, 1, [&] { ++stopped; });
    backend.play(s, 2.0, 1, [&] { ++stoppedAll; });
    backend.stop(a);
    EXPECT_FALSE(backend.isPlaying(a));
    backend.stopAll();
    // A later sound on a reused channel: its completion is its own, and the earlier ones stay silent.
    const auto b = backend.play(s, 1.0, 1, [&] { ++finished; });
    // The new sound is as long as the stopped ones and starts after them, so by its end a
    // completion wrongly left over from them would have had time to arrive.
    pumpUntil([&] { return finished > 0; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(stoppedAll, 0);
    backend.stop(b);  // stopping an ended channel is harmless
    backend.setGain(a, 0.5);
}

TEST_F(SdlSoundBackendTest, ACompletionMayStopAnotherEndedChannel) {
    auto s = loadRamp();
    ASSERT_TRUE(s);
    SoundBackend::Channel other = -1;
    int firstDone = 0, otherDone = 0;
    // Captures other by reference because that channel is only assigned by the next play.
    backend.play(s, 1.0, 1, [&] {
        ++firstDone;
        backend.stop(other);
    });
    other = backend.play(s, 1.0, 1, [&] { ++otherDone; });
    // Both end before the next pump; the first completion stops the other.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pumpUntil([&] { return firstDone > 0; });
    // Gives the cancelled completion further chances to appear: stopping a channel must drop it
    // even when the sound has already ended.
    for (int i = 0; i < 5; ++i) backend.pump();
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(otherDone, 0);
}

TEST_F(SdlSoundBackendTest, ASoundsEndWakesAnEventWait) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    const Uint32 type = rt::SdlSoundBackend::endedEventType();
    ASSERT_NE(type, 0u);
    // Clears older events so that the one found below can only come from this sound.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    auto s = loadRamp();
    ASSERT_TRUE(s);
    int done = 0;
    backend.play(s, 1.0, 1, [&] { ++done; });
    // The mixer's thread posts the event when the tenth of a second has played: a frame loop
    // waiting for events (here at most 5 s) wakes for it.
    bool posted = false;
    for (int i = 0; i < 50 && !posted; ++i) {
        // With a null event SDL leaves what it woke for in the queue, where the peek can find it.
        // The peek is needed because any event ends the wait.
        SDL_WaitEventTimeout(nullptr, 100);
        posted = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type) > 0;
    }
    EXPECT_TRUE(posted);
    // The event only wakes the loop; the completion itself still waits for pump().
    backend.pump();
    EXPECT_EQ(done, 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// While only endless sounds at gain 0 play (the game's silent loop), the device is closed; any
// sound that can be heard opens it again, and the silent loop plays on throughout.
TEST(SdlSoundBackend, TheDeviceClosesWhileNothingCanBeHeard) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::TestFileLoader files;
    files.provide("sfx/silence.sfx", makeWav(std::vector<int16_t>(4410, 0)));
    files.provide("sfx/beep.sfx", makeWav(std::vector<int16_t>(2205, 9000)));
    // With 0.0 as the second argument, a single pump() is expected to close the device once
    // nothing needs it.
    rt::SdlSoundBackend b(files, 0.0);
    ASSERT_TRUE(b.hasOutput());
    auto silence = loadSound(b, "sfx/silence.sfx")->sound;
    auto beep = loadSound(b, "sfx/beep.sfx")->sound;
    ASSERT_TRUE(silence && beep);
    auto pumpUntil = [&b](auto until) {
        for (int i = 0; i < 500 && !until(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            b.pump();
        }
    };
    const auto loop = b.play(silence, 0.0, 0, nullptr);
    b.pump();
    EXPECT_TRUE(b.devicePaused());
    // Asks SDL_mixer itself, which returns 0 when no device is open, rather than relying on the
    // backend's own answer.
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the device is closed";
    EXPECT_TRUE(b.isPlaying(loop));

    struct Case {
        const char* name;
        double gain;
    };
    // A finite sound at gain 0 is silent too, but it has an end to reach and a completion to
    // deliver, so it must open the device just like an audible one.
    for (const Case c : {Case{"audible", 1.0}, Case{"finite at gain 0", 0.0}}) {
        SCOPED_TRACE(c.name);
        int done = 0;
        EXPECT_GE(b.play(beep, c.gain, 1, [&] { ++done; }), 0);
        EXPECT_FALSE(b.devicePaused());
        pumpUntil([&] { return done > 0; });
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(b.isPlaying(loop));
        // pumpUntil stops at the pump that delivered the completion; one more lets the backend
        // close the device.
        b.pump();
        EXPECT_TRUE(b.devicePaused());
    }
    // Raising the gain must open the device at once, before the next pump, and the pump after it
    // must not close it again.
    b.setGain(loop, 0.5);  // the loop itself can be heard now
    EXPECT_FALSE(b.devicePaused());
    b.pump();
    EXPECT_FALSE(b.devicePaused());
    EXPECT_TRUE(b.isPlaying(loop));
    b.stop(loop);
    b.pump();
    EXPECT_TRUE(b.devicePaused());
    EXPECT_FALSE(b.isPlaying(loop));
}

TEST(SdlSoundBackend, LoadsFinishingAfterTheBackendWentAwayCallNobody) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::TestFileLoader slow;
    auto own = std::make_unique<rt::SdlSoundBackend>(slow);
    auto o = loadSound(*own, "sfx/ramp.sfx");
    own.reset();
    // The loader still holds the request and answers it, yet neither callback may run, not even
    // the one for failure.
    EXPECT_TRUE(slow.complete("sfx/ramp.sfx", Bytes(10, 0)));
    EXPECT_EQ(o->ok + o->failed, 0);
}

}  // namespace
