// Light keeper: the first keeper's light survives scene loads at the device intensity; a keeper
// met later removes its own object and light.
#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "game/app/light_keeper.h"
#include "game/base/config.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::render::DirectionalLight;
using game::LightKeeper;

// Builds a sun whose light starts at 0.25, a value unlike the device intensity, so a keeper that
// left its light alone would fail the intensity check. The light is added before the keeper, so it
// is already on the object when the keeper arrives.
void BuildKeeper(engine::Engine& e) {
    engine::SceneObject& sun = e.CreateObject("Sun");
    sun.AddComponent<DirectionalLight>().SetIntensity(0.25f);
    sun.AddComponent<LightKeeper>();
}

TEST(LightKeeper, OneKeeperAndOneLightSurviveAtTheDeviceIntensity) {
    test::Harness h;
    h.LoadScene("First", [](engine::Engine& e, engine::Scene&) { BuildKeeper(e); });
    LightKeeper* first = LightKeeper::Instance.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->light.Get(), nullptr);
    EXPECT_FLOAT_EQ(first->light->Intensity(), game::Config::LIGHT_DEVICE);

    h.engine.Scenes().Register("Second", [](engine::Engine& e, engine::Scene&) { BuildKeeper(e); });
    h.engine.Scenes().Load("Second");
    h.Step(2);
    EXPECT_EQ(LightKeeper::Instance.Get(), first);
    EXPECT_EQ(h.engine.FindObjectsOfType<LightKeeper>().size(), 1u);
    // Counting lights as well as keepers shows that the second sun's light went too, not just its
    // keeper component.
    EXPECT_EQ(h.engine.FindObjectsOfType<DirectionalLight>().size(), 1u);
    EXPECT_FLOAT_EQ(first->light->Intensity(), 1.0f);
}

} // namespace
