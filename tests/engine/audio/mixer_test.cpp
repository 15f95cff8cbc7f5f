// The SDL2_mixer device, driven through SDL's dummy audio driver (a real device that discards its
// output): clips convert and play on mixer channels, stop, and a clip that is still being
// made starts as soon as it is ready.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace audio = engine::audio;

class DummyDevice : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        system = &h.engine.AddSystem<audio::AudioSystem>(audio::AudioOptions{});
        if (system->IsSilent())
            GTEST_SKIP() << "SDL's dummy audio driver did not open";
        // One second of a tone: long enough to still be playing during the test.
        std::vector<float> tone(8000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * float((i / 20) % 2 ? 1 : -1);
        clip = system->Clips().Add(std::make_unique<audio::AudioClip>("tone", 8000, 1, tone));
        h.Step();
    }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    test::Harness h;
    audio::AudioSystem* system = nullptr;
    const audio::AudioClip* clip = nullptr;
};

TEST_F(DummyDevice, OneShotsAtSeveralPitchesPlayTogetherAndStop) {
    auto& source = h.engine.CreateObject("Speaker").AddComponent<audio::AudioSource>();
    source.PlayOneShot(clip);
    source.SetPitch(1.05f);
    source.PlayOneShot(clip);
    source.SetPitch(0.95f);
    source.PlayOneShot(clip);
    EXPECT_EQ(source.PlayingOneShots(), 3);
    source.Stop();
    EXPECT_EQ(source.PlayingOneShots(), 0);
    EXPECT_EQ(system->PlayingCount(), 0);
}

TEST_F(DummyDevice, ALoopKeepsPlayingAndChangesVolumeWhilePlaying) {
    auto& music = h.engine.CreateObject("Music").AddComponent<audio::AudioSource>();
    music.SetClip(clip);
    music.SetLoop(true);
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    music.SetVolume(0.3f);
    EXPECT_TRUE(music.IsPlaying());
    music.Play(); // restarts on a fresh voice; the old one is stopped
    EXPECT_EQ(system->PlayingCount(), 1);
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(DummyDevice, AClipStillBeingMadeStartsWhenReady) {
    auto pending = std::make_unique<audio::AudioClip>("later", 8000, 1, size_t(8000));
    audio::AudioClip* later = pending.get();
    system->Clips().Add(std::move(pending));
    auto& music = h.engine.CreateObject("Music").AddComponent<audio::AudioSource>();
    music.SetClip(later);
    music.SetLoop(true);
    music.Play();
    EXPECT_TRUE(music.IsPlaying()); // counts as playing while it waits
    h.Step(3);
    EXPECT_TRUE(music.IsPlaying());

    ASSERT_TRUE(later->Publish(std::vector<float>(8000, 0.1f)));
    EXPECT_FALSE(later->Publish(std::vector<float>(8000, 0.2f))); // only once
    h.Step();                                                     // the input step starts it
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(system->PlayingCount(), 1);

    // Stopping a sound that still waits means it never starts.
    auto pending2 = std::make_unique<audio::AudioClip>("later2", 8000, 1, size_t(100));
    audio::AudioClip* later2 = pending2.get();
    system->Clips().Add(std::move(pending2));
    auto& effects = h.engine.CreateObject("Effects").AddComponent<audio::AudioSource>();
    effects.SetClip(later2);
    effects.Play();
    effects.Stop();
    later2->Publish(std::vector<float>(100, 0.1f));
    h.Step();
    EXPECT_FALSE(effects.IsPlaying());
    EXPECT_EQ(system->PlayingCount(), 1);
}

} // namespace
