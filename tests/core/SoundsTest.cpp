/*
 * Drives Sounds through its public requests and judges the result by the events that the recording
 * backend has logged. SoundsTest::start builds a client, opens its store, loads the cards and only
 * then creates Sounds; a test may call it again to begin anew. Settings are changed through so(),
 * files are withheld or marked missing through backend(), and time moves only when a test advances
 * the client's clock. The tests cover the memory that suppresses repeated voices, the switches,
 * file names, late or missing files, music with its fade, and narration.
 */
#include "ServicesFixture.hpp"

#include <gtest/gtest.h>

using kvtest::Client;
using Event = rt::RecordingSoundBackend::Event;

namespace {

struct SoundsTest : ::testing::Test {
    std::unique_ptr<Client> client;
    Sounds* sounds = nullptr;

    // On a second call the new Client is complete before the old one is destroyed, and their store
    // folders differ by the address in the name. The raw pointer sounds is dangling from that
    // moment until the last line sets it again, so copies of it must not be kept across a call.
    void start(const std::string& osLng = "pl") {
        client = std::make_unique<Client>(osLng);
        client->openStore();
        client->loadCards();
        beforeSounds();
        client->main->sounds = std::make_shared<Sounds>(*client->main);
        sounds = client->main->sounds.get();
    }
    // Runs when the client exists but Sounds does not, the last chance to decide what Sounds will
    // find while it is being constructed.
    virtual void beforeSounds() {}
    void SetUp() override { start(); }
    rt::RecordingSoundBackend& backend() { return client->sound; }
    SO& so() { return *client->main->so; }
    // Returns copies in the order of the log. The prefix has to match at the start of the path, so
    // "sfx/cards/" counts voices and weapon sounds but no effects.
    std::vector<Event> plays(const std::string& prefix = "") {
        std::vector<Event> out;
        for (const Event& e : backend().events())
            if (e.what == "play" && e.path.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    size_t cardPlays() { return plays("sfx/cards/").size(); }
    rt::SoundBackend::Channel lastChannel(const std::string& path) {
        auto p = plays(path);
        return p.empty() ? -1 : p.back().channel;
    }
};

TEST_F(SoundsTest, VoiceMemoryTable) {
    using Call = std::pair<const char*, const char*>;
    // voices is the total of card sounds after all calls of the case. For f c3, f a1, f c3 it is
    // 3, since a1 has taken the place of c3 in the memory; for f c3, warning, f c3 it is 1, since
    // a warning leaves c3 remembered and the second request is dropped.
    struct Case { std::vector<Call> calls; size_t voices; } cases[] = {
        {{{"f", "c3"}, {"f", "c3"}}, 1},
        {{{"f", "c3"}, {"f", "a1"}, {"f", "c3"}}, 3},
        {{{"a", "e9"}, {"a", "e9"}}, 2},
        {{{"a", "b4"}, {"a", "b4"}}, 1},
        {{{"f", "c3"}, {"warning", ""}, {"f", "c3"}}, 1},
        {{{"f", "c3"}, {"timeout", ""}, {"f", "c3"}}, 1},
        {{{"f", "c3"}, {"btn1", ""}, {"f", "c3"}}, 2},
        {{{"a", "b4"}, {"f", "b4"}, {"a", "b4"}}, 2},  // b4 has no attack voice, yet the request clears the memory
        {{{"s", "a3"}, {"s", "a3"}}, 2},
        {{{"f", "c3"}, {"s", "a1"}, {"f", "c3"}}, 3},
        {{{"f", "c3"}, {"e", "a1"}, {"f", "c3"}}, 3},
        {{{"f", "c3"}, {"a", "b4"}, {"f", "c3"}}, 3},
        {{{"a", "b4"}, {"f", "c3"}, {"a", "b4"}}, 3},
        {{{"f", "c3"}, {"q", "c3"}, {"f", "c3"}}, 1},  // an unknown kind plays nothing and keeps the memory
        {{{"f", "c3"}, {"megafon", "3"}, {"win", ""}, {"f", "c3"}}, 1},
        {{{"f", "q9"}, {"f", "q9"}}, 0},
    };
    for (const auto& c : cases) {
        // A fresh client for each case, as both the log and the memory would otherwise carry over
        // and spoil the count.
        start();
        std::string trace;
        for (auto [n, id] : c.calls) {
            sounds->audioSound(n, id);
            trace += std::string(n) + ":" + id + " ";
        }
        EXPECT_EQ(cardPlays(), c.voices) << trace;
    }
}

// There is one entry for the kind f and one for the kind a, and filling one empties the other. A
// warning touches neither, while put clears what is remembered.
TEST_F(SoundsTest, MemoryEntries) {
    sounds->audioSound("f", "c3");
    EXPECT_EQ(sounds->sIdFightLast(), "c3");
    EXPECT_EQ(sounds->sIdAlterLast(), "");
    sounds->audioSound("a", "b4");
    EXPECT_EQ(sounds->sIdFightLast(), "");
    EXPECT_EQ(sounds->sIdAlterLast(), "b4");
    sounds->audioSound("warning");
    EXPECT_EQ(sounds->sIdAlterLast(), "b4");
    sounds->audioSound("put");
    EXPECT_EQ(sounds->sIdAlterLast(), "");
}

TEST_F(SoundsTest, GatesAreReadAtEachRequest) {
    // With effects off, the c3 voice still plays. The button is silent and also fails to clear the
    // memory, so the second c3 is dropped and the count stays at 1; with effects on, the same
    // three calls give 2.
    so().setIsSound(false);
    sounds->audioSound("f", "c3");
    sounds->audioSound("btn1");  // silent, and the memory stays
    sounds->audioSound("f", "c3");
    EXPECT_EQ(cardPlays(), 1u);
    EXPECT_TRUE(plays("sfx/builtin/aBtn1").empty());
    sounds->audioSound("a", "w12");  // a weapon sound follows the effects switch
    sounds->audioSound("win");
    EXPECT_EQ(cardPlays(), 1u);
    EXPECT_TRUE(plays("sfx/win").empty());

    so().setIsSound(true);
    // Now the other way round: the voice of a3 is silent, while w12 and z7 are heard because they
    // depend on the effects switch.
    so().setIsVoices(false);
    sounds->audioSound("s", "a3");
    EXPECT_EQ(cardPlays(), 1u);
    sounds->audioSound("a", "w12");
    EXPECT_EQ(plays("sfx/cards/w12a").size(), 1u);
    sounds->audioSound("s", "z7");
    EXPECT_EQ(plays("sfx/cards/z7s1.sfx").size(), 1u);

    so().setIsMegafon(false);
    sounds->audioSound("megafon", "4");
    EXPECT_TRUE(plays("sfx/megaphone/").empty());
    so().setIsMegafon(true);
    sounds->audioSound("megafon", "4");
    EXPECT_EQ(plays("sfx/megaphone/1/v4.sfx").size(), 1u);

    sounds->audioSound("win");
    sounds->audioSound("lose");
    // These last three requests must add nothing. The total of 7 below would expose any play they
    // caused.
    sounds->audioSound("draw");
    sounds->audioSound("error");
    sounds->audioSound("nosuchsound");
    EXPECT_EQ(plays("sfx/win.sfx").size(), 1u);
    EXPECT_EQ(plays("sfx/lose.sfx").size(), 1u);
    EXPECT_EQ(plays("sfx/").size(), 7u);  // c3, w12, z7, a megaphone message, two jingles, the silence loop
}

TEST_F(SoundsTest, EffectsPlayOnTheirOwnChannels) {
    sounds->audioSound("jeb");
    sounds->audioSound("jeb");
    auto hits = plays("sfx/builtin/aJeb1.sfx");
    ASSERT_EQ(hits.size(), 2u);
    // Different channels let the second hit sound over the first instead of cutting it off.
    EXPECT_NE(hits[0].channel, hits[1].channel);
    EXPECT_EQ(hits[0].gain, 1.0);
    EXPECT_EQ(hits[0].loops, 1);
    sounds->audioMusic(true, 1, true);
    sounds->audioSound("nextLevel");
    auto level = plays("sfx/builtin/aNextLevel.sfx");
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0].gain, 4.0);
    // The effect must leave the music alone: it is still playing, still at 0.9, and musicChannel
    // still names the channel to fade.
    const auto music = sounds->musicChannel();
    EXPECT_TRUE(backend().isPlaying(music));
    EXPECT_DOUBLE_EQ(backend().gainOf(music), 0.9);
    sounds->audioMusic(false);  // the music can still be faded out
    // Just past the three seconds of the fade, so the channel has to be stopped by now.
    client->clock.advance(3.1);
    EXPECT_FALSE(backend().isPlaying(music));
}

// No request is made here: the loop is started while Sounds is being set up, at gain 0.
TEST_F(SoundsTest, SilenceLoopsFromTheStart) {
    auto s = plays("sfx/builtin/aSilence.sfx");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].gain, 0.0);
    EXPECT_EQ(s[0].loops, 0);  // forever
}

// The arguments are card, kind, variant, language and voice set. The language picks the folder 1
// or 2, but weapons have no language folder. The voice set is appended for b5 and ignored for a5
// and w2, even when one is passed.
TEST(SoundsNames, FilePaths) {
    EXPECT_EQ(Sounds::cardSoundPath("a3", 's', 2, 1, ""), "sfx/cards/1/a3s2.sfx");
    EXPECT_EQ(Sounds::cardSoundPath("w2", 'a', 1, 1, "m"), "sfx/cards/w2a1.sfx");
    EXPECT_EQ(Sounds::cardSoundPath("b5", 'f', 1, 2, "m"), "sfx/cards/2/b5f1m.sfx");
    EXPECT_EQ(Sounds::cardSoundPath("a5", 'f', 1, 2, "m"), "sfx/cards/2/a5f1.sfx");
    EXPECT_EQ(Sounds::megaphonePath(2, 37), "sfx/megaphone/2/v37.sfx");
    EXPECT_EQ(Sounds::tutorialPath(1, 5), "sfx/tutorial/1/5.sfx");
    EXPECT_EQ(Sounds::builtinPath("aHome"), "sfx/builtin/aHome.sfx");
    EXPECT_EQ(*Sounds::effectSymbol("startTurn"), "aYourTurn");
    EXPECT_EQ(*Sounds::effectSymbol("jeb"), "aJeb1");
    // win has no built-in symbol, because it is played from a file of its own, sfx/win.sfx.
    EXPECT_FALSE(Sounds::effectSymbol("win").has_value());
}

TEST_F(SoundsTest, VoiceFilesByLanguageAndVoiceSet) {
    start("en");
    // The source gives a number from 0 up to 1 that picks the variant: 0.99 takes variant 2 of a3,
    // and 0.0 further down takes variant 1 of a4. For the kind s, b5 gives variant 1 even at 0.99.
    sounds->setVariantSource([] { return 0.99; });  // the last variant
    sounds->audioSound("s", "a3");
    EXPECT_EQ(plays("sfx/cards/").back().path, "sfx/cards/2/a3s2.sfx");
    so().setAddB5("m");
    sounds->audioSound("e", "b5");
    EXPECT_EQ(plays("sfx/cards/").back().path, "sfx/cards/2/b5e2m.sfx");
    so().setAddB5("../../etc/x");  // a value from outside that is no voice set
    sounds->audioSound("s", "b5");
    EXPECT_EQ(plays("sfx/cards/").back().path, "sfx/cards/2/b5s1.sfx");
    sounds->setVariantSource([] { return 0.0; });
    sounds->audioSound("e", "a4");
    EXPECT_EQ(plays("sfx/cards/").back().path, "sfx/cards/2/a4e1.sfx");
}

TEST_F(SoundsTest, MegaphoneNumbersMustBePlainNumbers) {
    // Covers empty, zero, path parts, trailing letters, too many digits, a sign and a leading
    // space. The valid 18 at the end shows that the silence came from the check and not from a
    // megaphone that was off.
    for (const char* bad : {"", "0", "../1", "7a", "1234", "-3", " 5", "5/"}) sounds->audioSound("megafon", bad);
    EXPECT_TRUE(plays("sfx/megaphone/").empty());
    for (const auto& e : backend().events()) EXPECT_EQ(e.path.find(".."), std::string::npos) << e.path;
    sounds->audioSound("megafon", "18");
    EXPECT_EQ(plays("sfx/megaphone/").size(), 1u);
}

TEST_F(SoundsTest, EachFileRequestPlaysOnceWhenItArrives) {
    backend().withhold("sfx/megaphone/1/v1.sfx");
    backend().withhold("sfx/megaphone/1/v2.sfx");
    sounds->audioSound("megafon", "1");
    sounds->audioSound("megafon", "2");
    EXPECT_TRUE(plays("sfx/megaphone/").empty());
    // Released in the opposite order to the requests: the plays follow arrival, and the second
    // request has not replaced the first, unlike with narration.
    backend().releaseWithheld("sfx/megaphone/1/v2.sfx");
    backend().releaseWithheld("sfx/megaphone/1/v1.sfx");
    auto p = plays("sfx/megaphone/");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].path, "sfx/megaphone/1/v2.sfx");
    EXPECT_EQ(p[1].path, "sfx/megaphone/1/v1.sfx");
    // Nothing is cached: the same file is loaded anew.
    sounds->audioSound("megafon", "2");
    size_t loads = 0;
    // Adds 1 for each matching load event. One load comes from the withheld request and one from
    // the repeat, which makes 2.
    for (const auto& e : backend().events()) loads += e.what == "load" && e.path == "sfx/megaphone/1/v2.sfx";
    EXPECT_EQ(loads, 2u);
    backend().markMissing("sfx/lose.sfx");
    sounds->audioSound("lose");
    EXPECT_TRUE(plays("sfx/lose").empty());
}

// finish stands for the end of a track. Track 0 does not start again even with repeat set, and
// track 2 does so only when asked to.
TEST_F(SoundsTest, MusicRepeatsOnlyTheSearchAndConnectedTracks) {
    struct Case { unsigned nr; bool repeat; const char* path; bool again; } cases[] = {
        {0, true, "sfx/builtin/aHome.sfx", false},
        {1, true, "sfx/builtin/aSearching.sfx", true},
        {2, false, "sfx/builtin/aConnected.sfx", false},
        {2, true, "sfx/builtin/aConnected.sfx", true},
    };
    for (auto c : cases) {
        start();
        sounds->audioMusic(true, c.nr, c.repeat);
        auto first = plays(c.path);
        ASSERT_EQ(first.size(), 1u) << c.nr;
        EXPECT_DOUBLE_EQ(first[0].gain, 0.9);
        EXPECT_EQ(sounds->nrMusic(), c.nr);
        backend().finish(first[0].channel);
        EXPECT_EQ(plays(c.path).size(), c.again ? 2u : 1u) << c.nr;
        if (c.again) {
            // A second end shows that the repeat goes on and is not a single replay. The channel
            // is read anew because the replay may be on another one.
            backend().finish(plays(c.path).back().channel);
            EXPECT_EQ(plays(c.path).size(), 3u);
        }
    }
}

TEST_F(SoundsTest, FadeRunsThreeSecondsOnTheClock) {
    sounds->audioMusic(true, 1, true);
    const auto ch = sounds->musicChannel();
    sounds->audioMusic(false);
    EXPECT_TRUE(sounds->isMusicFading());
    client->clock.advance(1.5);
    // The fade is linear from 0.9 over 3 seconds: after 1.5 s it is 0.9 * (1 - 1.5 / 3) = 0.45,
    // and after 2.5 s it is 0.9 * (0.5 / 3) = 0.15. The tolerance allows for a fade that moves in
    // steps.
    EXPECT_NEAR(backend().gainOf(ch), 0.45, 0.01);
    EXPECT_TRUE(backend().isPlaying(ch));
    client->clock.advance(1.0);
    EXPECT_NEAR(backend().gainOf(ch), 0.15, 0.01);
    client->clock.advance(0.6);
    EXPECT_FALSE(backend().isPlaying(ch));
    EXPECT_FALSE(sounds->isMusicFading());
    EXPECT_EQ(plays("sfx/builtin/aSearching.sfx").size(), 1u);  // the repeat was dropped
}

TEST_F(SoundsTest, ANewStartCancelsTheFade) {
    sounds->audioMusic(true, 0);
    const auto home = sounds->musicChannel();
    sounds->audioMusic(false);
    client->clock.advance(1.0);
    // One second into the fade, the old track is cut at once and the new one starts at full
    // volume, not at the 0.6 the fade had reached.
    sounds->audioMusic(true, 1, true);
    EXPECT_FALSE(backend().isPlaying(home));
    const auto search = sounds->musicChannel();
    EXPECT_DOUBLE_EQ(backend().gainOf(search), 0.9);
    // Goes well past the time when the old fade would have ended. A fade still running would have
    // lowered or stopped the new track here.
    client->clock.advance(5.0);
    EXPECT_TRUE(backend().isPlaying(search));
    EXPECT_DOUBLE_EQ(backend().gainOf(search), 0.9);
    EXPECT_DOUBLE_EQ(sounds->musicVolume(), 0.9);
    // The track end of the repeating track restarts it at the current volume.
    backend().finish(search);
    EXPECT_EQ(plays("sfx/builtin/aSearching.sfx").size(), 2u);
}

TEST_F(SoundsTest, StartingThePlayingTrackRestartsIt) {
    sounds->audioMusic(true, 0);
    const auto first = sounds->musicChannel();
    sounds->audioMusic(true, 0);
    EXPECT_FALSE(backend().isPlaying(first));
    EXPECT_EQ(plays("sfx/builtin/aHome.sfx").size(), 2u);
}

// The switch is read when audioMusic is called. With music off, a stop request skips the fade, and
// a start request is dropped for good: after switching on again, track 2 is heard once, for the
// new request alone.
TEST_F(SoundsTest, MusicSwitchedOffStopsAtOnce) {
    sounds->audioMusic(true, 1, true);
    const auto ch = sounds->musicChannel();
    so().setIsMusic(false);
    sounds->audioMusic(false);  // no fade either
    EXPECT_FALSE(backend().isPlaying(ch));
    EXPECT_FALSE(sounds->isMusicFading());
    sounds->audioMusic(true, 2);
    EXPECT_TRUE(plays("sfx/builtin/aConnected.sfx").empty());
    so().setIsMusic(true);
    sounds->audioMusic(true, 2);
    EXPECT_EQ(plays("sfx/builtin/aConnected.sfx").size(), 1u);
}

TEST_F(SoundsTest, NarrationPlaysWhenLoadedUnlessStopped) {
    sounds->audioTutorial(3);
    auto n = plays("sfx/tutorial/");
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].path, "sfx/tutorial/1/3.sfx");
    EXPECT_DOUBLE_EQ(n[0].gain, 0.9);
    // A new narration stops the one playing.
    sounds->audioTutorial(4);
    EXPECT_FALSE(backend().isPlaying(n[0].channel));

    backend().withhold("sfx/tutorial/1/5.sfx");
    // The narration is stopped while its file is still loading, so the late arrival must not start
    // it.
    sounds->audioTutorial(5);
    sounds->stopTutorial();
    backend().releaseWithheld("sfx/tutorial/1/5.sfx");
    EXPECT_TRUE(plays("sfx/tutorial/1/5.sfx").empty());

    backend().withhold("sfx/tutorial/1/2.sfx");
    sounds->audioTutorial(2);
    sounds->audioTutorial(1);  // the later request wins
    backend().releaseWithheld("sfx/tutorial/1/2.sfx");
    EXPECT_TRUE(plays("sfx/tutorial/1/2.sfx").empty());
    EXPECT_EQ(plays("sfx/tutorial/1/1.sfx").size(), 1u);

    // All three switches are off, yet narration 3 is heard. Its count of 2 includes the play at
    // the top of this test.
    so().setIsSound(false);
    so().setIsMusic(false);
    so().setIsVoices(false);
    backend().markMissing("sfx/tutorial/1/2.sfx");
    sounds->audioTutorial(2);  // missing: silent
    sounds->audioTutorial(3);  // no gate
    EXPECT_EQ(plays("sfx/tutorial/1/3.sfx").size(), 2u);
}

TEST_F(SoundsTest, ANarrationTellsItsStartInTheFrameItStartsPlayingAndOnlyThen) {
    // each start told: the narration's number and whether its sound was playing at that moment
    std::vector<std::pair<unsigned, bool>> told;
    // nr is captured by value because the callback can run long after request has returned. told
    // is captured by reference and outlives the callbacks that the test triggers.
    auto request = [&](unsigned nr) {
        sounds->audioTutorial(nr, [&, nr] {
            // Looks at the backend from inside the callback, so true means that the sound was
            // already playing when the start was told, not merely soon after.
            auto p = plays(Sounds::tutorialPath(1, nr));
            told.emplace_back(nr, !p.empty() && backend().isPlaying(p.back().channel));
        });
    };
    using Told = std::vector<std::pair<unsigned, bool>>;
    backend().withhold("sfx/tutorial/1/3.sfx");
    request(3);
    EXPECT_TRUE(told.empty()) << "still loading";
    backend().releaseWithheld("sfx/tutorial/1/3.sfx");
    EXPECT_EQ(told, (Told{{3, true}}));

    backend().withhold("sfx/tutorial/1/5.sfx");
    // Three ways for a narration never to start follow: stopped while loading, replaced while
    // loading, and missing. Only narration 1, the replacement, may add an entry.
    request(5);
    sounds->stopTutorial();
    backend().releaseWithheld("sfx/tutorial/1/5.sfx");
    backend().withhold("sfx/tutorial/1/2.sfx");
    request(2);
    request(1);  // the later request wins
    backend().releaseWithheld("sfx/tutorial/1/2.sfx");
    backend().markMissing("sfx/tutorial/1/4.sfx");
    request(4);
    EXPECT_EQ(told, (Told{{3, true}, {1, true}})) << "neither a stopped, a replaced nor a missing narration tells";
}

// The files are marked in the hook because the built-in sounds are looked up when Sounds is
// created; marking them in the test body would come too late.
struct SoundsWithoutBuiltins : SoundsTest {
    void beforeSounds() override {
        client->sound.markMissing("sfx/builtin/aBtn1.sfx");
        client->sound.markMissing("sfx/builtin/aHome.sfx");
    }
};

TEST_F(SoundsWithoutBuiltins, AMissingBuiltInSoundIsSilent) {
    sounds->audioSound("btn1");
    sounds->audioMusic(true, 0);
    sounds->audioSound("btn2");
    EXPECT_TRUE(plays("sfx/builtin/aBtn1").empty());
    EXPECT_TRUE(plays("sfx/builtin/aHome").empty());
    // btn2 is the control: a missing neighbour must not silence the built-in sounds that are
    // there.
    EXPECT_EQ(plays("sfx/builtin/aBtn2.sfx").size(), 1u);
    // Fading out a track that never started has to pass without harm, also once the three seconds
    // are over.
    sounds->audioMusic(false);
    client->clock.advance(3.5);
}

} // namespace
