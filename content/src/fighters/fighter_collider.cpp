// The fighter model's root collider: an upright capsule round the body and head.
#include "fighters/fighter_collider.h"

#include "content/fighters.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace content::fighters {

void AddFighterCollider(engine::SceneObject& root) {
    auto& capsule = root.AddComponent<engine::physics::CapsuleCollider>(kFighterRadius, kFighterHeight,
                                                                        engine::physics::Axis::Y);
    capsule.SetCenter(engine::Vec3(0.0f, kFighterHeight * 0.5f, 0.0f));
}

} // namespace content::fighters
