// The app's own scenes: the start-up scene with the long-lived singletons and the loading screen,
// and the builder of the singletons for scenes that must also work when opened directly.
#pragma once

namespace engine {
class Engine;
}

namespace content {

/// Creates the singleton objects (director, light keeper, catalogues, inventory, HUD, sound
/// manager) in the scene being built; copies met later remove themselves. `standalone` gives the
/// director that starts an arena opened directly.
void BuildSingletons(engine::Engine& engine, bool standalone = false);

/// "Boot": the singletons, then the main menu.
void RegisterStartupScene(engine::Engine& engine);
/// "Loading": the loading screen with its bar.
void RegisterLoadingScene(engine::Engine& engine);

} // namespace content
