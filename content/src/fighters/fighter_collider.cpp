// The fighter model's root collider. Physics components come from engine/physics; until the
// module exists this adds nothing.
#include "fighters/fighter_collider.h"

#include "engine/core/object.h"

namespace content::fighters {

void AddFighterCollider(engine::SceneObject&) {}

} // namespace content::fighters
