// The game's synthesised clips: all present, audible without clipping, one-shots that start and end
// in silence, loops of at least 20 s whose end runs into their start without a click, the same
// samples on every run, and the long ones announced at once and filled by a worker.
#include "content/sounds.h"
#include "engine/audio/clip_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace audio = engine::audio;
namespace sounds = content::sounds;

class SynthesisedClips : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = new audio::ClipLibrary();
        audio::AddClips(*library, sounds::Recipes(), false);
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

struct ExpectedClip {
    const char* name;
    bool loop;
    double minSeconds;
    double maxSeconds;
};
const ExpectedClip kClips[] = {
    {sounds::kBump, false, 0.1, 1.0},       {sounds::kSplash, false, 0.5, 2.0},
    {sounds::kVictory, false, 1.0, 4.0},    {sounds::kUiClick, false, 0.02, 0.2},
    {sounds::kMenuMusic, true, 20.0, 60.0}, {sounds::kMatchAmbience, true, 20.0, 60.0},
};

TEST_F(SynthesisedClips, EveryClipIsThereAudibleAndUnclipped) {
    EXPECT_EQ(library->Size(), std::size(kClips));
    for (const ExpectedClip& expected : kClips) {
        SCOPED_TRACE(expected.name);
        const audio::AudioClip& c = Get(expected.name);
        EXPECT_EQ(c.SampleRate(), sounds::kSynthRate);
        EXPECT_GE(c.Length(), expected.minSeconds);
        EXPECT_LE(c.Length(), expected.maxSeconds);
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
    for (const ExpectedClip& expected : kClips) {
        if (expected.loop)
            continue;
        SCOPED_TRACE(expected.name);
        const audio::AudioClip& c = Get(expected.name);
        for (int ch = 0; ch < c.Channels(); ++ch) {
            EXPECT_LT(std::fabs(At(c, 0, ch)), 0.02f);
            EXPECT_LT(std::fabs(At(c, c.Frames() - 1, ch)), 0.01f);
        }
    }
}

// The seam carries no jump beyond the loop's ordinary sample steps (a cut note or a mismatched
// filter state would stand out; the mechanism itself is tested in synth_kit_test.cpp).
TEST_F(SynthesisedClips, LoopsRunFromTheirEndIntoTheirStartWithoutAClick) {
    for (const ExpectedClip& expected : kClips) {
        if (!expected.loop)
            continue;
        SCOPED_TRACE(expected.name);
        const audio::AudioClip& c = Get(expected.name);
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
    const auto again = sounds::SynthesiseMatchAmbience();
    EXPECT_EQ(again->Samples(), Get(sounds::kMatchAmbience).Samples());
    EXPECT_EQ(sounds::SynthesiseBump()->Samples(), Get(sounds::kBump).Samples());
}

TEST(BackgroundSynthesis, AnnouncesEveryClipAtOnceAndFillsTheSameSamples) {
    audio::ClipLibrary library;
    auto worker = audio::AddClips(library, sounds::Recipes(), true);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(library.Size(), 6u);
    const audio::AudioClip* music = library.Find(sounds::kMenuMusic);
    ASSERT_NE(music, nullptr);
    EXPECT_DOUBLE_EQ(music->Length(), sounds::kMenuMusicSeconds); // known before it is ready
    EXPECT_TRUE(library.Find(sounds::kBump)->Ready());
    worker->Wait();
    for (const std::string& name : library.Names())
        EXPECT_TRUE(library.Find(name)->Ready()) << name;
    EXPECT_EQ(music->Samples(), sounds::SynthesiseMenuMusic()->Samples());
    EXPECT_EQ(library.Find(sounds::kVictory)->Samples(), sounds::SynthesiseVictory()->Samples());
}

} // namespace
