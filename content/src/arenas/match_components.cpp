// The match components on an arena's "Scene" object: the scene controllers, the bot spawner and
// the referee come with the match code and are added here.
#include "arenas/arena_scene.h"

#include "engine/core/object.h"
#include "match/arena_match.h"

namespace content::arenas {

void AddMatchComponents(engine::SceneObject& sceneObject, const ArenaInfo& info) {
    content::match::AddMatchObjects(sceneObject, info);
}

} // namespace content::arenas
