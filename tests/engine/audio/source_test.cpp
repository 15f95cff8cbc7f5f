// Audio sources on the silent device: one-shots overlap and end after their length, loops keep
// going, Play restarts, Stop and disabling silence a source, and a finished sound's id never
// touches a newer sound.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

namespace audio = engine::audio;

class SilentAudio : public ::testing::Test {
protected:
    SilentAudio() : system(h.engine.AddSystem<audio::AudioSystem>(audio::AudioOptions{.silent = true})) {
        // A 0.5 s clip and a 1 s clip at a low rate keep the test fast.
        shortClip = system.Clips().Add(
            std::make_unique<audio::AudioClip>("short", 1000, 1, std::vector<float>(500, 0.2f)));
        longClip = system.Clips().Add(
            std::make_unique<audio::AudioClip>("long", 1000, 1, std::vector<float>(1000, 0.2f)));
        source = &h.engine.CreateObject("Speaker").AddComponent<audio::AudioSource>();
    }
    /// Advances the engine clock by `seconds` in 0.1 s frames.
    void Wait(double seconds) { h.Step(int(std::lround(seconds / 0.1)), 0.1f); }

    test::Harness h;
    audio::AudioSystem& system;
    const audio::AudioClip* shortClip = nullptr;
    const audio::AudioClip* longClip = nullptr;
    audio::AudioSource* source = nullptr;
};

TEST_F(SilentAudio, TheDeviceIsSilentAndStartUpNeverFails) {
    EXPECT_TRUE(system.IsSilent());
    test::Harness other; // a second system, with clips made in the background, also starts silently
    auto& full = other.engine.AddSystem<audio::AudioSystem>(audio::AudioOptions{.silent = true});
    const std::vector<audio::ClipRecipe> recipes = {
        {"quick", 1000, 1, 0.5,
         [] { return std::make_unique<audio::AudioClip>("quick", 1000, 1, std::vector<float>(500, 0.2f)); }},
        {"slow", 1000, 1, 1.0,
         [] { return std::make_unique<audio::AudioClip>("slow", 1000, 1, std::vector<float>(1000, 0.2f)); },
         true}};
    full.AddClips(recipes);
    EXPECT_TRUE(full.IsSilent());
    EXPECT_NE(full.Clip("quick"), nullptr);
    EXPECT_NE(audio::FindClip(other.engine, "slow"), nullptr);
}

TEST_F(SilentAudio, OneShotsOverlapAndEndAfterTheirLength) {
    h.Step();
    source->PlayOneShot(shortClip);
    Wait(0.2);
    source->PlayOneShot(shortClip, 0.5f);
    EXPECT_EQ(source->PlayingOneShots(), 2);
    EXPECT_EQ(system.PlayingCount(), 2);
    EXPECT_FALSE(source->IsPlaying()); // one-shots are not the main sound
    Wait(0.4);                         // the first ended at 0.5 s
    EXPECT_EQ(source->PlayingOneShots(), 1);
    Wait(0.4);
    EXPECT_EQ(source->PlayingOneShots(), 0);

    ASSERT_EQ(system.History().size(), 2u);
    EXPECT_EQ(system.History()[0].clip, "short");
    EXPECT_FLOAT_EQ(system.History()[1].volume, 0.5f);
    EXPECT_FALSE(system.History()[1].loop);
}

TEST_F(SilentAudio, PitchChangesTheLengthOfLaterSounds) {
    h.Step();
    source->SetPitch(2.0f);
    source->PlayOneShot(longClip); // 1 s at double speed
    Wait(0.4);
    EXPECT_EQ(source->PlayingOneShots(), 1);
    Wait(0.2);
    EXPECT_EQ(source->PlayingOneShots(), 0);
    EXPECT_FLOAT_EQ(system.History().back().pitch, 2.0f);
    source->SetPitch(100.0f);
    EXPECT_FLOAT_EQ(source->Pitch(), 4.0f);
}

TEST_F(SilentAudio, ALoopPlaysUntilStoppedAndPlayRestartsIt) {
    h.Step();
    source->SetClip(shortClip);
    source->SetLoop(true);
    source->SetVolume(0.3f);
    source->Play();
    Wait(3.0);
    EXPECT_TRUE(source->IsPlaying());
    source->SetClip(longClip);
    source->Play(); // replaces the main sound
    EXPECT_EQ(system.PlayingCount(), 1);
    EXPECT_EQ(system.History().back().clip, "long");
    EXPECT_FLOAT_EQ(system.History().back().volume, 0.3f);
    EXPECT_TRUE(system.History().back().loop);

    source->PlayOneShot(shortClip);
    source->Stop(); // the main sound and the one-shots
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(system.PlayingCount(), 0);
}

TEST_F(SilentAudio, DisablingOrDestroyingTheSourceStopsItsSounds) {
    h.Step();
    source->SetClip(longClip);
    source->SetLoop(true);
    source->Play();
    source->Object().SetActive(false);
    EXPECT_EQ(system.PlayingCount(), 0);
    source->Object().SetActive(true);
    source->Play();
    source->PlayOneShot(shortClip);
    h.engine.Destroy(source->Object());
    h.Step();
    EXPECT_EQ(system.PlayingCount(), 0);
}

TEST_F(SilentAudio, AFinishedSoundsIdNeverStopsANewerSound) {
    h.Step();
    const audio::VoiceId old = system.Play(*shortClip, 1.0f, 1.0f, false);
    Wait(0.6);
    EXPECT_FALSE(system.IsPlaying(old));
    const audio::VoiceId fresh = system.Play(*longClip, 1.0f, 1.0f, true); // may reuse the voice
    system.Stop(old);
    EXPECT_TRUE(system.IsPlaying(fresh));
}

TEST_F(SilentAudio, ManyOneShotsTakeTheOldestVoiceButNeverALoop) {
    h.Step();
    source->SetClip(longClip);
    source->SetLoop(true);
    source->Play();
    for (int i = 0; i < audio::AudioSystem::kVoices + 8; ++i)
        source->PlayOneShot(shortClip);
    EXPECT_EQ(system.PlayingCount(), audio::AudioSystem::kVoices);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SilentAudio, ASourceWithoutAClipOrASystemDoesNothing) {
    h.Step();
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_EQ(system.PlayingCount(), 0);

    test::Harness bare; // no audio system at all
    auto& lonely = bare.engine.CreateObject("Speaker").AddComponent<audio::AudioSource>();
    lonely.SetClip(shortClip);
    lonely.Play();
    lonely.PlayOneShot(shortClip);
    EXPECT_FALSE(lonely.IsPlaying());
    EXPECT_EQ(lonely.PlayingOneShots(), 0);
}

} // namespace
