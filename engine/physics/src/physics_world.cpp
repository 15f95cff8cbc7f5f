// The physics world system: Bullet set-up, the step (attach, sync, simulate, write back,
// dispatch), gravity, the layer matrix, ignored pairs and explosions.
#include "engine/physics/physics_world.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "physics_internal.h"

#include <algorithm>

namespace engine::physics {

namespace {

// The user info is the WorldImpl pointer handed over with setInternalTickCallback, so that call
// must always pass the world along with the callback.
void GatherAfterTick(btDynamicsWorld* world, btScalar /*dt*/) {
    static_cast<WorldImpl*>(world->getWorldUserInfo())->Gather();
}

// The rotation is tested as a quaternion because that is the form WriteBack hands to the object.
bool PoseFinite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

} // namespace

// --- WorldImpl -----------------------------------------------------------------------------------

WorldImpl::WorldImpl(Engine& e) : engine(e), slots(e.Slots()) {
    // The callbacks are process-wide; a second world merely stores the same function pointers
    // again.
    InstallGlobalCallbacks();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // Bullet keeps plain pointers to these four objects. They are declared before `world` in
    // WorldImpl, so the world is destroyed first.
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                            configuration.get());
    world->setGravity(ToBt(gravity));
    // Static colliders update their bounds themselves when their object moves (SyncStandalone,
    // FollowBody), so Bullet need not recompute them every step.
    world->setForceUpdateAllAabbs(false);
    // The filter dereferences this pointer for every pair of proxies it is asked about, so it is
    // set before anything can enter the broadphase.
    filter.world = this;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // The last argument, false, asks for the call after the tick rather than before it, when the
    // contacts of the step exist.
    world->setInternalTickCallback(GatherAfterTick, this, false);
    // By default every layer collides with every layer, itself included.
    layerMask.fill(0xffffffffu);
}

// Both loops walk copies, so Unregister may change the sets meanwhile.
WorldImpl::~WorldImpl() {
    // Components normally leave before the world; any left are cut loose here.
    for (Collider* c : std::vector<Collider*>(registered.begin(), registered.end()))
        Unregister(*c);
    for (RigidBody* b : std::vector<RigidBody*>(registeredBodies.begin(), registeredBodies.end()))
        Unregister(*b);
}

// The order matters. Flush brings object changes into Bullet first, Sweep corrects poses before
// WriteBack copies them to the objects, and Dispatch comes last, when the objects already stand at
// their new poses.
void WorldImpl::Step(float dt) {
    Flush();
    for (RigidBody* body : bodies) {
        BodyState& b = StateOf(*body);
        // Taken before the simulation, since solving contacts changes the velocities.
        b.startLinear = b.rb->getLinearVelocity();
        b.startAngular = b.rb->getAngularVelocity();
        if (b.sweepThreshold > 0.0f)
            b.startCentre = b.ShapeCentre();
    }
    // Must precede stepSimulation, during which the tick callback runs Gather.
    points.clear();
    // With 0 as the maximum of substeps Bullet simulates the whole dt as a single tick, without
    // splitting it or carrying a remainder over.
    world->stepSimulation(dt, 0);
    for (RigidBody* body : bodies) {
        BodyState& b = StateOf(*body);
        if (b.sweepThreshold > 0.0f && !body->IsKinematic())
            Sweep(b);
    }
    WriteBack();
    Dispatch();
    ++steps;
}

void WorldImpl::Flush() {
    if (!pending.empty()) {
        std::vector<SlotId> queue;
        // Swapping the queue out lets Attach queue colliders without disturbing this loop; such
        // entries wait for the next Flush.
        queue.swap(pending);
        for (SlotId id : queue) {
            Collider* c = ResolveCollider(id);
            // Since being queued, a collider may have been destroyed, so that its id no longer
            // resolves, or may have left this world.
            if (c && c->m_world == this)
                Attach(*c);
        }
    }
    for (size_t i = 0; i < bodies.size(); ++i)
        SyncBody(*bodies[i]);
    // Syncing may detach and re-attach standalone colliders: walk a copy.
    syncScratch.assign(standalone.begin(), standalone.end());
    // The copy may hold pointers that are stale by now. They are only compared with the registered
    // set until found there, and not followed before.
    for (Collider* c : syncScratch)
        if (registered.count(c))
            SyncStandalone(*c);
}

// Carries changes of the body's object and of its child colliders into Bullet. Transform versions
// tell outside changes from the poses WriteBack stored itself, so a body that only the simulation
// moved is not teleported.
void WorldImpl::SyncBody(RigidBody& body) {
    BodyState& b = StateOf(body);
    SceneObject& object = body.Object();
    const uint64_t version = object.TransformVersion();
    if (version != b.syncedVersion || b.hasMovePosition || b.hasMoveRotation) {
        const bool moved = version != b.syncedVersion;
        btTransform pose = b.rb->getWorldTransform();
        // The pose starts from Bullet's, is replaced by the object's if that was edited, and then
        // each pending target overrides its own half. MovePosition alone thus keeps the rotation.
        if (moved)
            pose = btTransform(ToBt(object.Rotation()), ToBt(object.Position()));
        if (b.hasMovePosition)
            pose.setOrigin(ToBt(b.movePosition));
        if (b.hasMoveRotation)
            pose.setRotation(ToBt(b.moveRotation));
        b.rb->setWorldTransform(pose);
        // A kinematic MovePosition/MoveRotation is a motion over the step (Bullet derives the
        // velocity from the previous pose); everything else is a teleport.
        const bool sweep = body.IsKinematic() && (b.hasMovePosition || b.hasMoveRotation);
        if (!sweep)
            b.rb->setInterpolationWorldTransform(pose);
        // The move flags stay set here: WriteBack needs them to know that a kinematic body's pose
        // has to be copied to its object.
        b.syncedVersion = version;
    }
    bool reshaped = false, refilter = false;
    for (size_t i = 0; i < b.children.size(); ++i) {
        Collider* c = b.children[i];
        if (!c)
            continue;
        ColliderState& s = StateOf(*c);
        const SceneObject& o = c->Object();
        // Compared before the version test below, so a layer change is noticed even when the
        // transform did not change.
        if (o.Layer() != s.layer) {
            s.layer = o.Layer();
            refilter = true;
        }
        const uint64_t v = o.TransformVersion();
        if (v == s.syncedVersion)
            continue;
        s.syncedVersion = v;
        // A collider on the body's own object cannot have been moved away from it, which saves the
        // hierarchy search.
        if (&o != &object && FindBody(*c) != &body) {
            // Moved to another part of the hierarchy: attach it where it belongs now.
            Detach(*c);
            QueueAttach(*c);
            // Relies on Detach having removed this entry, so the same index is visited again. At i
            // = 0 the unsigned index wraps round and ++i brings it back to 0.
            --i;
            continue;
        }
        const Vec3 scale = ShapeScale(*c);
        if (scale != s.scale) {
            // The result can be ignored: only meshes cannot be rescaled in place, and they are
            // standalone colliders, not compound children.
            RescaleShape(*c, s, scale);
            reshaped = true;
        }
        const btTransform local = ChildTransform(*c, body);
        if (reshaped || !(local == b.compound->getChildTransform(int(i)))) {
            // The false postpones the compound's bounds, which are then recalculated once after
            // the loop.
            b.compound->updateChildTransform(int(i), local, false);
            reshaped = true;
        }
    }
    if (reshaped) {
        b.compound->recalculateLocalAabb();
        // Inertia and the CCD radius depend on the shape.
        b.ApplyMass();
    }
    // Pairs were accepted or rejected by the old layer; adding the body again has them filtered
    // anew.
    if (refilter)
        ReAddBody(b);
}

void WorldImpl::SyncStandalone(Collider& c) {
    ColliderState& s = StateOf(c);
    if (s.where != ColliderState::Where::Standalone)
        return; // detached earlier in this pass
    const SceneObject& o = c.Object();
    bool refilter = false;
    if (o.Layer() != s.layer) {
        s.layer = o.Layer();
        refilter = true;
    }
    const uint64_t version = o.TransformVersion();
    if (version != s.syncedVersion) {
        s.syncedVersion = version;
        // Only a trigger may follow a body, so any other standalone collider is expected to find
        // none. A static box moved under a rigid body fails this test and is queued to be attached
        // there.
        if (FindBody(c) != (c.IsTrigger() ? s.body : nullptr)) {
            Detach(c);
            QueueAttach(c);
            return;
        }
        const Vec3 scale = ShapeScale(c);
        // A primitive is rescaled in place and goes on to the new transform below; false is
        // returned for a mesh only.
        if (scale != s.scale && !RescaleShape(c, s, scale)) {
            // A mesh is rebuilt for its new scale.
            Detach(c);
            // Attached at once instead of queued, so the rebuilt mesh takes part in the coming
            // step.
            Attach(c);
            return;
        }
        s.object->setWorldTransform(WorldTransform(c));
        world->updateSingleAabb(s.object.get());
    }
    if (refilter)
        ReAddStandalone(c);
}

namespace {

/// Closest solid hit of a swept sphere, filtered like contacts.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const WorldImpl& w, const Proxy& self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world(w), me(self) {}
    // Replaces Bullet's group and mask test. Triggers do not stop a body, and neither do the body
    // itself or anything that belongs to it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* other = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!other || other->trigger || other == &me || (other->body && other->body == me.body))
            return false;
        return world.ProxiesMayTouch(me, *other);
    }
    const WorldImpl& world;
    const Proxy& me;
};

} // namespace

void WorldImpl::Sweep(BodyState& b) {
    // Continuous collision: a body that moved farther than its threshold in this step is swept
    // from where it was; if the sweep hits something solid, it is put back at the hit and loses
    // the part of its velocity that points into the surface.
    const btVector3 end = b.ShapeCentre();
    const btVector3 motion = end - b.startCentre;
    // Squared lengths are compared, which avoids a square root: with a threshold of 0.5, a motion
    // of 0.6 gives 0.36 > 0.25 and is swept.
    if (motion.length2() <= btScalar(b.sweepThreshold) * b.sweepThreshold)
        return;
    // The sphere stands in for the whole body and travels between shape centres, so its rotation
    // is irrelevant.
    const btSphereShape sphere(b.sweepRadius);
    const btTransform from(btQuaternion::getIdentity(), b.startCentre);
    const btTransform to(btQuaternion::getIdentity(), end);
    SweepCallback hit(*this, b.proxy, b.startCentre, end);
    world->convexSweepTest(&sphere, from, to, hit, world->getDispatchInfo().m_allowedCcdPenetration);
    if (!hit.hasHit())
        return;
    btTransform pose = b.rb->getWorldTransform();
    // Takes back the part of the motion beyond the hit. For a motion of 2 m and a hit fraction of
    // 0.25 the body moves back 1.5 m and ends 0.5 m along its path. The rotation reached in the
    // step is kept.
    pose.setOrigin(pose.getOrigin() - motion * (btScalar(1) - hit.m_closestHitFraction));
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    const btVector3 normal = hit.m_hitNormalWorld.normalized();
    const btVector3 v = b.rb->getLinearVelocity();
    const btScalar into = v.dot(normal);
    // Only motion into the surface is removed. With v = (3, -4, 0) and normal (0, 1, 0), `into` is
    // -4 and the velocity becomes (3, 0, 0); a body already moving away keeps its velocity.
    if (into < 0)
        b.rb->setLinearVelocity(v - normal * into);
}

void WorldImpl::WriteBack() {
    for (RigidBody* body : bodies) {
        BodyState& b = StateOf(*body);
        SceneObject& object = body->Object();
        // A kinematic body is driven by its object, so there is something to copy back only after
        // MovePosition or MoveRotation.
        if (body->IsKinematic() && !b.hasMovePosition && !b.hasMoveRotation)
            continue;
        const btTransform& pose = b.rb->getWorldTransform();
        // A non-finite pose must not reach the object, which still holds its last pose and serves
        // to restore the body. The velocities are cleared too, as they may be non-finite
        // themselves.
        if (!PoseFinite(pose)) {
            LogError(Str(body->Describe(), ": simulation diverged; body reset to its object"));
            const btTransform reset(ToBt(object.Rotation()), ToBt(object.Position()));
            b.rb->setWorldTransform(reset);
            b.rb->setInterpolationWorldTransform(reset);
            b.rb->setLinearVelocity(btVector3(0, 0, 0));
            b.rb->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        b.hasMovePosition = b.hasMoveRotation = false;
        object.SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        // Read after the write above, so that the next SyncBody does not take this pose for an
        // outside edit and teleport the body.
        b.syncedVersion = object.TransformVersion();
        // The children moved along with the body's object; recording their versions spares a
        // needless sync in the next step.
        for (Collider* c : b.children)
            if (c)
                StateOf(*c).syncedVersion = c->Object().TransformVersion();
        // Comes after the object was moved, since the triggers take their transforms from the
        // scene.
        FollowBody(b);
    }
}

void WorldImpl::FollowBody(BodyState& b) {
    for (Collider* c : b.triggers) {
        ColliderState& s = StateOf(*c);
        s.object->setWorldTransform(WorldTransform(*c));
        world->updateSingleAabb(s.object.get());
        // Keeps SyncStandalone from handling the same motion again.
        s.syncedVersion = c->Object().TransformVersion();
    }
}

void WorldImpl::SetIgnored(Collider& a, Collider& b, bool ignore) {
    if (&a == &b)
        return;
    const uint64_t key = PairKey(a, b);
    // Repeated calls change nothing, so the set and both counters stay in step. MayTouch depends
    // on that: it skips the set lookup when either counter is 0.
    if ((ignored.count(key) > 0) == ignore)
        return;
    if (ignore) {
        ignored.insert(key);
        ++a.m_ignoreCount;
        ++b.m_ignoreCount;
        return;
    }
    ignored.erase(key);
    --a.m_ignoreCount;
    --b.m_ignoreCount;
    // The pair may have been filtered out of the broadphase: let it be found again.
    for (Collider* c : {&a, &b}) {
        ColliderState& s = StateOf(*c);
        // A child has no broadphase entry of its own, so its whole body is added again.
        if (s.where == ColliderState::Where::Child)
            ReAddBody(StateOf(*s.body));
        else
            ReAddStandalone(*c);
    }
}

// --- PhysicsWorld --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<WorldImpl>(engine)) {}

// Defined here because destroying the owned WorldImpl needs its complete type.
PhysicsWorld::~PhysicsWorld() = default;

// The first call for an engine creates its world; later calls return the same one.
PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* world = engine.GetSystem<PhysicsWorld>())
        return *world;
    return engine.AddSystem<PhysicsWorld>(engine);
}

Vec3 PhysicsWorld::Gravity() const {
    return m_impl->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    if (!IsFinite(gravity)) {
        LogError("PhysicsWorld: non-finite gravity ignored");
        return;
    }
    m_impl->gravity = gravity;
    m_impl->world->setGravity(ToBt(gravity));
    // Runs after Bullet's setGravity, which writes to the bodies in its world itself, so
    // ApplyGravity has the last word. It walks all registered bodies, including those not in the
    // Bullet world at the moment.
    for (RigidBody* body : m_impl->registeredBodies)
        WorldImpl::StateOf(*body).ApplyGravity(gravity);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        LogError(Str("PhysicsWorld: layer pair (", a, ", ", b, ") out of range"));
        return;
    }
    // Avoids adding every object again when nothing changes.
    if (m_impl->LayersCollide(a, b) == collide)
        return;
    // The matrix is kept symmetric, as the filter may ask in either order. For layers 2 and 5 this
    // changes bit 5 of layerMask[2] and bit 2 of layerMask[5].
    auto set = [&](int x, int y) {
        if (collide)
            m_impl->layerMask[size_t(x)] |= 1u << y;
        else
            m_impl->layerMask[size_t(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    m_impl->ReAddAll();
}

// Returns false only for an unknown name; a pair that already has the wanted setting still gives
// true.
bool PhysicsWorld::SetLayerCollision(std::string_view a, std::string_view b, bool collide) {
    const Layers& layers = m_impl->engine.GetLayers();
    const int la = layers.NameToLayer(a), lb = layers.NameToLayer(b);
    if (la < 0 || lb < 0) {
        LogError(Str("PhysicsWorld: unknown layer in SetLayerCollision(\"", a, "\", \"", b, "\")"));
        return false;
    }
    SetLayerCollision(la, lb, collide);
    return true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return m_impl->LayersCollide(a, b);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    m_impl->SetIgnored(a, b, ignore);
}

bool PhysicsWorld::IsIgnoring(const Collider& a, const Collider& b) const {
    // The order of the arguments does not matter: serials 7 and 3 give the key (3 << 32) | 7
    // either way.
    return m_impl->ignored.count(PairKey(a, b)) > 0;
}

int PhysicsWorld::ApplyExplosion(float strength, const Vec3& centre, float radius, ForceMode mode) {
    // The finite test on the radius is needed besides the comparison, because NaN <= 0 is false. A
    // negative strength is accepted.
    if (!std::isfinite(strength) || !std::isfinite(radius) || !IsFinite(centre) || radius <= 0.0f) {
        LogError(Str("PhysicsWorld: explosion (strength ", strength, ", radius ", radius, ") ignored"));
        return 0;
    }
    int pushed = 0;
    // Only bodies in the Bullet world are considered, and only those whose AddExplosionForce
    // returns true are counted.
    for (RigidBody* body : m_impl->bodies)
        if (!body->IsKinematic() && body->AddExplosionForce(strength, centre, radius, mode))
            ++pushed;
    return pushed;
}

void PhysicsWorld::Step(float dt) {
    m_impl->Step(dt);
}

// Runs Bullet's simulation without Flush, Sweep, WriteBack or Dispatch, so objects keep their
// poses and no events are sent. The tick callback is taken out meanwhile to keep Gather from
// running; &w is passed both times because the call also sets the world's user info.
void PhysicsWorld::StepBulletOnly(float dt) {
    WorldImpl& w = *m_impl;
    w.world->setInternalTickCallback(nullptr, &w, false);
    w.world->stepSimulation(dt, 0);
    w.world->setInternalTickCallback(GatherAfterTick, &w, false);
}

PhysicsStats PhysicsWorld::Stats() const {
    PhysicsStats stats;
    stats.bodies = m_impl->bodies.size();
    // Counts attached colliders, not those still waiting in the queue.
    stats.colliders = m_impl->attachedCount;
    stats.touchingPairs = m_impl->pairs.size();
    stats.steps = m_impl->steps;
    stats.callbacks = m_impl->callbacks;
    return stats;
}

btDiscreteDynamicsWorld& PhysicsWorld::Bullet() {
    return *m_impl->world;
}

void PhysicsWorld::OnPhysicsStep(Engine& /*engine*/, float dt) {
    m_impl->Step(dt);
}

} // namespace engine::physics
