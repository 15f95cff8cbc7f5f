// Collider components: parameters with their validation, registration with the world, bounds.
#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "physics_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
/// Bullet's quantized triangle tree numbers triangles with 21 bits.
constexpr size_t kMaxMeshTriangles = size_t(1) << 21;

bool PositiveFinite(float v) {
    return std::isfinite(v) && v > 0.0f;
}
} // namespace

void physics::ColliderState::ReleaseShape() {
    // Released in order of use: the object points to the shape, and a Bullet mesh shape reads its
    // triangle array and vertex data in place, so the data goes last.
    object.reset();
    shape.reset();
    meshArray.reset();
    edgeInfo.reset();
    meshVertices.clear();
    meshIndices.clear();
}

Collider::Collider(physics::ShapeType type)
    : m_type(type), m_state(std::make_unique<physics::ColliderState>()) {}

Collider::~Collider() {
    // After OnDestroy m_world is already null, so this covers a collider destroyed without that
    // call.
    if (m_world)
        m_world->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (m_trigger == trigger)
        return;
    m_trigger = trigger;
    // Triggers and solid colliders are stored differently in Bullet, so a change of this flag
    // needs a full detach and attach.
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    if (!IsFinite(center)) {
        LogError(Str(Describe(), ": non-finite centre ignored"));
        return;
    }
    m_center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // A detached collider needs nothing here: its shape is built from the current parameters when
    // it is next attached. This also makes the setters harmless in constructors, where m_world is
    // still null. An attached one leaves Bullet at once and returns at the next step.
    if (m_world && m_state->where != physics::ColliderState::Where::Detached) {
        m_world->Detach(*this);
        m_world->QueueAttach(*this);
    }
}

physics::RigidBody* Collider::AttachedRigidBody() const {
    if (m_state->where != physics::ColliderState::Where::Detached)
        return m_state->body; // a child's body, or the body a trigger follows; null for static
    // Not attached yet (enabled since the last step): read it off the hierarchy.
    if (m_type == physics::ShapeType::Mesh)
        return nullptr;
    // Follows the same nearest-first search as WorldImpl::FindBody, but asks whether the body is
    // enabled rather than whether it is already in the world.
    for (const SceneObject* o = &Object(); o; o = o->Parent())
        for (size_t i = 0; i < o->ComponentCount(); ++i)
            if (auto* body = dynamic_cast<physics::RigidBody*>(o->ComponentAt(i)))
                if (body->IsActiveAndEnabled())
                    return body;
    return nullptr;
}

// Works from the component's parameters and the object's matrix, not from Bullet, so it also
// answers for a detached collider. The result encloses the shape but can be loose: a sphere of
// radius 1 on an object turned 45 degrees about Z gives about 1.414 each way in X and Y.
void Collider::WorldBounds(Vec3& min, Vec3& max) const {
    Vec3 lo(0.0f), hi(0.0f);
    switch (m_type) {
    case physics::ShapeType::Box: {
        const Vec3 half = static_cast<const physics::BoxCollider*>(this)->Size() * 0.5f;
        lo = -half;
        hi = half;
        break;
    }
    case physics::ShapeType::Sphere: {
        const float r = static_cast<const physics::SphereCollider*>(this)->Radius();
        lo = Vec3(-r);
        hi = Vec3(r);
        break;
    }
    case physics::ShapeType::Capsule: {
        const auto* capsule = static_cast<const physics::CapsuleCollider*>(this);
        const float r = capsule->Radius();
        // The height includes the round ends and counts as at least the diameter. Radius 0.5 and
        // height 2 along Y give hi = (0.5, 1, 0.5); height 0.6 gives a half height of 0.5, a
        // sphere.
        const float half = std::max(capsule->Height() * 0.5f, r);
        hi = Vec3(r);
        hi[static_cast<int>(capsule->Direction())] = half;
        lo = -hi;
        break;
    }
    case physics::ShapeType::Mesh: {
        const auto& vertices = static_cast<const physics::MeshCollider*>(this)->Vertices();
        // An empty mesh keeps lo and hi at zero, so its bounds shrink to the single point of the
        // centre.
        if (vertices.empty())
            break;
        lo = Vec3(std::numeric_limits<float>::max());
        hi = -lo;
        for (const Vec3& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        break;
    }
    }
    const Mat4 toWorld = Object().LocalToWorld();
    min = Vec3(std::numeric_limits<float>::max());
    max = -min;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the low or high side per axis: corner 5 (binary 101) is
        // high X, low Y, high Z.
        const Vec3 local(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
        const Vec3 world = Vec3(toWorld * Vec4(local + m_center, 1.0f));
        min = glm::min(min, world);
        max = glm::max(max, world);
    }
}

void Collider::OnEnable() {
    physics::WorldImpl& world = physics::PhysicsWorld::Of(GetEngine()).Internal();
    // Disabling leaves the collider registered, so enabling it again normally just queues it. It
    // is moved over only when the engine's world is a different one.
    if (m_world != &world) {
        if (m_world)
            m_world->Unregister(*this);
        world.Register(*this);
    }
    world.QueueAttach(*this);
}

void Collider::OnDisable() {
    // Detaches but stays registered, which keeps its ignored pairs. An entry still in the queue is
    // dropped by Attach, as the collider is no longer enabled.
    if (m_world)
        m_world->Detach(*this);
}

void Collider::OnDestroy() {
    if (m_world)
        m_world->Unregister(*this);
}

namespace physics {

BoxCollider::BoxCollider(const Vec3& size) : Collider(ShapeType::Box) {
    // Goes through the setter so that a bad size is logged and m_size keeps its initial value.
    SetSize(size);
}

void BoxCollider::SetSize(const Vec3& size) {
    if (!IsFinite(size) || size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) {
        LogError(Str("BoxCollider: size (", size.x, ", ", size.y, ", ", size.z, ") ignored"));
        return;
    }
    m_size = size;
    ShapeChanged();
}

SphereCollider::SphereCollider(float radius) : Collider(ShapeType::Sphere) {
    SetRadius(radius);
}

void SphereCollider::SetRadius(float radius) {
    if (!PositiveFinite(radius)) {
        LogError(Str("SphereCollider: radius ", radius, " ignored"));
        return;
    }
    m_radius = radius;
    ShapeChanged();
}

CapsuleCollider::CapsuleCollider(float radius, float height, Axis direction) : Collider(ShapeType::Capsule) {
    SetRadius(radius);
    SetHeight(height);
    SetDirection(direction);
}

void CapsuleCollider::SetRadius(float radius) {
    if (!PositiveFinite(radius)) {
        LogError(Str("CapsuleCollider: radius ", radius, " ignored"));
        return;
    }
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!PositiveFinite(height)) {
        LogError(Str("CapsuleCollider: height ", height, " ignored"));
        return;
    }
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
    // WorldBounds uses the direction as a vector index, so a value above 2 would reach past Z.
    if (static_cast<int>(direction) > 2) {
        LogError("CapsuleCollider: unknown axis ignored");
        return;
    }
    m_direction = direction;
    ShapeChanged();
}

MeshCollider::MeshCollider() : Collider(ShapeType::Mesh) {}

void MeshCollider::SetSlipAngle(float degrees) {
    if (!std::isfinite(degrees)) {
        LogError(Str(Describe(), ": slip angle ", degrees, " ignored"));
        return;
    }
    // Stored as a cosine: 0 degrees gives 1, 60 gives 0.5, and 180 or more gives about -1. A
    // negative angle stores -2, which lies below every real cosine. The shape does not depend on
    // it, so the collider stays attached.
    m_slipCosine = degrees < 0.0f ? -2.0f : std::cos(std::min(degrees, 180.0f) * 3.14159265f / 180.0f);
}

bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    // Keeps the first problem found, and nothing is stored until all checks pass, so a rejected
    // mesh leaves the old one in place. Empty lists pass.
    const char* problem = nullptr;
    if (indices.size() % 3 != 0)
        problem = "index count is not a multiple of 3";
    for (const Vec3& v : vertices)
        if (!problem && !IsFinite(v))
            problem = "non-finite vertex";
    for (uint32_t i : indices)
        if (!problem && i >= vertices.size())
            problem = "index out of range";
    // Exactly 2,097,152 triangles are still accepted.
    if (!problem && indices.size() / 3 > kMaxMeshTriangles)
        problem = "more than 2,097,152 triangles";
    // Keeps three times the vertex count within an int; the limit is 715,827,882 vertices.
    if (!problem && vertices.size() > size_t(std::numeric_limits<int>::max() / 3))
        problem = "too many vertices";
    if (problem) {
        LogError(Str("MeshCollider: mesh rejected (", problem, ")"));
        return false;
    }
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    ShapeChanged();
    return true;
}

void SetCollidersEnabled(SceneObject& root, bool enabled) {
    for (Collider* c : root.GetComponentsInChildren<Collider>(true))
        c->SetEnabled(enabled);
}

} // namespace physics
} // namespace engine
