// Sound backends: the recording one on the simulated clock, and the mixer on SDL's dummy driver.
#include "recording/recording_platform.hpp"
#include "sdl/sdl_internal.hpp"
#include "test_media.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Plays a short generated tone through two sound backends that share one interface, and checks
// what they report. The recording backend has no real time: advance() moves its clock, so a test
// can look just before and just after the 0.5 s tone ends. The mixer backend runs in real time, so
// its tests poll against a deadline or ask SDL_mixer itself how many channels are busy. Both are
// also given missing files, which must end in silence and a single warning.
class RecordingAudioTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test_media::writeTone(m_tone, 0.5)); }
    // Must stay above m_tone, whose initialiser calls m_dir.file(): members are initialised in the
    // order they are declared.
    test_media::TempDir m_dir;
    std::string m_tone = m_dir.file("tone.ogg");
    std::unique_ptr<eng::AudioBackend> m_audio = eng::createRecordingAudio();
};

TEST_F(RecordingAudioTest, MusicPlayedOnceEndsAfterItsLengthOnTheSimulatedClock) {
    ASSERT_TRUE(m_audio->playMusic(m_tone, false));
    EXPECT_TRUE(m_audio->isMusicPlaying());
    m_audio->advance(0.45);
    EXPECT_TRUE(m_audio->isMusicPlaying());
    m_audio->advance(0.1);
    EXPECT_FALSE(m_audio->isMusicPlaying());
    // Playing it again starts from the beginning.
    m_audio->playMusic(m_tone, false);
    // If the position carried over from the first run, this would be past the end; still playing
    // at 0.45 s shows that the count restarted at zero.
    m_audio->advance(0.45);
    EXPECT_TRUE(m_audio->isMusicPlaying());
}

TEST_F(RecordingAudioTest, PausedTimeDoesNotCountAndPausedMusicStillReportsPlaying) {
    m_audio->playMusic(m_tone, false);
    m_audio->advance(0.3);
    m_audio->pauseMusic();
    // Ten seconds is far longer than the tone. Only 0.3 + 0.15 = 0.45 s counts before the second
    // check, and 0.55 s before the last.
    m_audio->advance(10);
    EXPECT_TRUE(m_audio->isMusicPlaying());
    m_audio->resumeMusic();
    m_audio->advance(0.15);
    EXPECT_TRUE(m_audio->isMusicPlaying());
    m_audio->advance(0.1);
    EXPECT_FALSE(m_audio->isMusicPlaying());
}

TEST_F(RecordingAudioTest, LoopedMusicPlaysUntilStopped) {
    m_audio->playMusic(m_tone, true);
    m_audio->advance(120);
    EXPECT_TRUE(m_audio->isMusicPlaying());
    m_audio->stopMusic();
    EXPECT_FALSE(m_audio->isMusicPlaying());
    // Started again so that shutdown() has playing music to end; the looped one above is already
    // stopped.
    m_audio->playMusic(m_tone, true);
    m_audio->shutdown();
    EXPECT_FALSE(m_audio->isMusicPlaying());
}

TEST_F(RecordingAudioTest, MissingMusicWarnsOnceAndCountsAsZeroLong) {
    test_media::LogCapture log;
    const std::string missing = m_dir.file("missing.ogg");
    EXPECT_FALSE(m_audio->playMusic(missing, false));
    EXPECT_FALSE(m_audio->isMusicPlaying());
    EXPECT_FALSE(m_audio->playMusic(missing, true));
    EXPECT_TRUE(m_audio->isMusicPlaying()) << "a looped music plays on, silently";
    // The third use of the same missing path, now as an effect: the single warning counted below
    // covers music and effects together.
    m_audio->playEffect(missing, false, 1, 0, 1);
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "missing.ogg"), 1);

    // This file exists and begins like an Ogg file, so playing it fails on its content, not on its
    // absence.
    ASSERT_TRUE(test_media::writeBytes(m_dir.file("broken.ogg"), "OggS but not really"));
    EXPECT_FALSE(m_audio->playMusic(m_dir.file("broken.ogg"), false));
    EXPECT_FALSE(m_audio->isMusicPlaying());
}

TEST_F(RecordingAudioTest, EffectsGetIncreasingIds) {
    const eng::SoundId a = m_audio->playEffect(m_tone, false, 1, 0, 1);
    const eng::SoundId b = m_audio->playEffect(m_tone, true, 1.5f, -1, 0.5f);
    // A missing file still uses up an id, so ids keep rising whether or not the sound could be
    // loaded.
    const eng::SoundId c = m_audio->playEffect(m_dir.file("missing.ogg"), false, 1, 0, 1);
    EXPECT_NE(a, eng::kNoSound);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

// The real mixer, with no sound card needed: SDL's dummy driver consumes the sound in real time.
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint has to be set before createMixerAudio() opens the device, because SDL picks its
        // audio driver at that moment.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_TRUE(test_media::writeTone(m_tone, 0.3));
        m_audio = eng::sdl_internal::createMixerAudio();
        ASSERT_TRUE(m_audio) << "the dummy audio driver should always open";
        // SDL_mixer stamps a paused channel with SDL_GetTicks() and reads a stamp of 0 as "not paused", so a pause
        // in the first millisecond after SDL starts has no effect. The app never pauses that early; the test waits.
        while (SDL_GetTicks() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void TearDown() override {
        // The device is closed before the hint is cleared, so the forced driver does not carry
        // over to later tests in the same process.
        m_audio.reset();
        SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    }
    test_media::TempDir m_dir;
    std::string m_tone = m_dir.file("tone.ogg");
    std::unique_ptr<eng::AudioBackend> m_audio;
};

TEST_F(MixerAudioTest, MusicPlaysPausesStopsAndEndsByItself) {
    ASSERT_TRUE(m_audio->playMusic(m_tone, false));
    EXPECT_TRUE(m_audio->isMusicPlaying());
    m_audio->pauseMusic();
    EXPECT_TRUE(m_audio->isMusicPlaying());
    m_audio->resumeMusic();
    m_audio->stopMusic();
    EXPECT_FALSE(m_audio->isMusicPlaying());

    // Played once, the 0.3 s tone ends by the wall clock; allow a slow machine plenty of time.
    ASSERT_TRUE(m_audio->playMusic(m_tone, false));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline keeps music that never ends from hanging the run; the check after the loop then
    // fails instead.
    while (m_audio->isMusicPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(m_audio->isMusicPlaying());
}

TEST_F(MixerAudioTest, EffectsMapToChannelsAndMissingFilesStaySilent) {
    test_media::LogCapture log;
    m_audio->preloadEffect(m_tone);
    // Both effects loop, because a 0.3 s sound played once could end by itself between two counts.
    const eng::SoundId looped = m_audio->playEffect(m_tone, true, 1, -0.5f, 0.8f);
    const eng::SoundId other = m_audio->playEffect(m_tone, true, 2, 1, 1);
    EXPECT_NE(looped, other);
    EXPECT_EQ(Mix_Playing(-1), 2);
    m_audio->stopEffect(looped);
    EXPECT_EQ(Mix_Playing(-1), 1);
    m_audio->stopEffect(looped); // already stopped: nothing else is touched
    EXPECT_EQ(Mix_Playing(-1), 1);

    m_audio->pauseAllEffects();
    // With -1, SDL_mixer counts over all channels; only the second loop is left to be paused.
    EXPECT_EQ(Mix_Paused(-1), 1);
    m_audio->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    m_audio->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);

    const eng::SoundId silent = m_audio->playEffect(m_dir.file("missing.ogg"), false, 1, 0, 1);
    m_audio->playEffect(m_dir.file("missing.ogg"), false, 1, 0, 1);
    EXPECT_NE(silent, eng::kNoSound);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "missing.ogg"), 1);
    // Unlike the recording backend, the mixer does not report a missing looped music as playing.
    EXPECT_FALSE(m_audio->playMusic(m_dir.file("missing.ogg"), true));
    EXPECT_FALSE(m_audio->isMusicPlaying());

    // Looped, so that only unloadEffect() can be what silences it.
    m_audio->playEffect(m_tone, true, 1, 0, 1);
    m_audio->unloadEffect(m_tone);
    EXPECT_EQ(Mix_Playing(-1), 0) << "unloading stops the channels that play it";
    m_audio->shutdown();
    // A second shutdown() must do no harm, and TearDown() still destroys the backend afterwards.
    m_audio->shutdown();
    EXPECT_FALSE(m_audio->playMusic(m_tone, false)) << "a closed device plays nothing";
}

// Decoded effects stay within a budget of about 3 MB: past it, the effect played longest ago that no channel plays
// goes (and is decoded again when played again), while one a channel plays is never cut off.
TEST_F(MixerAudioTest, PastTheEffectBudgetTheOldestIdleEffectGoesAndAPlayingOneStays) {
    test_media::LogCapture log;
    const std::string a = m_dir.file("a.ogg"), b = m_dir.file("b.ogg"), c = m_dir.file("c.ogg");
    for (const std::string& path : {a, b, c}) {
        // 7 s each: 1.2 MB decoded as 16-bit stereo at 44.1 kHz, so that the three pass the budget.
        ASSERT_TRUE(test_media::writeTone(path, 7.0));
    }
    m_audio->playEffect(a, true, 1, 0, 1);
    m_audio->stopEffect(m_audio->playEffect(b, false, 1, 0, 1));
    m_audio->playEffect(c, false, 1, 0, 1);
    EXPECT_EQ(Mix_Playing(-1), 2) << "the looped effect plays on";
    m_audio->playEffect(a, false, 1, 0, 1); // still decoded
    m_audio->playEffect(b, false, 1, 0, 1); // let go when c came: decoded again
    EXPECT_EQ(Mix_Playing(-1), 4);
    m_audio->shutdown();
    EXPECT_EQ(log.count(eng::LogLevel::Info, "4 effect decodes, 1 of them again"), 1);
}

} // namespace
