// Camera math: world-to-screen against hand-worked cases, screen-to-ray round trips, and which
// camera is the main one.
#include "engine/render/camera.h"

#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::render::Camera;

struct CameraFixture : ::testing::Test {
    test::Harness h;
    engine::SceneObject* object = nullptr;
    Camera* camera = nullptr;
    void SetUp() override {
        h.LoadScene("Cam", [this](engine::Engine& e, engine::Scene&) {
            object = &e.CreateObject("Main Camera");
            camera = &object->AddComponent<Camera>();
        });
        camera->SetPixelSize(Vec2(1280.0f, 720.0f));
        camera->SetFieldOfView(60.0f);
    }
};

TEST_F(CameraFixture, PointsOnTheViewAxisLandInTheScreenCentreWithTheirDistance) {
    object->SetPosition(Vec3(1.0f, 2.0f, 3.0f));
    Vec3 s = camera->WorldToScreen(Vec3(1.0f, 2.0f, 13.0f));
    EXPECT_NEAR(s.x, 640.0f, 1e-3f);
    EXPECT_NEAR(s.y, 360.0f, 1e-3f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
}

TEST_F(CameraFixture, RightIsRightAndUpIsUpOnScreenAndBehindIsNegative) {
    // Looking along +Z with +Y up, +X is to the right of the screen; screen y grows downwards.
    const float half = std::tan(glm::radians(30.0f)); // half the vertical view at distance 1
    Vec3 up = camera->WorldToScreen(Vec3(0.0f, half * 10.0f * 0.5f, 10.0f));
    EXPECT_NEAR(up.y, 360.0f - 180.0f, 0.01f); // half way to the top edge
    Vec3 right = camera->WorldToScreen(Vec3(half * 10.0f * (1280.0f / 720.0f), 0.0f, 10.0f));
    EXPECT_NEAR(right.x, 1280.0f, 0.05f); // exactly on the right edge
    EXPECT_LT(camera->WorldToScreen(Vec3(0.0f, 0.0f, -5.0f)).z, 0.0f);
}

TEST_F(CameraFixture, TurnedCameraSeesWhatItFaces) {
    // Yawed 90 degrees the camera looks along +X; a point there is centred, +Z is on its left.
    object->SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    Vec3 ahead = camera->WorldToScreen(Vec3(8.0f, 0.0f, 0.0f));
    EXPECT_NEAR(ahead.x, 640.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 8.0f, 1e-4f);
    EXPECT_LT(camera->WorldToScreen(Vec3(8.0f, 0.0f, 2.0f)).x, 640.0f);
    // Pitched down 30 degrees, the ground ahead rises towards the screen centre.
    object->SetEulerAngles(Vec3(30.0f, 0.0f, 0.0f));
    object->SetPosition(Vec3(0.0f, 5.0f, 0.0f));
    Vec3 ground = camera->WorldToScreen(Vec3(0.0f, 0.0f, 5.0f / std::tan(glm::radians(30.0f))));
    EXPECT_NEAR(ground.y, 360.0f, 0.05f);
}

TEST_F(CameraFixture, ScreenToRayPassesThroughThePointThatMapsToThePixel) {
    object->SetPosition(Vec3(-3.0f, 6.0f, -9.0f));
    object->SetEulerAngles(Vec3(28.0f, 15.0f, 0.0f));
    const Vec2 pixels[] = {{640, 360}, {0, 0}, {1279, 719}, {100, 600}, {1000, 50}};
    for (Vec2 p : pixels) {
        engine::render::Ray ray = camera->ScreenToRay(p);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(ray.origin, object->Position()), 0.0f, 1e-4f);
        Vec3 s = camera->WorldToScreen(ray.At(17.0f));
        EXPECT_NEAR(s.x, p.x, 0.05f) << p.x << "," << p.y;
        EXPECT_NEAR(s.y, p.y, 0.05f) << p.x << "," << p.y;
        EXPECT_GT(s.z, 0.0f);
    }
}

TEST_F(CameraFixture, MainCameraIsTheFirstEnabledOneMarkedMain) {
    EXPECT_EQ(Camera::Main(h.engine), camera);
    auto& other = h.engine.CreateObject("Other").AddComponent<Camera>();
    camera->SetMain(false);
    EXPECT_EQ(Camera::Main(h.engine), &other);
    other.SetEnabled(false);
    EXPECT_EQ(Camera::Main(h.engine), nullptr);
}

TEST_F(CameraFixture, ScaledParentsDoNotDistortTheView) {
    engine::SceneObject& rig = h.engine.CreateObject("Rig");
    rig.SetLocalScale(Vec3(3.0f));
    object->SetParent(&rig, false);
    Vec3 s = camera->WorldToScreen(Vec3(0.0f, 0.0f, 10.0f));
    EXPECT_NEAR(s.z, 10.0f, 1e-3f);
    EXPECT_NEAR(s.x, 640.0f, 1e-2f);
}

} // namespace
