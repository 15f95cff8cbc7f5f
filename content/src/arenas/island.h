// Island meshes: the play surface (mown stripes in two greens, or the arena's ground colours)
// with a rim band, a steep rocky underside in strata that reaches into the water, built from the
// arena's outline. Also the outline itself, shared with the collider and the preview.
#pragma once

#include "content/arenas.h"
#include "engine/render/mesh.h"

namespace content::arenas {

/// Distance from the centre to the island's edge in direction `angle` (radians, from +X toward +Z).
float OutlineRadius(const ArenaInfo& arena, float angle);

/// Radius of the underside where it meets the water (for the foam ring).
float WaterlineRadius(const ArenaInfo& arena);

/// Adds the island to `mb` in the builder's current space (play surface at y = 0).
void AddIsland(engine::render::MeshBuilder& mb, const ArenaInfo& arena);

} // namespace content::arenas
