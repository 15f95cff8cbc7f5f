// The loop-making parts of the synthesiser: a note that runs past the end of a looping track
// carries on at its start, and filtered noise made for a loop is continuous across the seam.
#include "engine/audio/synth_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

namespace synth = engine::audio::synth;

TEST(LoopingTrack, ANoteRunningPastTheEndCarriesOnAtTheStart) {
    constexpr int kRate = 8000;
    synth::Track loop(kRate, 1, 1.0, true);
    synth::Track once(kRate, 1, 1.0, false);
    auto tone = [] {
        return [phase = 0.0f](float) mutable {
            phase += 200.0f / kRate;
            return synth::Sin01(phase);
        };
    };
    loop.Add(0.9, 0.3, 0.0f, tone());
    once.Add(0.9, 0.3, 0.0f, tone());
    // The last 0.1 s is the same; the next 0.2 s wrapped to the start of the loop only.
    EXPECT_EQ(loop.data[7999], once.data[7999]);
    float wrapped = 0.0f, cut = 0.0f;
    for (size_t i = 0; i < 1600; ++i) {
        wrapped = std::max(wrapped, std::fabs(loop.data[i]));
        cut = std::max(cut, std::fabs(once.data[i]));
    }
    EXPECT_GT(wrapped, 0.9f);
    EXPECT_EQ(cut, 0.0f);
    // Across the seam the tone moves by one ordinary step of a 200 Hz sine.
    const float maxStep = synth::kTwoPi * 200.0f / kRate;
    EXPECT_LE(std::fabs(loop.data[0] - loop.data[7999]), maxStep * 1.01f);
    EXPECT_EQ(loop.data[1600], 0.0f);
}

TEST(NoiseLoop, IsContinuousAcrossTheSeam) {
    constexpr int kRate = 22050;
    const size_t frames = kRate * 2;
    // A slow low pass keeps the signal smooth, so a filter state that does not match at the
    // seam would stand out as a jump far above the ordinary steps.
    const auto noise = synth::NoiseLoop(
        frames, kRate, 42u, 0, 0.8f, [](float t) { return 150.0f + 50.0f * synth::Sin01(t / 2.0f); },
        [](float) { return 1.0f; });
    std::vector<float> steps;
    for (size_t i = 1; i < frames; ++i)
        steps.push_back(std::fabs(noise[i] - noise[i - 1]));
    std::sort(steps.begin(), steps.end());
    const float largest = steps.back();
    float level = 0.0f;
    for (float s : noise)
        level = std::max(level, std::fabs(s));
    ASSERT_GT(level, 5.0f * largest); // smooth at this cutoff: a mismatch would jump by about `level`
    EXPECT_LE(std::fabs(noise.front() - noise.back()), largest);
}

TEST(Envelope, RisesOverTheAttackThenHalvesPerHalfLife) {
    constexpr int kRate = 1000;
    synth::Envelope env(0.01f, 0.1f, kRate); // 10 samples of attack
    float v = 0.0f;
    for (int i = 0; i < 10; ++i)
        v = env.Next();
    EXPECT_FLOAT_EQ(v, 1.0f);
    for (int i = 0; i < 69; ++i) // ln 2 x 0.1 s = 69 samples
        v = env.Next();
    EXPECT_NEAR(v, 0.5f, 0.01f);
}

} // namespace
