// Registers every scene and object template of the game.
#include "content/register.h"

#include "engine/core/engine.h"
#include "game/app/launcher.h"

namespace content {

void RegisterAll(engine::Engine& engine) {
    // The start-up scene; the singletons of the game live here.
    engine.Scenes().Register(game::kStartupScene, [](engine::Engine&, engine::Scene&) {});
}

} // namespace content
