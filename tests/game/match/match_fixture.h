// Shared set-ups of the match tests: a whole headless game booted through the real start-up
// scene and director (arena matches), and a small world with a "Scene" object and fighters made
// from the real templates, without gravity, for bump and stats cases.
#pragma once

#include "content/register.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/app/game.h"
#include "game/bots/bots_manager.h"
#include "game/match/scene_controller.h"
#include "game/progression/inventory.h"
#include "game/tools/headless_runner.h"
#include "support/harness.h"

#include <memory>

namespace matchtest {

/// The real game, booted headless, ready to play arenas.
struct GameFixture {
    explicit GameFixture(uint64_t seed = 1) : h(seed) {
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
        runner = std::make_unique<game::HeadlessRunner>(h.engine, game::HeadlessOptions{});
        booted = runner->Boot();
    }
    ~GameFixture() { h.engine.Shutdown(); }

    /// Frames until `done()` or `seconds` of game time; whether `done()` came true.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = h.engine.GetTime().Now() + seconds;
        while (h.engine.GetTime().Now() < end) {
            if (done())
                return true;
            runner->Frame();
        }
        return done();
    }
    void RunSeconds(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    game::SceneController* Referee() { return h.engine.FindObjectOfType<game::SceneController>(); }
    game::BotsManager* Bots() { return h.engine.FindObjectOfType<game::BotsManager>(); }
    /// Drops a fighter into the water.
    static void Drown(engine::SceneObject& fighter) {
        fighter.SetPosition({40.0f, -3.0f, 40.0f});
        if (auto* body = fighter.GetComponent<engine::physics::RigidBody>())
            body->SetVelocity({0.0f, -5.0f, 0.0f});
    }

    test::Harness h;
    std::unique_ptr<game::HeadlessRunner> runner;
    bool booted = false;
};

/// A bare world: a "Scene" object with the referee and spawner, no gravity, no island.
struct WorldFixture {
    WorldFixture() {
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
        engine::physics::PhysicsWorld::Of(h.engine).SetGravity({0.0f, 0.0f, 0.0f});
        h.LoadScene("BumpWorld", [this](engine::Engine& e, engine::Scene&) {
            engine::SceneObject& holder = e.CreateObject(game::Game::kSceneObjectName);
            referee = &holder.AddComponent<game::SceneController>();
            bots = &holder.AddComponent<game::BotsManager>();
        });
    }
    ~WorldFixture() { h.engine.Shutdown(); }

    /// A fighter from the template at `position` facing `facing`.
    engine::SceneObject& Spawn(const char* templatePath, const engine::Vec3& position,
                               const engine::Vec3& facing = {0.0f, 0.0f, 1.0f}) {
        engine::SceneObject* o =
            h.engine.Instantiate(templatePath, position, engine::QuatLookRotation(facing));
        return *o;
    }

    test::Harness h;
    engine::Ref<game::SceneController> referee;
    engine::Ref<game::BotsManager> bots;
};

} // namespace matchtest
