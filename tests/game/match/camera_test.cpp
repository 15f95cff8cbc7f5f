// The follow camera: idle before the spawn, behind the player at a fixed height, the pitch brought
// back to the tilt, and the glide in front of a winner scaled with the winner's size.
#include "engine/render/camera.h"
#include "game/match/follow_target.h"
#include "support/harness.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

namespace {

struct Rig {
    test::Harness h;
    engine::Ref<game::FollowTarget> follow;
    engine::ObjectRef rig, player;
    Rig() {
        h.LoadScene("CameraWorld", [this](engine::Engine& e, engine::Scene&) {
            engine::SceneObject& r = e.CreateObject("CameraRig");
            r.SetPosition({5.0f, 9.0f, 5.0f});
            follow = &r.AddComponent<game::FollowTarget>();
            rig = &r;
            player = &e.CreateObject("Player");
        });
        h.Step(1);
    }
};

TEST(FollowCamera, StaysPutBeforeTheSpawnThenFollowsFromBehindAtAFixedHeight) {
    Rig r;
    r.player->SetPosition({2.0f, 7.0f, -4.0f});
    r.h.Step(3);
    EXPECT_EQ(r.rig->Position(), engine::Vec3(5.0f, 9.0f, 5.0f));
    r.rig->SendMessage("OnPlayerSpawn", r.player.Get());
    EXPECT_TRUE(r.follow->isEnabled);
    r.h.Step(1);
    const engine::Vec3 p = r.rig->Position();
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 3.5f);
    EXPECT_FLOAT_EQ(p.z, -4.0f - 1.8f);
    r.follow->SetActive(false);
    r.player->SetPosition({10.0f, 0.0f, 10.0f});
    r.h.Step(2);
    EXPECT_FLOAT_EQ(r.rig->Position().x, 2.0f);
}

TEST(FollowCamera, PitchAboveTheTiltIsTurnedBackAtFiftyDegreesPerSecond) {
    Rig r;
    r.rig->SendMessage("OnPlayerSpawn", r.player.Get());
    r.rig->SetEulerAngles({0.1f, 0.0f, 0.0f});
    r.h.Step(1);
    EXPECT_NEAR(r.rig->EulerAngles().x, 0.1f, 1e-3f); // within the tolerance: left alone
    r.rig->SetEulerAngles({10.0f, 0.0f, 0.0f});
    r.h.Step(5); // 0.1 s: 5 degrees
    EXPECT_NEAR(r.rig->EulerAngles().x, 5.0f, 0.05f);
    r.h.Step(6);
    EXPECT_NEAR(r.rig->EulerAngles().x, 0.0f, 0.05f);
}

TEST(FollowCamera, GlidesInFrontOfABigWinnerAndKeepsLookingAtIt) {
    Rig r;
    r.player->SetPosition({1.0f, 0.0f, 2.0f});
    r.player->SetLocalScale(engine::Vec3(1.6f));
    r.rig->SendMessage("OnPlayerSpawn", r.player.Get());
    r.h.Step(1);
    r.follow->MoveTowardVinner();
    r.follow->SetActive(false);
    r.h.Step(5); // still in the 0.2 s delay
    EXPECT_FLOAT_EQ(r.rig->Position().z, 2.0f - 1.8f);
    r.h.Step(70);
    const engine::Vec3 goal{1.0f, 2.4f, 2.0f + 6.4f};
    EXPECT_NEAR(glm::length(r.rig->Position() - goal), 0.0f, 1e-3f);
    const engine::Vec3 look =
        engine::Normalized(r.player->Position() + engine::Vec3(0.0f, 2.4f, 0.0f) - goal);
    EXPECT_GT(glm::dot(r.rig->Forward(), look), 0.999f);
    // The winner gone: the rig stops turning.
    const engine::Quat q = r.rig->Rotation();
    r.h.engine.Destroy(*r.player.Get());
    r.h.Step(5);
    EXPECT_EQ(r.rig->Rotation(), q);
}

} // namespace

// The island's width in view at any screen shape: a wide screen keeps the arena's placement; a
// taller one looks down more steeply, wider, from far enough back for the whole width, at the
// same ground point.
TEST(FollowCamera, FramingKeepsTheIslandsWidthInViewAtAnyAspect) {
    const game::IslandFraming base{{0.0f, 6.0f, -10.0f}, 28.0f, 50.0f};
    const float groundBelow = 3.5f, halfWidth = 10.8f;
    const auto groundPoint = [&](const game::IslandFraming& f) {
        const float p = glm::radians(f.pitch);
        const engine::Vec3 dir(0.0f, -std::sin(p), std::cos(p));
        return f.localPosition + dir * ((f.localPosition.y + groundBelow) / std::sin(p));
    };
    const game::IslandFraming wide = game::FrameIsland(base, groundBelow, 16.0f / 9.0f, halfWidth);
    EXPECT_EQ(wide.localPosition, base.localPosition);
    EXPECT_FLOAT_EQ(wide.pitch, base.pitch);
    EXPECT_FLOAT_EQ(wide.fieldOfView, base.fieldOfView);
    for (const float aspect : {1.0f, 0.75f, 390.0f / 844.0f, 360.0f / 640.0f, 0.3f}) {
        const game::IslandFraming f = game::FrameIsland(base, groundBelow, aspect, halfWidth);
        const engine::Vec3 look = groundPoint(f);
        EXPECT_NEAR(glm::distance(look, groundPoint(base)), 0.0f, 1e-3f) << "aspect " << aspect;
        const float distance = glm::distance(look, f.localPosition);
        const float seen = distance * std::tan(glm::radians(f.fieldOfView) * 0.5f) * aspect;
        EXPECT_GE(seen, halfWidth * 0.999f) << "aspect " << aspect;
        EXPECT_GE(f.pitch, base.pitch);
        EXPECT_LE(f.pitch, 80.0f);
    }
    const game::IslandFraming tall = game::FrameIsland(base, groundBelow, 390.0f / 844.0f, halfWidth);
    EXPECT_GT(tall.pitch, base.pitch + 15.0f) << "a phone held upright looks down more steeply";
}

// On a phone held upright the rig looks at the island's centre, wherever the player runs; on a
// wide screen it follows the player as before.
TEST(FollowCamera, AnUprightScreenKeepsTheIslandCentredAndAWideOneFollowsThePlayer) {
    test::Harness h;
    engine::Ref<game::FollowTarget> follow;
    engine::ObjectRef rig, cam, player;
    h.LoadScene("CameraIsland", [&](engine::Engine& e, engine::Scene&) {
        engine::SceneObject& r = e.CreateObject("CameraRig");
        engine::SceneObject& c = e.CreateObject("Main Camera", &r);
        c.SetLocalPosition({0.0f, 6.0f, -10.0f});
        c.SetLocalEulerAngles({28.0f, 0.0f, 0.0f});
        c.AddComponent<engine::render::Camera>().SetFieldOfView(50.0f);
        follow = &r.AddComponent<game::FollowTarget>();
        follow->islandHalfWidth = 10.8f;
        rig = &r;
        cam = &c;
        player = &e.CreateObject("Player");
    });
    h.Step(1);
    player->SetPosition({6.0f, 0.0f, 4.0f});
    rig->SendMessage("OnPlayerSpawn", player.Get());
    const auto lookedAt = [&] {
        const engine::Vec3 from = cam->Position();
        const engine::Vec3 dir = cam->Forward();
        return from + dir * (-from.y / dir.y);
    };
    for (const auto& [size, centred] :
         {std::pair{engine::Vec2(390.0f, 844.0f), true}, std::pair{engine::Vec2(1280.0f, 720.0f), false}}) {
        cam->GetComponent<engine::render::Camera>()->SetPixelSize(size);
        h.Step(3);
        const engine::Vec3 at = lookedAt();
        if (centred) {
            EXPECT_NEAR(at.x, 0.0f, 0.5f) << "upright: the island's centre";
            EXPECT_NEAR(at.z, 0.0f, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(rig->Position().x, 6.0f) << "wide: behind the player";
            EXPECT_FLOAT_EQ(rig->Position().z, 4.0f - 1.8f);
        }
    }
}
