// Builds the arena's navigation mesh at its first tick from the navigation surface on its object.
#pragma once

#include "engine/core/component.h"

namespace game {

class NavigationBaker : public engine::Component {
public:
    /// Whether the last bake produced a mesh.
    bool baked = false;

    void OnFirstTick() override;
};

} // namespace game
