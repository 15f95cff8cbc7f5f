// Haptic pulses asked for by the menus, passed to the engine's haptic-feedback module. The menus
// check the vibration setting themselves before they ask.
#pragma once

namespace engine {
class Engine;
}

namespace game::ui {

/// In the order of the haptic-feedback module's kinds.
enum class PulseKind { LightImpact, MediumImpact, Success, Failure };

/// One pulse of the given kind.
void Pulse(engine::Engine& engine, PulseKind kind);
/// Pulses of this kind asked for through Pulse() on `engine` since it started (for tests and
/// headless runs).
int PulseCount(engine::Engine& engine, PulseKind kind);

} // namespace game::ui
