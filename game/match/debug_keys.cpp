// Debug keys, gated by the engine's DebugKeys.
#include "game/match/debug_keys.h"

#include "engine/core/engine.h"

namespace game {

bool DebugKeyPressed(engine::Engine& engine, engine::KeyCode key) {
    // The key first: the system lookup runs only on the rare frame the key goes down.
    return engine.GetInput().KeyPressed(key) && engine.GetSystem<DebugKeys>() != nullptr;
}

} // namespace game
