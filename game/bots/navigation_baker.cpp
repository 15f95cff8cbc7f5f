// Run-time bake of the arena's navigation mesh.
#include "game/bots/navigation_baker.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/nav/nav_mesh_surface.h"

namespace game {

void NavigationBaker::OnFirstTick() {
    auto* surface = Object().GetComponent<engine::nav::NavMeshSurface>();
    if (!surface) {
        engine::LogError(Describe() + " no navigation surface on this object");
        return;
    }
    baked = surface->BuildNavMesh();
}

} // namespace game
