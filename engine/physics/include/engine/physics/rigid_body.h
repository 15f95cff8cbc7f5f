// Rigid body component: mass, drag, gravity, kinematic mode, per-axis freezing, velocities and
// forces. The body's shape is made of the colliders on its object and on descendants that have
// no nearer RigidBody (see collider.h). Units: metres, kilograms, seconds, radians.
//
// The body and its object stay in step: game code may move the object (a teleport that keeps
// the velocity), and after every physics step the simulated pose is written back to the object.
// A kinematic body is moved only by game code and pushes dynamic bodies without being pushed;
// MovePosition/MoveRotation move it over one step so the bodies it meets are pushed smoothly.
// Dynamic bodies never fall asleep. Non-finite inputs are logged and ignored.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>
#include <memory>

class btRigidBody;

namespace engine::physics {

struct BodyState;
struct WorldImpl;

enum class ForceMode : uint8_t {
    Force,          ///< newtons, applied over the next physics step: dv = F * dt / m
    Impulse,        ///< newton-seconds, immediate change of momentum: dv = J / m
    VelocityChange, ///< metres per second, immediate change of velocity whatever the mass
    Acceleration,   ///< metres per second squared over the next physics step, whatever the mass
};

/// Bits for RigidBody::SetConstraints. Position bits stop motion along a world axis; rotation
/// bits stop rotation about a world axis (freezing X and Z keeps a character upright).
enum Constraint : uint32_t {
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class RigidBody : public Component {
public:
    explicit RigidBody(float mass = 1.0f);
    ~RigidBody() override;

    // --- settings ------------------------------------------------------------------------------
    /// Kilograms, > 0.
    float Mass() const { return m_mass; }
    void SetMass(float mass);
    /// Linear drag per second, >= 0: each step the velocity is multiplied by 1 / (1 + drag * dt).
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    /// Angular drag per second, >= 0, applied like Drag to the angular velocity.
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    /// Sliding friction of the body's contacts, >= 0 (0.5 by default); a contact uses the product
    /// of the two sides' values, so 0 on one side makes the contact frictionless.
    float Friction() const { return m_friction; }
    void SetFriction(float friction);
    /// Bounciness of the body's contacts, 0..1 (0 by default); a contact uses the product of the
    /// two sides' values, so two bodies of 1 meet elastically and 0 on either side not at all.
    float Bounciness() const { return m_bounciness; }
    void SetBounciness(float bounciness);
    bool IsKinematic() const { return m_kinematic; }
    /// A kinematic body ignores forces, gravity and velocity writes; switching back to dynamic
    /// starts it at rest.
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity);
    uint32_t Constraints() const { return m_constraints; }
    /// Any combination of Constraint bits.
    void SetConstraints(uint32_t constraints);
    /// Continuous collision detection: a body that moves more than about half its smallest size
    /// in one step is swept so that it cannot pass through walls. On by default.
    bool ContinuousCollision() const { return m_continuous; }
    void SetContinuousCollision(bool continuous);

    // --- state ---------------------------------------------------------------------------------
    /// Metres per second, world space.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    /// Radians per second about world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    /// Pose of the body (the object's world pose after each step).
    Vec3 Position() const;
    Quat Rotation() const;

    // --- forces --------------------------------------------------------------------------------
    /// Applies `force` at the centre of mass in the given mode; nothing on a kinematic body.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from `centre` with `strength` * (1 - distance / radius), the distance
    /// measured to the centre of the body's shape, in the given mode (strength is in the mode's
    /// unit). Bodies farther than `radius` are untouched; a body at the centre is pushed up.
    /// A radius <= 0 or any non-finite value is logged and ignored. Returns whether it pushed.
    bool AddExplosionForce(float strength, const Vec3& centre, float radius,
                           ForceMode mode = ForceMode::Force);

    // --- kinematic motion ----------------------------------------------------------------------
    /// Moves a kinematic body to `position` over the next physics step (pushing what it meets);
    /// on a dynamic body it is a teleport.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    /// The underlying Bullet body, for benchmarks and diagnostics only.
    btRigidBody* BulletBody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct WorldImpl;
    friend struct BodyState;
    bool CheckFinite(const Vec3& v, const char* what) const;

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    float m_friction = 0.5f;
    float m_bounciness = 0.0f;
    bool m_kinematic = false;
    bool m_useGravity = true;
    bool m_continuous = true;
    uint32_t m_constraints = 0;
    WorldImpl* m_world = nullptr; // set while registered with a PhysicsWorld
    std::unique_ptr<BodyState> m_state;
};

} // namespace engine::physics
