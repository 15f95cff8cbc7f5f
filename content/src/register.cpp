// Registers every scene and object template of the game.
#include "content/register.h"

#include "content/arenas.h"
#include "content/fighters.h"
#include "content/props.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "game/app/launcher.h"

namespace content {

void RegisterAll(engine::Engine& engine) {
    // The start-up scene; the singletons of the game live here.
    engine.Scenes().Register(game::kStartupScene, [](engine::Engine&, engine::Scene&) {});
    RegisterFighters(engine);
    RegisterArenas(engine);
    RegisterVictoryCrown(engine);
    RegisterBoostEffect(engine);
    RegisterHealingEffect(engine);
    RegisterRainbowEffect(engine);
    engine.Scenes().Register(kGalleryScene, BuildGallery);
    engine.Scenes().Register(kArenaTourScene, BuildArenaTour);
}

} // namespace content
