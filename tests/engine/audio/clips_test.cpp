// Clips and the clip library: whole frames only, broken samples replaced, unique names; clips made
// from recipes, the slow ones announced at once and filled by a worker.
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/clip_synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace audio = engine::audio;

// A refused clip leaves the library untouched: the pointer from the first Add is still the one
// found, with its 10 frames rather than the newcomer's 5.
TEST(ClipLibrary, RefusesASecondClipWithATakenName) {
    audio::ClipLibrary lib;
    const audio::AudioClip* first =
        lib.Add(std::make_unique<audio::AudioClip>("x", 8000, 1, std::vector<float>(10, 0.1f)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(lib.Add(std::make_unique<audio::AudioClip>("x", 8000, 1, std::vector<float>(5))), nullptr);
    EXPECT_EQ(lib.Find("x"), first);
    EXPECT_EQ(lib.Find("x")->Frames(), 10u);
    EXPECT_EQ(lib.Find("y"), nullptr);
}

TEST(AudioClipData, KeepsWholeFramesAndReplacesBrokenSamples) {
    // Five values on two channels make two whole frames, so the trailing 0.25 is dropped and the
    // length is 2 / 100 = 0.02 s. The NAN at index 2 becomes 0, which leaves 1.0 as the peak.
    audio::AudioClip c("odd", 100, 2, {0.5f, -0.5f, NAN, 1.0f, 0.25f});
    EXPECT_EQ(c.Frames(), 2u);
    EXPECT_DOUBLE_EQ(c.Length(), 0.02);
    EXPECT_EQ(c.Samples()[2], 0.0f);
    EXPECT_EQ(c.Peak(), 1.0f);
}

// Every sample differs from its neighbours, so a shifted or partly filled clip would fail a
// comparison. At 1000 Hz, 2000 frames last the 2.0 s that the slow recipe announces.
std::unique_ptr<audio::AudioClip> Ramp(const char* name, size_t frames) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = float(i) / float(frames);
    return std::make_unique<audio::AudioClip>(name, 1000, 1, std::move(samples));
}

TEST(ClipRecipes, SlowOnesAreAnnouncedAtTheirLengthAndFilledWithTheSameSamples) {
    const std::vector<audio::ClipRecipe> recipes = {
        {"quick", 1000, 1, 0.1, [] { return Ramp("quick", 100); }, false},
        {"slow", 1000, 1, 2.0, [] { return Ramp("slow", 2000); }, true},
    };
    for (bool background : {false, true}) {
        SCOPED_TRACE(background);
        audio::ClipLibrary library;
        auto worker = audio::AddClips(library, recipes, background);
        // Without a background worker there is nothing to wait for: AddClips returns null and even
        // the slow clip is ready by then.
        EXPECT_EQ(worker != nullptr, background);
        ASSERT_EQ(library.Size(), 2u);
        EXPECT_TRUE(library.Find("quick")->Ready());
        const audio::AudioClip* slow = library.Find("slow");
        EXPECT_DOUBLE_EQ(slow->Length(), 2.0); // known before it is ready
        // The samples may only be compared once the worker has finished filling them.
        if (worker)
            worker->Wait();
        ASSERT_TRUE(slow->Ready());
        EXPECT_EQ(slow->Samples(), Ramp("slow", 2000)->Samples());
    }
}

TEST(ClipRecipes, TheAudioSystemMakesThemAndSkipsATakenName) {
    audio::AudioSystem system(audio::AudioOptions{.silent = true});
    const std::vector<audio::ClipRecipe> recipes = {
        {"slow", 1000, 1, 1.0, [] { return Ramp("slow", 1000); }, true}};
    system.AddClips(recipes);
    // The repeated name adds no second clip, and the wait below must still end with the first one
    // ready.
    system.AddClips(recipes);
    system.WaitForClips();
    EXPECT_EQ(system.Clips().Size(), 1u);
    ASSERT_NE(system.Clip("slow"), nullptr);
    EXPECT_TRUE(system.Clip("slow")->Ready());
}

} // namespace
