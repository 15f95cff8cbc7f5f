// The physics world of an engine: one Bullet dynamics world, stepped by the frame loop at the
// fixed 0.02 s (frame step 3). It is created on first use: the first RigidBody or Collider that
// is enabled calls PhysicsWorld::Of(engine), which adds it as an engine system; the launcher
// may call Of() at start-up to configure gravity and the layer matrix before any scene loads.
//
// Each step, in order:
//   1. colliders and bodies enabled since the last step are attached, shapes follow their
//      objects' scale, and objects that game code moved are teleported (kinematic bodies follow);
//   2. Bullet steps once by dt; the touching collider pairs are gathered in its tick callback;
//   3. the poses of dynamic bodies are written back to their objects;
//   4. contact and trigger callbacks run on the main thread: for every pair, "begin" once when it
//      starts touching, "stay" on each later step while it touches (contacts only), "end" once
//      when it stops. Callbacks go to the active-and-enabled components of both sides' objects
//      (the collider's object and, when different, its rigid body's object). A callback is
//      skipped when either collider has been disabled or destroyed by an earlier callback; a
//      pair that loses a collider that way ends silently and begins afresh if it returns.
//
// Pairs are filtered by the layer collision matrix (all layers collide by default), by ignored
// collider pairs, and by kind: two static colliders never meet, and a solid pair needs a dynamic
// body on one side (a trigger pair needs a rigid body of any kind on one side).
#pragma once

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/physics/rigid_body.h"

#include <cstdint>
#include <memory>
#include <string_view>

class btDiscreteDynamicsWorld;

namespace engine {
class Collider;
}

namespace engine::physics {

struct WorldImpl;

struct PhysicsStats {
    size_t bodies = 0;        // rigid bodies in the world
    size_t colliders = 0;     // colliders in the world
    size_t touchingPairs = 0; // collider pairs touching after the last step
    uint64_t steps = 0;       // steps taken
    uint64_t callbacks = 0;   // component callbacks delivered
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    /// The engine's world, created and added as a system on first use.
    static PhysicsWorld& Of(Engine& engine);

    /// Metres per second squared; default (0, -9.81, 0).
    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    // --- layer collision matrix ----------------------------------------------------------------
    /// Whether colliders on layers a and b (0..31) touch; symmetric. Out-of-range layers are logged.
    void SetLayerCollision(int a, int b, bool collide);
    /// The same by layer name (the engine's layer table); false and a log line for unknown names.
    bool SetLayerCollision(std::string_view a, std::string_view b, bool collide);
    bool LayersCollide(int a, int b) const;

    // --- ignored pairs -------------------------------------------------------------------------
    /// Makes two colliders pass through each other (or touch again). Kept until either is
    /// destroyed, also while they are disabled.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsIgnoring(const Collider& a, const Collider& b) const;

    // --- forces --------------------------------------------------------------------------------
    /// RigidBody::AddExplosionForce on every dynamic body in the world; returns how many were
    /// within the radius.
    int ApplyExplosion(float strength, const Vec3& centre, float radius, ForceMode mode = ForceMode::Force);

    // --- stepping ------------------------------------------------------------------------------
    /// One physics step of `dt` seconds with everything listed at the top of this file.
    void Step(float dt);
    /// Steps Bullet alone (no attachment, transform sync, contact gathering or callbacks): the
    /// baseline the physics benchmark compares Step() against on the same world.
    void StepBulletOnly(float dt);
    PhysicsStats Stats() const;
    /// The underlying Bullet world, for benchmarks and diagnostics only.
    btDiscreteDynamicsWorld& Bullet();

    void OnPhysicsStep(Engine& engine, float dt) override;

    /// Internal state shared with the components of this module.
    WorldImpl& Internal() { return *m_impl; }

private:
    std::unique_ptr<WorldImpl> m_impl;
};

} // namespace engine::physics
