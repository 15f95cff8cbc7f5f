// The collider on a fighter model's root.
#pragma once

namespace engine {
class SceneObject;
}

namespace content::fighters {

/// Adds the model's root collider (a capsule-like volume round the body).
void AddFighterCollider(engine::SceneObject& root);

} // namespace content::fighters
