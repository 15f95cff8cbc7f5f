// The match half of an arena scene: on the object "Scene" the controllers, spawner and referee;
// and, once the whole arena is built, the navigation surface, the follow camera on the rig, the
// kill label, the name labels and the end screens, a kill volume under the water if the arena has
// none, and the fire-breathing creature of PYROFUZE. The arena builder calls AddMatchObjects with
// its "Scene" object. An arena opened directly also gets the long-lived singletons.
#pragma once

namespace engine {
class SceneObject;
}

namespace content {
struct ArenaInfo;
}

namespace content::match {

void AddMatchObjects(engine::SceneObject& sceneObject, const ArenaInfo& arena);

} // namespace content::match
