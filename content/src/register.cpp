// Registers every scene and object template of the game.
#include "content/register.h"

#include "content/app_scenes.h"
#include "content/arenas.h"
#include "content/fighters.h"
#include "content/menus.h"
#include "content/props.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "game/base/layers.h"
#include "match/match_templates.h"
#include "match/pyrofuze_creature.h"

namespace content {

void RegisterAll(engine::Engine& engine) {
    game::DefineGameLayers(engine.GetLayers());
    // The start-up scene with the singletons of the game, and the loading screen.
    RegisterStartupScene(engine);
    RegisterLoadingScene(engine);
    RegisterFighters(engine);
    RegisterArenas(engine);
    RegisterVictoryCrown(engine);
    RegisterBoostEffect(engine);
    RegisterHealingEffect(engine);
    RegisterRainbowEffect(engine);
    match::RegisterMatchTemplates(engine);
    match::RegisterFireTemplates(engine);
    engine.Scenes().Register(kGalleryScene, BuildGallery);
    engine.Scenes().Register(kArenaTourScene, BuildArenaTour);
    engine.Scenes().Register(kAppIconScene, BuildAppIcon);
    RegisterMenus(engine);
}

} // namespace content
