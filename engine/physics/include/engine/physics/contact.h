// One contact between two colliders as a component sees it in OnContactBegin/Stay/End: the other
// side (collider, object, rigid body), this side's collider, and where and how hard they touch.
// The struct lives only for the duration of the callback; keep Ref<> handles, not its pointers.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider;
class SceneObject;
namespace physics {
class RigidBody;
}

struct Contact {
    /// The other collider.
    Collider* otherCollider = nullptr;
    /// The other object: the object of the other collider's rigid body when it has one (a child
    /// collider reports its body's object), else the other collider's own object.
    SceneObject* otherObject = nullptr;
    /// The other collider's rigid body; null for static geometry.
    physics::RigidBody* otherBody = nullptr;
    /// This side's collider (one of the receiving object's colliders or of its body's children).
    Collider* thisCollider = nullptr;
    /// World position of the deepest contact point, metres (midway between the two surfaces).
    Vec3 point{0.0f};
    /// Unit normal at the contact, pointing from the other collider toward this one.
    Vec3 normal{0.0f, 1.0f, 0.0f};
    /// Velocity of the other side relative to this one at the contact point, metres per second,
    /// taken from the velocities at the start of the physics step (so a "begin" carries the
    /// impact speed, not the speed after the bounce).
    Vec3 relativeVelocity{0.0f};
    /// Signed distance between the surfaces, metres; negative while they overlap.
    float separation = 0.0f;
};

namespace physics {
using engine::Contact;
}

} // namespace engine
