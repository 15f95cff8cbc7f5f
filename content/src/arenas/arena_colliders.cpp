// Colliders of an arena: the island's play surface and the water's kill volume. They use the
// physics module's components once it exists; until then these add nothing.
#include "arenas/arena_scene.h"

#include "engine/core/object.h"

namespace content::arenas {

void AddIslandCollider(engine::SceneObject&, const ArenaInfo&) {}
void AddWaterCollider(engine::SceneObject&, const ArenaInfo&) {}

} // namespace content::arenas
