// NavSystem: the registry of enabled navigation surfaces.
#include "engine/nav/nav_system.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_surface.h"

#include <algorithm>

namespace engine::nav {

// Keeps plain pointers to the enabled surfaces, in the order they were added, and finds the first
// whose mesh has a point near a given position; Of creates the registry on first use.
NavSystem& NavSystem::Of(Engine& engine) {
    if (NavSystem* system = engine.GetSystem<NavSystem>())
        return *system;
    return engine.AddSystem<NavSystem>();
}

void NavSystem::Add(NavMeshSurface& surface) {
    // Adding a surface twice keeps one entry, so a single Remove is enough.
    if (std::find(m_surfaces.begin(), m_surfaces.end(), &surface) == m_surfaces.end())
        m_surfaces.push_back(&surface);
}

void NavSystem::Remove(NavMeshSurface& surface) {
    std::erase(m_surfaces, &surface);
}

NavMeshSurface* NavSystem::SurfaceAt(const Vec3& point) const {
    Vec3 onMesh;
    // Where several meshes are in range, the one added first wins, not the nearest.
    for (NavMeshSurface* surface : m_surfaces)
        if (surface->HasNavMesh() && surface->SamplePosition(point, onMesh))
            return surface;
    return nullptr;
}

} // namespace engine::nav
