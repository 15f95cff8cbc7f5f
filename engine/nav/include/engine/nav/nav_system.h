// The navigation system of an engine: the enabled navigation surfaces, which agents search for
// the mesh under them. Created on first use by NavSystem::Of (surfaces and agents call it).
#pragma once

#include "engine/core/math.h"
#include "engine/core/system.h"

#include <vector>

namespace engine {
class Engine;
}

namespace engine::nav {

class NavMeshSurface;

class NavSystem : public EngineSystem {
public:
    static NavSystem& Of(Engine& engine);

    void Add(NavMeshSurface& surface);
    void Remove(NavMeshSurface& surface);
    /// The first enabled surface with a baked mesh that has a polygon near `point` (within its
    /// query extents); null when none.
    NavMeshSurface* SurfaceAt(const Vec3& point) const;
    const std::vector<NavMeshSurface*>& Surfaces() const { return m_surfaces; }

private:
    std::vector<NavMeshSurface*> m_surfaces;
};

} // namespace engine::nav
