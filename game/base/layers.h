// The game's physics layers: the sea a fighter drowns in and the fighters themselves. The engine
// names only "Default" and "UI"; these are named when the game's content is registered.
#pragma once

#include "engine/core/layers.h"

namespace game {

inline constexpr int kWaterLayer = 4;
inline constexpr const char* kWaterLayerName = "Water";
inline constexpr int kFightLayer = 8;
inline constexpr const char* kFightLayerName = "Fight";

/// Names the game's layers (a second call changes nothing).
inline void DefineGameLayers(engine::Layers& layers) {
    layers.Define(kWaterLayer, kWaterLayerName);
    layers.Define(kFightLayer, kFightLayerName);
}

} // namespace game
