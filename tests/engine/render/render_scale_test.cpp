// The render scale governor: capped at 2 at any device ratio, the cap at once outside a match;
// while one is played, a step down after a second of long frames, a step up after smooth ones, and
// a longer wait before raising again when a raise brought the long frames back.
#include "engine/render/render_scale.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::render::RenderScaleGovernor;

/// Feeds `seconds` of frames of `ms` each.
void Frames(RenderScaleGovernor& g, double ms, double seconds) {
    for (double t = 0.0; t < seconds * 1000.0; t += ms)
        g.AddFrame(ms);
}

TEST(RenderScale, IsTheDeviceRatioCappedAtTwo) {
    const struct {
        float device, scale;
    } cases[] = {{3.0f, 2.0f}, {2.0f, 2.0f}, {1.5f, 1.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {NAN, 1.0f}};
    for (const auto& c : cases) {
        RenderScaleGovernor g;
        g.SetDeviceRatio(c.device);
        EXPECT_FLOAT_EQ(g.Scale(), c.scale) << "device ratio " << c.device;
    }
}

TEST(RenderScale, LongFramesLowerItOnlyInAMatchAndTheMenusGetTheCapBack) {
    RenderScaleGovernor g;
    g.SetDeviceRatio(3.0f);
    Frames(g, 40.0, 3.0);
    EXPECT_FLOAT_EQ(g.Scale(), 2.0f) << "menus stay sharp";
    g.SetPlaying(true);
    Frames(g, 40.0, 1.05);
    EXPECT_FLOAT_EQ(g.Scale(), 1.75f);
    Frames(g, 40.0, 10.0);
    EXPECT_FLOAT_EQ(g.Scale(), 1.0f) << "never below one pixel per CSS pixel";
    g.SetPlaying(false);
    EXPECT_FLOAT_EQ(g.Scale(), 2.0f);
}

TEST(RenderScale, SmoothFramesRaiseItAgainAndARaiseThatHurtWaitsLongerNextTime) {
    RenderScaleGovernor g;
    g.SetDeviceRatio(2.0f);
    g.SetPlaying(true);
    Frames(g, 30.0, 2.1);
    EXPECT_FLOAT_EQ(g.Scale(), 1.5f);
    Frames(g, 16.7, 4.2);
    EXPECT_FLOAT_EQ(g.Scale(), 1.75f) << "four smooth seconds earn a step up";
    Frames(g, 30.0, 1.05);
    EXPECT_FLOAT_EQ(g.Scale(), 1.5f) << "the raise brought long frames back";
    Frames(g, 16.7, 4.2);
    EXPECT_FLOAT_EQ(g.Scale(), 1.5f) << "the next raise waits longer";
    Frames(g, 16.7, 5.0);
    EXPECT_FLOAT_EQ(g.Scale(), 1.75f);
    // Frames between smooth and long, and stalls (a hidden tab), change nothing.
    Frames(g, 20.0, 10.0);
    g.AddFrame(5000.0);
    EXPECT_FLOAT_EQ(g.Scale(), 1.75f);
}

} // namespace
