// The null renderer: no window, no GL, but cameras are sized to its target every frame so
// world-to-screen answers as it would in a window of that size.
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

TEST(NullRenderer, SizesEveryCameraToItsTargetAndDrawsNothing) {
    test::Harness h;
    auto& renderer = h.engine.AddSystem<engine::render::RenderSystem>(nullptr, engine::Vec2(640.0f, 480.0f));
    engine::render::Camera* camera = nullptr;
    h.LoadScene("S", [&](engine::Engine& e, engine::Scene&) {
        camera = &e.CreateObject("Main Camera").AddComponent<engine::render::Camera>();
    });
    EXPECT_TRUE(renderer.IsNull());
    h.Step();
    EXPECT_EQ(camera->PixelSize(), engine::Vec2(640.0f, 480.0f));
    EXPECT_NEAR(camera->WorldToScreen(engine::Vec3(0.0f, 0.0f, 5.0f)).x, 320.0f, 1e-3f);
    EXPECT_EQ(renderer.Stats().drawCalls, 0);
}

} // namespace
