// The crown and the effect templates, by their resource paths.
#pragma once

namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kVictoryCrown = "VictoryCrown";
inline constexpr const char* kBoostEffect = "fx/Toon Rocket 04 PS 1";
inline constexpr const char* kHealingEffect = "fx/heailngRitual 1";
inline constexpr const char* kRainbowEffect = "fx/RainbowExplosionBase 1";

void RegisterVictoryCrown(engine::Engine& engine);
void RegisterBoostEffect(engine::Engine& engine);
void RegisterHealingEffect(engine::Engine& engine);
void RegisterRainbowEffect(engine::Engine& engine);

} // namespace content
