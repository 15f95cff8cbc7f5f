// Haptics: every kind is recorded and reaches the backend as its own pattern, later steps at their
// delays; without a system a pulse is a no-op.
#include "engine/fx/haptics.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

namespace fx = engine::fx;

class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() {
        auto backend = std::make_unique<fx::RecordingHapticBackend>();
        recorder = backend.get();
        haptics = &h.engine.AddSystem<fx::Haptics>(std::move(backend));
        h.Step();
    }
    test::Harness h;
    fx::RecordingHapticBackend* recorder = nullptr;
    fx::Haptics* haptics = nullptr;
};

TEST_F(HapticsTest, EachKindPlaysItsPatternWithLaterStepsAtTheirDelays) {
    const fx::HapticKind kinds[] = {fx::HapticKind::LightImpact, fx::HapticKind::MediumImpact,
                                    fx::HapticKind::Success, fx::HapticKind::Failure};
    for (fx::HapticKind kind : kinds) {
        SCOPED_TRACE(fx::HapticName(kind));
        recorder->entries.clear();
        const double start = h.engine.GetTime().UnscaledNow();
        fx::Vibrate(h.engine, kind);
        ASSERT_EQ(recorder->entries.size(), 1u); // the first step at once
        h.Step(25, 0.02f);                       // half a second: every pattern is over
        const auto pattern = fx::HapticPattern(kind);
        ASSERT_EQ(recorder->entries.size(), pattern.size());
        for (size_t i = 0; i < pattern.size(); ++i) {
            EXPECT_NEAR(recorder->entries[i].time - start, pattern[i].delay, 0.021);
            EXPECT_FLOAT_EQ(recorder->entries[i].high, pattern[i].high);
            EXPECT_GT(recorder->entries[i].duration, 0.0f);
        }
    }
    EXPECT_EQ(haptics->Pulses().size(), 4u);
    EXPECT_EQ(haptics->Count(fx::HapticKind::Success), 1);
}

TEST(HapticPatterns, FeelDifferentFromEachOther) {
    auto strength = [](fx::HapticKind k) {
        float total = 0.0f;
        for (const fx::RumbleStep& s : fx::HapticPattern(k))
            total += (s.low + s.high) * s.duration;
        return total;
    };
    // Light is the softest tap, medium a firmer one, failure the strongest; success has two taps.
    EXPECT_LT(strength(fx::HapticKind::LightImpact), strength(fx::HapticKind::MediumImpact));
    EXPECT_LT(strength(fx::HapticKind::MediumImpact), strength(fx::HapticKind::Failure));
    EXPECT_EQ(fx::HapticPattern(fx::HapticKind::Success).size(), 2u);
    std::set<size_t> sizes;
    for (auto k : {fx::HapticKind::LightImpact, fx::HapticKind::Success, fx::HapticKind::Failure})
        sizes.insert(fx::HapticPattern(k).size());
    EXPECT_EQ(sizes.size(), 3u);
}

TEST(HapticsRecordOnly, RecordsWithoutABackendAndVibrateNeedsNoSystem) {
    test::Harness h;
    fx::Vibrate(h.engine, fx::HapticKind::Failure); // no system: nothing happens
    auto& haptics = h.engine.AddSystem<fx::Haptics>();
    haptics.MediumImpact();
    haptics.LightImpact();
    EXPECT_EQ(haptics.Pulses(),
              (std::deque<fx::HapticKind>{fx::HapticKind::MediumImpact, fx::HapticKind::LightImpact}));
    EXPECT_FALSE(haptics.HasDevice());
    for (int i = 0; i < 300; ++i)
        haptics.LightImpact();
    EXPECT_EQ(haptics.Pulses().size(), fx::Haptics::kHistory);
}

} // namespace
