// Internal state of the physics module: the Bullet objects behind bodies and colliders, the
// world's bookkeeping, and conversions between glm and Bullet. Not a public header.
//
// Layout in Bullet:
//   - every RigidBody is one btRigidBody whose shape is a btCompoundShape holding its solid
//     colliders (child index i <-> BodyState::children[i]); a body without solid colliders holds
//     a tiny "carrier" sphere that the filters keep out of every pair;
//   - every other collider (static geometry, triggers, meshes) is a btCollisionObject of its own;
//     a trigger under a rigid body follows that body after each step.
// btCollisionObject user pointers point at a Proxy, shape user pointers at their Collider.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace engine::physics {

// --- conversions ------------------------------------------------------------------------------

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

/// Group and mask every object is added with: filtering is done by the overlap filter callback,
/// the mask only has to let CCD sweeps and queries through.
inline constexpr int kFilterGroup = btBroadphaseProxy::AllFilter;
inline constexpr int kFilterMask = btBroadphaseProxy::AllFilter;
/// Contact points farther apart than this (metres) do not count as touching.
inline constexpr float kTouchSlop = 0.01f;

/// User pointer of the carrier sphere of a body with no solid collider.
extern int gCarrierTag;

// --- proxies -------------------------------------------------------------------------------------

/// What a btCollisionObject stands for.
struct Proxy {
    enum class Kind : uint8_t { Body, Standalone };
    Kind kind = Kind::Standalone;
    RigidBody* body = nullptr;    // Body: the owner; Standalone: the body a trigger follows
    Collider* collider = nullptr; // Standalone: its collider
    const std::vector<Collider*>* children = nullptr; // Body: compound child index -> collider
    bool trigger = false;                             // Standalone trigger

    /// The collider of compound child `index` (any index for a standalone proxy).
    Collider* ColliderAt(int index) const {
        if (kind == Kind::Standalone)
            return collider;
        if (index >= 0 && static_cast<size_t>(index) < children->size())
            return (*children)[static_cast<size_t>(index)];
        return children->size() == 1 ? children->front() : nullptr;
    }
    bool IsDynamicBody() const;
};

inline Proxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

// --- body and collider state ---------------------------------------------------------------------

struct BodyState {
    explicit BodyState(RigidBody& owner);
    ~BodyState();

    RigidBody& owner;
    Proxy proxy;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> carrier;
    std::unique_ptr<btRigidBody> rb;
    std::vector<Collider*> children; // compound child index -> collider; {nullptr} = carrier only
    std::vector<Collider*> triggers; // standalone triggers that follow this body
    uint64_t syncedVersion = 0;      // object transform version the body was last synced with
    bool inWorld = false;
    bool hasMovePosition = false; // MovePosition/MoveRotation waiting for the next step
    bool hasMoveRotation = false;
    Vec3 movePosition{0.0f};
    Quat moveRotation = IdentityQuat();
    btVector3 startLinear{0, 0, 0}; // velocities at the start of the current step
    btVector3 startAngular{0, 0, 0};
    btVector3 startCentre{0, 0, 0}; // centre of the shape at the start of the current step
    float sweepThreshold = 0.0f;    // metres per step above which the motion is swept; 0: never
    float sweepRadius = 0.0f;       // radius of the swept sphere

    /// World centre of the shape's bounds (the body's origin when it has no solid collider).
    btVector3 ShapeCentre() const;

    bool HasSolidChildren() const { return !(children.size() == 1 && children.front() == nullptr); }
    /// Mass, inertia, kinematic flags, CCD radius and the carrier's response flag.
    void ApplyMass();
    void ApplyConstraints();
    void ApplyDamping();
    void ApplyGravity(const Vec3& worldGravity);
};

struct ColliderState {
    enum class Where : uint8_t { Detached, Child, Standalone };

    Where where = Where::Detached;
    Proxy proxy; // used when standalone
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // standalone object
    // Triangle mesh data (scaled vertices as Bullet reads them).
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
    RigidBody* body = nullptr; // Child: its body; Standalone: the body a trigger follows
    int childIndex = -1;
    uint64_t syncedVersion = 0;
    int layer = 0;
    Vec3 scale{1.0f}; // |LossyScale| the shape is built or scaled for

    void ReleaseShape();
};

// --- the world -----------------------------------------------------------------------------------

/// Bullet's world with access to the predictive (speculative CCD) manifolds, which are not
/// touching contacts and are skipped when gathering.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool IsPredictive(const btPersistentManifold* manifold) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == manifold)
                return true;
        return false;
    }
};

struct OverlapFilter : btOverlapFilterCallback {
    const WorldImpl* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

/// One touching collider pair found in a step; `a` has the lower serial.
struct PointRecord {
    uint64_t key;
    Collider* a;
    Collider* b;
    float separation;
    Vec3 point;
    Vec3 normal;      // from b toward a
    Vec3 relVelocity; // velocity of b relative to a
};

struct PairRecord {
    uint64_t key;
    SlotId a, b;
    bool trigger;
    float separation;
    Vec3 point;
    Vec3 normal;
    Vec3 relVelocity;
};

enum class EventKind : uint8_t { Begin, Stay, End };

struct PairEvent {
    EventKind kind;
    PairRecord pair;
};

struct WorldImpl {
    explicit WorldImpl(Engine& engine);
    ~WorldImpl();

    Engine& engine;
    const SlotTable& slots; // the engine's: what the queued and recorded slot ids resolve in
    Component* ResolveComponent(SlotId id) const { return static_cast<Component*>(slots.Resolve(id)); }
    Collider* ResolveCollider(SlotId id) const { return static_cast<Collider*>(ResolveComponent(id)); }
    OverlapFilter filter; // before the Bullet objects: it outlives the pair cache that points at it
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<DynamicsWorld> world;
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    std::unordered_set<Collider*> registered; // colliders whose m_world is this
    std::unordered_set<RigidBody*> registeredBodies;
    std::vector<RigidBody*> bodies;    // bodies in the Bullet world
    std::vector<Collider*> standalone; // standalone colliders in the Bullet world
    std::vector<SlotId> pending;       // colliders waiting to be attached
    size_t attachedCount = 0;
    std::array<uint32_t, 32> layerMask;   // bit b of layerMask[a]: layers a and b collide
    std::unordered_set<uint64_t> ignored; // PairKey of ignored collider pairs

    std::vector<PointRecord> points; // gathered in the tick callback
    std::vector<PairRecord> pairs;   // touching now, sorted by key
    std::vector<PairRecord> nextPairs;
    std::vector<PairEvent> events;
    std::vector<SlotId> receivers;
    std::vector<Collider*> syncScratch;
    uint64_t steps = 0;
    uint64_t callbacks = 0;

    // --- registration (components call these) ----------------------------------------------
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(RigidBody& body);
    void Unregister(RigidBody& body);
    void QueueAttach(Collider& c);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void Detach(Collider& c);
    void ForgetIgnores(Collider& c);
    void SetIgnored(Collider& a, Collider& b, bool ignore);

    // --- attachment ------------------------------------------------------------------------
    void Attach(Collider& c);
    /// The body `c` belongs to by the hierarchy (null: static).
    RigidBody* FindBody(const Collider& c) const;
    void AttachChild(Collider& c, RigidBody& body);
    void AttachStandalone(Collider& c, RigidBody* follow);
    void ReAddBody(BodyState& b);
    void ReAddStandalone(Collider& c);
    btTransform ChildTransform(const Collider& c, const RigidBody& body) const;
    static btTransform WorldTransform(const Collider& c);

    // --- stepping ---------------------------------------------------------------------------
    void Step(float dt);
    void Flush();
    void SyncBody(RigidBody& body);
    void SyncStandalone(Collider& c);
    void WriteBack();
    void Sweep(BodyState& b);
    void FollowBody(BodyState& b);
    void Gather();
    void Dispatch();
    void Deliver(const PairEvent& e);
    void DeliverSide(const PairEvent& e, Collider& self, Collider& other, bool selfIsA);

    // --- filtering --------------------------------------------------------------------------
    bool LayersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((layerMask[size_t(a)] >> b) & 1u);
    }
    bool MayTouch(const Collider& a, const Collider& b) const;
    bool ProxiesMayTouch(const Proxy& a, const Proxy& b) const;
    void PurgePairs(const Collider& c);
    void ReAddAll();

    // --- access to the components' private state ----------------------------------------------
    static ColliderState& StateOf(const Collider& c) { return *c.m_state; }
    static WorldImpl* WorldOf(const Collider& c) { return c.m_world; }
    static BodyState& StateOf(const RigidBody& b) { return *b.m_state; }
    static WorldImpl* WorldOf(const RigidBody& b) { return b.m_world; }
};

/// Key of an unordered collider pair.
inline uint64_t PairKey(const Collider& a, const Collider& b) {
    const uint64_t x = a.Serial(), y = b.Serial();
    return x < y ? (x << 32) | y : (y << 32) | x;
}

// --- shapes (shapes.cpp) -------------------------------------------------------------------------

/// |LossyScale| of the collider's object with each axis kept away from zero.
Vec3 ShapeScale(const Collider& c);
/// Builds the collider's Bullet shape for `scale`; false (logged) when it has no valid shape.
bool BuildShape(Collider& c, ColliderState& s, const Vec3& scale);
/// Rescales a built primitive in place (keeps the shape pointer, so contacts persist); false
/// for a mesh, which has to be rebuilt.
bool RescaleShape(const Collider& c, ColliderState& s, const Vec3& scale);

// --- filters (filters.cpp) -----------------------------------------------------------------------

/// Installs Bullet's process-wide callbacks (child-pair filters, internal-edge contacts) once.
void InstallGlobalCallbacks();

} // namespace engine::physics
