// The synthesised clips: all present, audible without clipping, one-shots that start and end in
// silence, loops of at least 20 s whose end runs into their start without a click, and the same
// samples on every run.
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace audio = engine::audio;

class SynthesisedClips : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = new audio::ClipLibrary();
        audio::AddSynthesisedClips(*library);
    }
    static void TearDownTestSuite() {
        delete library;
        library = nullptr;
    }
    static const audio::AudioClip& Get(const char* name) {
        const audio::AudioClip* c = library->Find(name);
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    static float At(const audio::AudioClip& c, size_t frame, int ch) {
        return c.Samples()[frame * size_t(c.Channels()) + size_t(ch)];
    }
    static audio::ClipLibrary* library;
};
audio::ClipLibrary* SynthesisedClips::library = nullptr;

struct ClipSpec {
    const char* name;
    bool loop;
    double minSeconds;
    double maxSeconds;
};
const ClipSpec kClips[] = {
    {audio::clips::kBump, false, 0.1, 1.0},       {audio::clips::kSplash, false, 0.5, 2.0},
    {audio::clips::kVictory, false, 1.0, 4.0},    {audio::clips::kUiClick, false, 0.02, 0.2},
    {audio::clips::kMenuMusic, true, 20.0, 60.0}, {audio::clips::kMatchAmbience, true, 20.0, 60.0},
};

TEST_F(SynthesisedClips, EveryClipIsThereAudibleAndUnclipped) {
    EXPECT_EQ(library->Size(), std::size(kClips));
    for (const ClipSpec& spec : kClips) {
        SCOPED_TRACE(spec.name);
        const audio::AudioClip& c = Get(spec.name);
        EXPECT_EQ(c.SampleRate(), audio::kSynthRate);
        EXPECT_GE(c.Length(), spec.minSeconds);
        EXPECT_LE(c.Length(), spec.maxSeconds);
        EXPECT_GT(c.Peak(), 0.3f);
        EXPECT_LE(c.Peak(), 1.0f);
        // Not just a burst at the start: a third of the way in there is still sound.
        float rms = 0.0f;
        const size_t from = c.Frames() / 3, n = std::min<size_t>(2000, c.Frames() - from);
        for (size_t i = 0; i < n; ++i)
            rms += At(c, from + i, 0) * At(c, from + i, 0);
        EXPECT_GT(std::sqrt(rms / float(n)), 1e-3f);
    }
}

TEST_F(SynthesisedClips, OneShotsStartAndEndInSilence) {
    for (const ClipSpec& spec : kClips) {
        if (spec.loop)
            continue;
        SCOPED_TRACE(spec.name);
        const audio::AudioClip& c = Get(spec.name);
        for (int ch = 0; ch < c.Channels(); ++ch) {
            EXPECT_LT(std::fabs(At(c, 0, ch)), 0.02f);
            EXPECT_LT(std::fabs(At(c, c.Frames() - 1, ch)), 0.01f);
        }
    }
}

// The seam carries no jump beyond the loop's ordinary sample steps (a cut note or a mismatched
// filter state would stand out; the mechanism itself is tested in synth_kit_test.cpp).
TEST_F(SynthesisedClips, LoopsRunFromTheirEndIntoTheirStartWithoutAClick) {
    for (const ClipSpec& spec : kClips) {
        if (!spec.loop)
            continue;
        SCOPED_TRACE(spec.name);
        const audio::AudioClip& c = Get(spec.name);
        for (int ch = 0; ch < c.Channels(); ++ch) {
            std::vector<float> steps;
            steps.reserve(c.Frames());
            for (size_t i = 1; i < c.Frames(); ++i)
                steps.push_back(std::fabs(At(c, i, ch) - At(c, i - 1, ch)));
            std::sort(steps.begin(), steps.end());
            const float typical = steps[steps.size() * 99 / 100];
            const float seam = std::fabs(At(c, 0, ch) - At(c, c.Frames() - 1, ch));
            EXPECT_LE(seam, typical) << "channel " << ch;
            // The slope carries on too: the second difference across the seam is ordinary.
            const float curve = std::fabs(At(c, 1, ch) - 2 * At(c, 0, ch) + At(c, c.Frames() - 1, ch));
            EXPECT_LE(curve, 2 * typical) << "channel " << ch;
        }
    }
}

TEST_F(SynthesisedClips, AreTheSameOnEveryRun) {
    const auto again = audio::SynthesiseMatchAmbience();
    EXPECT_EQ(again->Samples(), Get(audio::clips::kMatchAmbience).Samples());
    EXPECT_EQ(audio::SynthesiseBump()->Samples(), Get(audio::clips::kBump).Samples());
}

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
    audio::AudioClip c("odd", 100, 2, {0.5f, -0.5f, NAN, 1.0f, 0.25f});
    EXPECT_EQ(c.Frames(), 2u);
    EXPECT_DOUBLE_EQ(c.Length(), 0.02);
    EXPECT_EQ(c.Samples()[2], 0.0f);
    EXPECT_EQ(c.Peak(), 1.0f);
}

} // namespace
