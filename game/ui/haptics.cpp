// Menu haptics: counts each pulse and hands it to the haptic-feedback module.
#include "game/ui/haptics.h"

#include "engine/fx/haptics.h"

#include <array>
#include <cstddef>

namespace game::ui {

namespace {
std::array<int, 4> g_counts{};
}

void Pulse(engine::Engine& engine, PulseKind kind) {
    ++g_counts[static_cast<size_t>(kind)];
    engine::fx::Vibrate(engine, static_cast<engine::fx::HapticKind>(kind));
}

int PulseCount(PulseKind kind) {
    return g_counts[static_cast<size_t>(kind)];
}

} // namespace game::ui
