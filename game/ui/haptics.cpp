// Menu haptics: counts each pulse and hands it to the haptic-feedback module.
#include "game/ui/haptics.h"

#include "engine/core/engine.h"
#include "engine/fx/haptics.h"

#include <array>
#include <cstddef>

namespace game::ui {

namespace {
/// Pulses asked for on one engine, by kind.
struct PulseCounts {
    std::array<int, 4> counts{};
};
} // namespace

void Pulse(engine::Engine& engine, PulseKind kind) {
    ++engine.Local<PulseCounts>().counts[static_cast<size_t>(kind)];
    engine::fx::Vibrate(engine, static_cast<engine::fx::HapticKind>(kind));
}

int PulseCount(engine::Engine& engine, PulseKind kind) {
    return engine.Local<PulseCounts>().counts[static_cast<size_t>(kind)];
}

} // namespace game::ui
