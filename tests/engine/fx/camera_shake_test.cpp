// Camera shake: the offset grows with magnitude, changes faster with roughness, fades in and out,
// leaves the camera exactly where it was, and keeps moves made by other code.
#include "engine/fx/camera_shake.h"
#include "engine/render/camera.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace fx = engine::fx;
using engine::Vec3;

// Measures camera shakes by stepping the engine and reading the shaker's position offset, then
// checks the camera's own local pose. The fixture hangs the camera under a rig with a non-zero
// local position and tilt, so putting it back means restoring a real pose and not just zeros. One
// frame runs before a test starts its shake. Tests that compare two shakes build a second harness
// and prepare it with the same single step.
class ShakeTest : public ::testing::Test {
protected:
    ShakeTest() : rig(h.engine.CreateObject("Rig")), camera(h.engine.CreateObject("Camera", &rig)) {
        camera.SetLocalPosition({0.0f, 2.0f, -5.0f});
        camera.SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
        shaker = &camera.AddComponent<fx::CameraShaker>();
        h.Step();
    }
    /// Largest offset length over `frames` frames, and the mean change per frame.
    std::pair<float, float> Measure(int frames) {
        float largest = 0.0f, change = 0.0f;
        // Starts from the offset already present, so the loop makes exactly `frames` differences
        // and the division gives a true mean.
        Vec3 last = shaker->PositionOffset();
        for (int i = 0; i < frames; ++i) {
            h.Step();
            const Vec3 p = shaker->PositionOffset();
            largest = std::max(largest, glm::length(p));
            change += glm::length(p - last);
            last = p;
        }
        return {largest, change / float(frames)};
    }

    test::Harness h;
    // The references are initialised in declaration order, and the camera takes the rig as its
    // parent, so h, rig and camera must stay in this order.
    engine::SceneObject& rig;
    engine::SceneObject& camera;
    fx::CameraShaker* shaker = nullptr;
};

TEST_F(ShakeTest, AShakeFadesInAndOutAndLeavesTheCameraExactlyWhereItWas) {
    const Vec3 home = camera.LocalPosition();
    const engine::Quat homeRotation = camera.LocalRotation();
    shaker->ShakeOnce(4.0f, 4.0f, 0.1f, 0.3f);
    h.Step(); // 0.02 s into a 0.1 s fade-in: at most a fifth of the full offset
    // The bound is about 0.208: a fifth of magnitude 4, times 0.15, times sqrt(3), the length of a
    // vector whose three components are all 1.
    EXPECT_LE(glm::length(shaker->PositionOffset()), 0.2f * 4.0f * 0.15f * std::sqrt(3.0f) + 1e-4f);
    const auto [largest, change] = Measure(10);
    EXPECT_GT(largest, 0.05f);
    EXPECT_GT(glm::length(camera.LocalPosition() - home), 0.0f);
    // Eleven frames have run since the shake began, 0.22 s; thirty more reach 0.82 s, well beyond
    // the 0.1 s and 0.3 s fades together.
    h.Step(30); // past the fade-out
    EXPECT_EQ(shaker->ActiveShakes(), 0);
    EXPECT_EQ(camera.LocalPosition(), home);
    // The dot product of two equal unit quaternions is 1. Rotation gets a small tolerance, whereas
    // the position above must match exactly.
    EXPECT_NEAR(glm::dot(camera.LocalRotation(), homeRotation), 1.0f, 1e-6f);
}

TEST_F(ShakeTest, MagnitudeScalesTheOffsetAndRoughnessItsSpeed) {
    shaker->StartShake(2.0f, 4.0f, 0.0f);
    const auto weak = Measure(50);
    // A fresh engine, so this shake begins at the same moment of its own run as the weak one. The
    // narrow tolerance on the ratio depends on both following the same noise.
    test::Harness other;
    auto& cam2 = other.engine.CreateObject("Camera");
    auto& shaker2 = cam2.AddComponent<fx::CameraShaker>();
    other.Step();
    shaker2.StartShake(4.0f, 4.0f, 0.0f);
    float largest = 0.0f;
    for (int i = 0; i < 50; ++i) {
        other.Step();
        largest = std::max(largest, glm::length(shaker2.PositionOffset()));
    }
    EXPECT_NEAR(largest / weak.first, 2.0f, 1e-3f); // the same noise, twice as far

    test::Harness rough;
    auto& cam3 = rough.engine.CreateObject("Camera");
    auto& shaker3 = cam3.AddComponent<fx::CameraShaker>();
    rough.Step();
    // Same magnitude as the weak shake but four times the roughness, so a larger change per frame
    // comes from speed and not from size.
    shaker3.StartShake(2.0f, 16.0f, 0.0f);
    float change = 0.0f;
    engine::Vec3 last = shaker3.PositionOffset();
    for (int i = 0; i < 50; ++i) {
        rough.Step();
        change += glm::length(shaker3.PositionOffset() - last);
        last = shaker3.PositionOffset();
    }
    EXPECT_GT(change / 50.0f, 2.0f * weak.second); // rougher: a faster-changing offset
}

TEST_F(ShakeTest, MovesByOtherCodeDuringAShakeAreKept) {
    const uint32_t shake = shaker->StartShake(4.0f, 4.0f, 0.0f);
    h.Step(5);
    camera.SetLocalPosition({1.0f, 1.0f, 1.0f}); // a cut to a new framing mid-shake
    h.Step(5);
    // The 0.1 s fade-out takes five frames, so the ten below run past it. The camera must then
    // rest at the new framing, not at the pose it had when the shake began.
    shaker->StopShake(shake, 0.1f);
    h.Step(10);
    EXPECT_EQ(shaker->ActiveShakes(), 0);
    EXPECT_EQ(camera.LocalPosition(), Vec3(1.0f, 1.0f, 1.0f));
}

TEST_F(ShakeTest, DisablingTheShakerPutsTheCameraBack) {
    const Vec3 home = camera.LocalPosition();
    shaker->StartShake(4.0f, 4.0f, 0.0f);
    h.Step(5);
    shaker->SetEnabled(false);
    // No frame is stepped after disabling, so the offset has to be removed within SetEnabled
    // itself.
    EXPECT_EQ(camera.LocalPosition(), home);
}

TEST(ShakeCamera, ShakesTheMainCameraAndGivesItAShakerWhenItHasNone) {
    test::Harness h;
    fx::ShakeCamera(h.engine, 4, 4, 0.1f, 0.3f); // no camera: nothing to do
    auto& cam = h.engine.CreateObject("Main Camera");
    cam.AddComponent<engine::render::Camera>();
    h.Step();
    fx::ShakeCamera(h.engine, 4, 4, 0.1f, 0.3f);
    auto* shaker = cam.GetComponent<fx::CameraShaker>();
    ASSERT_NE(shaker, nullptr);
    EXPECT_EQ(shaker->ActiveShakes(), 1);
    EXPECT_EQ(fx::CameraShaker::Find(h.engine), shaker);
    // A second call reuses the shaker added by the first, so its count rises to 2.
    fx::ShakeCamera(h.engine, 4, 4, 0.1f, 0.3f);
    EXPECT_EQ(shaker->ActiveShakes(), 2);
}

TEST(SmoothNoise, StaysInRangeAndMovesSmoothly) {
    float last = fx::SmoothNoise(0.0f);
    for (int i = 1; i < 10000; ++i) {
        // The inputs run from -29.99 to 69.99 in steps of 0.01, covering both sides of zero.
        const float v = fx::SmoothNoise(float(i) * 0.01f - 30.0f);
        EXPECT_LE(std::fabs(v), 1.0f);
        // The first sample is skipped because last still holds the noise at 0, which is no
        // neighbour of the noise at -29.99.
        if (i > 1) {
            EXPECT_LT(std::fabs(v - last), 0.1f);
        }
        last = v;
    }
}

} // namespace
