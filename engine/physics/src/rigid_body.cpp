// RigidBody: settings, velocities and forces on the Bullet body, and its mass properties.
#include "engine/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "physics_internal.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// Binds a component's stored settings to the one Bullet body held by its BodyState. Numeric
// setters reject unusable input, store the value in the component and then push it to Bullet, so
// the stored fields are what the Bullet state is rebuilt from. Mass, kinematic mode and continuous
// collision all go through ApplyMass, which derives inertia, collision flags and sweep sizes
// together. OnEnable registers the body with the engine's world and adds it, OnDisable removes it,
// and OnDestroy or the destructor unregisters it.
bool Finite(float v) {
    return std::isfinite(v);
}

/// Bullet damping (fraction of velocity lost per second, applied as (1 - d)^dt) that gives our
/// drag law v *= 1 / (1 + drag * dt) at the fixed step.
btScalar DampingFromDrag(float drag) {
    if (drag <= 0.0f)
        return 0.0f;
    const double dt = Time::kFixedStep;
    const double perStep = 1.0 / (1.0 + double(drag) * dt);
    // Raising the per-step factor to the number of steps per second cancels the power Bullet
    // applies. With a step of 0.02 s, drag 1 gives 1 / 1.02 = 0.980 per step, 0.980^50 = 0.37 per
    // second and so a damping of about 0.63.
    return btScalar(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}

} // namespace

// --- BodyState -----------------------------------------------------------------------------------

BodyState::BodyState(RigidBody& body) : owner(body) {
    compound = std::make_unique<btCompoundShape>(false);
    carrier = std::make_unique<btSphereShape>(0.05f);
    carrier->setUserPointer(&gCarrierTag);
    compound->addChildShape(btTransform::getIdentity(), carrier.get());
    // The null entry stands for the carrier sphere, so that indices in `children` match the child
    // indices of the compound.
    children.push_back(nullptr);
    // No motion state is passed, so the pose lives in the body's own world transform, which
    // Position and Rotation read. The zero inertia only lasts until ApplyMass below.
    btRigidBody::btRigidBodyConstructionInfo info(owner.m_mass, nullptr, compound.get(), btVector3(0, 0, 0));
    rb = std::make_unique<btRigidBody>(info);
    // Bullet never puts the body to sleep, which is why the setters and AddForce need no wake-up
    // call.
    rb->setActivationState(DISABLE_DEACTIVATION);
    rb->setSleepingThresholds(0, 0);
    proxy.kind = Proxy::Kind::Body;
    proxy.body = &owner;
    proxy.children = &children;
    rb->setUserPointer(&proxy);
    ApplyMass();
    ApplyConstraints();
    ApplyDamping();
}

BodyState::~BodyState() = default;

bool Proxy::IsDynamicBody() const {
    return kind == Kind::Body && body && !body->IsKinematic();
}

// Rederives all that depends on the mass, the kinematic switch, the continuous setting and the
// child shapes, so it has to run again after a change to one of them.
void BodyState::ApplyMass() {
    const bool kinematic = owner.m_kinematic;
    btVector3 inertia(0, 0, 0);
    if (!kinematic)
        compound->calculateLocalInertia(owner.m_mass, inertia);
    // Bullet takes mass 0 as immovable, and setMassProps sets or clears the static flag itself.
    // The flags are therefore read after this call, and the static bit is cleared so that a
    // kinematic body is not marked as both.
    rb->setMassProps(kinematic ? 0.0f : owner.m_mass, inertia);
    int flags = rb->getCollisionFlags();
    flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Without solid children the body must not push anything, as its carrier sphere would
    // otherwise act as a collider.
    if (!HasSolidChildren())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb->setCollisionFlags(flags);
    // setMassProps changes only the local inertia; this brings the world-space tensor in line with
    // it.
    rb->updateInertiaTensor();
    // Fast bodies are swept after each step (WorldImpl::Sweep); the threshold and the swept
    // sphere follow the smallest half extent of the shape.
    sweepThreshold = 0.0f;
    sweepRadius = 0.0f;
    if (owner.m_continuous && !kinematic && HasSolidChildren()) {
        btVector3 lo, hi;
        compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // Half extents of 0.5, 1 and 0.25 give a threshold of 0.25 and a swept radius of 0.2. The
        // floor keeps a flat shape from getting a zero threshold, the value left for bodies that
        // are not swept.
        const float extent = std::max(0.01f, float(std::min({half.x(), half.y(), half.z()})));
        sweepThreshold = extent;
        sweepRadius = extent * 0.8f;
    }
}

// Centre of the world-space bounding box, which can differ from the body's origin when colliders
// sit off-centre.
btVector3 BodyState::ShapeCentre() const {
    if (!HasSolidChildren())
        return rb->getWorldTransform().getOrigin();
    btVector3 lo, hi;
    compound->getAabb(rb->getWorldTransform(), lo, hi);
    return (lo + hi) * btScalar(0.5);
}

void BodyState::ApplyConstraints() {
    const uint32_t c = owner.m_constraints;
    rb->setLinearFactor(
        btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    rb->setAngularFactor(
        btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
}

void BodyState::ApplyDamping() {
    rb->setDamping(DampingFromDrag(owner.m_drag), DampingFromDrag(owner.m_angularDrag));
}

// The flag stops Bullet's world from overwriting the zero gravity with its own when the body is
// added.
void BodyState::ApplyGravity(const Vec3& worldGravity) {
    int flags = rb->getFlags();
    if (owner.m_useGravity) {
        rb->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(ToBt(worldGravity));
    } else {
        rb->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}

// --- RigidBody -----------------------------------------------------------------------------------

RigidBody::RigidBody(float mass) {
    if (Finite(mass) && mass > 0.0f)
        m_mass = mass;
    else
        LogError(Str("RigidBody: mass ", mass, " is not positive; using 1 kg"));
    // Comes after the mass is settled, because the BodyState constructor reads the owner's fields.
    m_state = std::make_unique<BodyState>(*this);
}

// The members are still alive here, so the Bullet body exists while the world unregisters it.
RigidBody::~RigidBody() {
    if (m_world)
        m_world->Unregister(*this);
}

// Callers test this before the kinematic check, so bad input is logged for kinematic bodies too.
bool RigidBody::CheckFinite(const Vec3& v, const char* what) const {
    if (IsFinite(v))
        return true;
    LogError(Str(Describe(), ": non-finite ", what, " ignored"));
    return false;
}

void RigidBody::SetMass(float mass) {
    // NaN passes the `<= 0` comparison as false, hence the separate finiteness test. Zero is
    // refused because Bullet would make the body static.
    if (!Finite(mass) || mass <= 0.0f) {
        LogError(Str(Describe(), ": mass ", mass, " is not positive; ignored"));
        return;
    }
    m_mass = mass;
    m_state->ApplyMass();
}

void RigidBody::SetDrag(float drag) {
    if (!Finite(drag) || drag < 0.0f) {
        LogError(Str(Describe(), ": drag ", drag, " ignored"));
        return;
    }
    m_drag = drag;
    m_state->ApplyDamping();
}

void RigidBody::SetAngularDrag(float drag) {
    if (!Finite(drag) || drag < 0.0f) {
        LogError(Str(Describe(), ": angular drag ", drag, " ignored"));
        return;
    }
    m_angularDrag = drag;
    m_state->ApplyDamping();
}

void RigidBody::SetFriction(float friction) {
    if (!Finite(friction) || friction < 0.0f) {
        LogError(Str(Describe(), ": friction ", friction, " ignored"));
        return;
    }
    m_friction = friction;
    m_state->rb->setFriction(friction);
}

void RigidBody::SetBounciness(float bounciness) {
    // A restitution above 1 would add energy at a bounce.
    if (!Finite(bounciness) || bounciness < 0.0f || bounciness > 1.0f) {
        LogError(Str(Describe(), ": bounciness ", bounciness, " ignored"));
        return;
    }
    m_bounciness = bounciness;
    m_state->rb->setRestitution(bounciness);
}

void RigidBody::SetKinematic(bool kinematic) {
    // Setting the same mode again must not wipe the velocities and forces below.
    if (m_kinematic == kinematic)
        return;
    m_kinematic = kinematic;
    btRigidBody& rb = *m_state->rb;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    // Start the next step from the current pose, so the switch is not read as a motion.
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    m_state->ApplyMass();
    // Follows ApplyMass because Bullet turns the gravity acceleration into a force with the
    // current mass.
    if (m_world)
        m_state->ApplyGravity(m_world->gravity);
}

void RigidBody::SetUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    m_state->ApplyGravity(m_world ? m_world->gravity : Vec3(0.0f, -9.81f, 0.0f));
}

void RigidBody::SetConstraints(uint32_t constraints) {
    // Bits other than the six freeze flags are dropped.
    m_constraints = constraints & (kFreezePosition | kFreezeRotation);
    m_state->ApplyConstraints();
}

void RigidBody::SetContinuousCollision(bool continuous) {
    m_continuous = continuous;
    // Nothing about the mass changes; ApplyMass is where the sweep sizes are worked out.
    m_state->ApplyMass();
}

Vec3 RigidBody::Velocity() const {
    return ToVec(m_state->rb->getLinearVelocity());
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    if (!CheckFinite(velocity, "velocity") || m_kinematic)
        return;
    btRigidBody& rb = *m_state->rb;
    // Bullet's velocity setters ignore the axis factors, so frozen axes are zeroed by hand.
    rb.setLinearVelocity(ToBt(velocity) * rb.getLinearFactor());
}

Vec3 RigidBody::AngularVelocity() const {
    return ToVec(m_state->rb->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
    if (!CheckFinite(velocity, "angular velocity") || m_kinematic)
        return;
    btRigidBody& rb = *m_state->rb;
    rb.setAngularVelocity(ToBt(velocity) * rb.getAngularFactor());
}

Vec3 RigidBody::Position() const {
    return ToVec(m_state->rb->getWorldTransform().getOrigin());
}

Quat RigidBody::Rotation() const {
    return ToQuat(m_state->rb->getWorldTransform().getRotation());
}

// Forces add up in Bullet until the step uses them, while the impulse and velocity modes change
// the velocity at once.
void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (!CheckFinite(force, "force") || m_kinematic)
        return;
    btRigidBody& rb = *m_state->rb;
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Multiplying by the mass cancels Bullet's division: 3 m/s² on 4 kg is a force of 12.
        rb.applyCentralForce(f * m_mass);
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
        break;
    }
}

// Returns true when the body is dynamic and its shape centre lies within the radius, the edge
// included. The push acts on the centre of mass, so it adds no spin.
bool RigidBody::AddExplosionForce(float strength, const Vec3& centre, float radius, ForceMode mode) {
    if (!Finite(strength) || !Finite(radius) || !IsFinite(centre) || radius <= 0.0f) {
        LogError(Str(Describe(), ": explosion (strength ", strength, ", radius ", radius, ") ignored"));
        return false;
    }
    if (m_kinematic)
        return false;
    const Vec3 offset = ToVec(m_state->ShapeCentre()) - centre;
    const float distance = Length(offset);
    if (distance > radius)
        return false;
    // At the blast centre there is no direction to normalise, so the push goes up.
    const Vec3 direction = distance > 1e-6f ? offset / distance : kUp;
    // Linear falloff: strength 10 and radius 4 at distance 1 give 10 * (1 - 0.25) = 7.5, and 0 at
    // the edge.
    AddForce(direction * (strength * (1.0f - distance / radius)), mode);
    return true;
}

// Only records the target; the pose does not change in this call, and a later request replaces an
// unused one.
void RigidBody::MovePosition(const Vec3& position) {
    if (!CheckFinite(position, "position"))
        return;
    m_state->hasMovePosition = true;
    m_state->movePosition = position;
}

void RigidBody::MoveRotation(const Quat& rotation) {
    // A quaternion of almost no length cannot be normalised.
    if (!IsFinite(rotation) || glm::length(rotation) < 1e-6f) {
        LogError(Str(Describe(), ": invalid rotation ignored"));
        return;
    }
    m_state->hasMoveRotation = true;
    m_state->moveRotation = glm::normalize(rotation);
}

// Borrowed pointer: the body stays owned by BodyState.
btRigidBody* RigidBody::BulletBody() const {
    return m_state->rb.get();
}

void RigidBody::OnEnable() {
    WorldImpl& world = PhysicsWorld::Of(GetEngine()).Internal();
    // A body last registered elsewhere leaves that world first; enabling again in the same world
    // only adds it back.
    if (m_world != &world) {
        if (m_world)
            m_world->Unregister(*this);
        world.Register(*this);
    }
    world.AddBody(*this);
}

void RigidBody::OnDisable() {
    // Undoes AddBody alone, leaving the unregistering to OnDestroy, the destructor or a change of
    // world.
    if (m_world)
        m_world->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
    if (m_world)
        m_world->Unregister(*this);
}

} // namespace engine::physics
