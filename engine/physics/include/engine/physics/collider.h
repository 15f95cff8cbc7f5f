// Colliders: the shapes that touch. A collider on an object with a RigidBody, or under one in
// the hierarchy (with no nearer RigidBody), is part of that body and moves with it; any other
// collider is static geometry that follows its object only when game code moves the object.
// A trigger reports OnTriggerBegin/End instead of pushing. Each collider is on the layer of its
// object; PhysicsWorld holds the layer collision matrix and the ignored pairs.
//
// Sizes are in metres in the object's local space and follow the object's LossyScale at every
// physics step, so an object that grows keeps a matching collider. Invalid sizes (zero,
// negative, NaN) are logged and ignored. Shape changes made while enabled take effect at the
// next physics step.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

namespace physics {
class RigidBody;
struct ColliderState;
struct WorldImpl;

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };
/// Local axis a capsule runs along.
enum class Axis : uint8_t { X, Y, Z };
} // namespace physics

class Collider : public Component {
public:
    ~Collider() override;

    physics::ShapeType Shape() const { return m_type; }
    bool IsTrigger() const { return m_trigger; }
    void SetTrigger(bool trigger);
    /// Offset of the shape's centre from the object's origin, in the object's local space (metres,
    /// scaled with the object).
    Vec3 Center() const { return m_center; }
    void SetCenter(const Vec3& center);
    /// The rigid body this collider moves with, or null for static geometry. Follows the
    /// hierarchy: the nearest active-and-enabled RigidBody on this object or an ancestor.
    /// A MeshCollider is always static.
    physics::RigidBody* AttachedRigidBody() const;
    /// World-space bounds of the shape as it is now (metres), from the object's transform.
    void WorldBounds(Vec3& min, Vec3& max) const;
    // Serial() (the component's, unique on its engine) orders the two sides of a pair and keys
    // the ignored pairs.

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(physics::ShapeType type);
    /// Subclasses call this after a size change: the shape is rebuilt at the next step.
    void ShapeChanged();

private:
    friend struct physics::WorldImpl;

    physics::ShapeType m_type;
    bool m_trigger = false;
    Vec3 m_center{0.0f};
    uint32_t m_ignoreCount = 0;            // ignored pairs this collider takes part in
    physics::WorldImpl* m_world = nullptr; // set while registered with a PhysicsWorld
    std::unique_ptr<physics::ColliderState> m_state;
};

namespace physics {

using engine::Collider;

/// A box of full edge lengths `size` (metres), centred on Center().
class BoxCollider : public Collider {
public:
    explicit BoxCollider(const Vec3& size = Vec3(1.0f));
    Vec3 Size() const { return m_size; }
    void SetSize(const Vec3& size);

private:
    Vec3 m_size{1.0f};
};

/// A sphere; with a non-uniform scale the largest axis scales the radius.
class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f);
    float Radius() const { return m_radius; }
    void SetRadius(float radius);

private:
    float m_radius = 0.5f;
};

/// A capsule along a local axis. `height` is the full length including both caps (metres); a
/// height below twice the radius gives a sphere. The axis scale stretches the length and the
/// larger of the two other axes scales the radius.
class CapsuleCollider : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, Axis direction = Axis::Y);
    float Radius() const { return m_radius; }
    float Height() const { return m_height; }
    Axis Direction() const { return m_direction; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(Axis direction);

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    Axis m_direction = Axis::Y;
};

/// A static triangle mesh in the object's local space. Indices are triangles (three per face, at
/// most 2,097,152 faces); out-of-range indices and non-finite vertices make the mesh invalid
/// (logged, not used). A mesh collider never moves with a rigid body (it follows its object when
/// game code moves it); a mesh with no triangles takes part in nothing.
class MeshCollider : public Collider {
public:
    MeshCollider();
    /// Replaces the mesh; false (and a log line) when it is invalid, which leaves the old one.
    bool SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    size_t TriangleCount() const { return m_indices.size() / 3; }

    /// Contacts whose surface leans more than `degrees` from level get no friction, so bodies
    /// slide down slopes and over edges instead of sticking there; negative (the default) keeps
    /// friction everywhere.
    void SetSlipAngle(float degrees);
    /// Cosine of the slip angle (-2 when off), for the contact callback.
    float SlipCosine() const { return m_slipCosine; }

private:
    std::vector<Vec3> m_vertices;
    std::vector<uint32_t> m_indices;
    float m_slipCosine = -2.0f;
};

/// Enables or disables every collider of `root` and its descendants (inactive ones included), e.g.
/// to let a character drop through everything.
void SetCollidersEnabled(SceneObject& root, bool enabled);

} // namespace physics
} // namespace engine
