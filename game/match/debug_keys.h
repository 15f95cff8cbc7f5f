// The developers' keys of a match, such as the referee's victory key, work only in a game started
// with --debug-keys: the launcher then adds a DebugKeys to the engine. In a game that people
// play they would be cheats.
#pragma once

#include "engine/core/input.h"
#include "engine/core/system.h"

namespace engine {
class Engine;
}

namespace game {

/// Present on an engine whose debug keys are on; it does nothing itself.
class DebugKeys : public engine::EngineSystem {};

/// Whether `key` went down this frame on an engine whose debug keys are on.
bool DebugKeyPressed(engine::Engine& engine, engine::KeyCode key);

} // namespace game
