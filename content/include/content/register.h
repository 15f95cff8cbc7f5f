// Registers every scene and object template of the game with an engine.
#pragma once

namespace engine {
class Engine;
}

namespace content {

void RegisterAll(engine::Engine& engine);

} // namespace content
