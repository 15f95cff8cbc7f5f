// The menu scenes ("Main", "Shop", "Character", "Playground", "Options", "NoConnection" and
// "SearchingPlayers") and the models only the menus show.
#pragma once

namespace engine {
class Engine;
}

namespace content {

void RegisterMenus(engine::Engine& engine);

} // namespace content
