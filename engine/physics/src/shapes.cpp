// Bullet shapes for the collider types, built for the object's scale and rescaled in place when
// the scale changes (a growing body keeps its contacts while its capsule grows).
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "physics_internal.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// Turns collider settings into Bullet shapes kept in a ColliderState. BuildShape replaces the
// shape, creating boxes, spheres and capsules at their unscaled size and putting the scale on
// through Bullet's local scaling, which RescaleShape can later change alone. Meshes have their
// signed scale baked into copied vertices, so a new scale means a new build.
constexpr float kMinScale = 1e-3f;

/// Bullet scaling of a capsule along `axis`: the axis scale stretches it, the larger of the two
/// other scales widens it.
btVector3 CapsuleScaling(Axis axis, const Vec3& s) {
    const int a = static_cast<int>(axis);
    // Relies on Axis numbering X, Y, Z as 0, 1, 2, with the modulo picking the two side axes.
    // Scale (2, 3, 1) along Y gives max(1, 2) = 2 and so (2, 3, 2).
    const float radial = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    btVector3 scaling(radial, radial, radial);
    scaling[a] = s[a];
    return scaling;
}

std::unique_ptr<btCollisionShape> MakeCapsule(const CapsuleCollider& c) {
    const float radius = c.Radius();
    // Height counts both round caps, while Bullet wants only the part between them: radius 0.5 and
    // height 2 leave 1. A height below the diameter gives 0, a sphere.
    const float cylinder = std::max(0.0f, c.Height() - 2.0f * radius);
    switch (c.Direction()) {
    case Axis::X:
        return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case Axis::Z:
        return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    case Axis::Y:
        break;
    }
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

// Bullet's vertex array keeps pointers to the data, not copies. The vectors in `s` must therefore
// stay unchanged for as long as the shape is in use.
bool BuildMesh(const MeshCollider& c, ColliderState& s, const Vec3& signedScale) {
    const auto& vertices = c.Vertices();
    const auto& indices = c.Indices();
    if (indices.empty()) {
        LogError(Str(c.Describe(), ": mesh has no triangles; the collider takes part in nothing"));
        return false;
    }
    s.meshVertices.resize(vertices.size() * 3);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 v = vertices[i] * signedScale;
        s.meshVertices[i * 3 + 0] = v.x;
        s.meshVertices[i * 3 + 1] = v.y;
        s.meshVertices[i * 3 + 2] = v.z;
    }
    s.meshIndices.assign(indices.begin(), indices.end());
    s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
        int(indices.size() / 3), s.meshIndices.data(), int(3 * sizeof(int)), int(vertices.size()),
        s.meshVertices.data(), int(3 * sizeof(btScalar)));
    auto mesh = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
    // Internal-edge data keeps bodies from bumping on the seams between triangles.
    s.edgeInfo = std::make_unique<btTriangleInfoMap>();
    // The shape keeps a pointer to this map, so `edgeInfo` has to live as long as the shape.
    btGenerateInternalEdgeInfo(mesh.get(), s.edgeInfo.get());
    s.shape = std::move(mesh);
    return true;
}

} // namespace

Vec3 ShapeScale(const Collider& c) {
    Vec3 s = glm::abs(c.Object().LossyScale());
    // Scale (-2, 0, 1) becomes (2, 0.001, 1). Dropping the sign is harmless for boxes, spheres and
    // capsules, which are symmetric, and the floor avoids a collapsed shape.
    return glm::max(s, Vec3(kMinScale));
}

bool BuildShape(Collider& c, ColliderState& s, const Vec3& scale) {
    // Done first, so that a mesh without triangles does not carry on with its former shape.
    s.ReleaseShape();
    switch (c.Shape()) {
    case ShapeType::Box: {
        const Vec3 half = static_cast<const BoxCollider&>(c).Size() * 0.5f;
        s.shape = std::make_unique<btBoxShape>(ToBt(half));
        s.shape->setLocalScaling(ToBt(scale));
        break;
    }
    case ShapeType::Sphere:
        s.shape = std::make_unique<btSphereShape>(static_cast<const SphereCollider&>(c).Radius());
        // A sphere cannot become an ellipsoid, so the largest axis counts: (1, 2, 3) scales the
        // radius by 3.
        s.shape->setLocalScaling(btVector3(1, 1, 1) * std::max({scale.x, scale.y, scale.z}));
        break;
    case ShapeType::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        s.shape = MakeCapsule(capsule);
        s.shape->setLocalScaling(CapsuleScaling(capsule.Direction(), scale));
        break;
    }
    case ShapeType::Mesh: {
        // Reads the scale again because `scale` may have lost its sign, which a mirrored mesh
        // needs. Only near-zero axes are replaced: -2 stays, -0.0005 becomes 0.001.
        Vec3 signedScale = c.Object().LossyScale();
        for (int i = 0; i < 3; ++i)
            if (std::fabs(signedScale[i]) < kMinScale)
                signedScale[i] = kMinScale;
        if (!BuildMesh(static_cast<const MeshCollider&>(c), s, signedScale))
            return false;
        break;
    }
    }
    // Lets a Bullet shape be traced back to its collider.
    s.shape->setUserPointer(&c);
    s.scale = scale;
    return true;
}

// False means nothing was changed, as there is no shape or it is a mesh, and a new scale then
// takes BuildShape.
bool RescaleShape(const Collider& c, ColliderState& s, const Vec3& scale) {
    if (!s.shape)
        return false;
    switch (c.Shape()) {
    case ShapeType::Box:
        s.shape->setLocalScaling(ToBt(scale));
        break;
    case ShapeType::Sphere:
        s.shape->setLocalScaling(btVector3(1, 1, 1) * std::max({scale.x, scale.y, scale.z}));
        break;
    case ShapeType::Capsule:
        s.shape->setLocalScaling(CapsuleScaling(static_cast<const CapsuleCollider&>(c).Direction(), scale));
        break;
    case ShapeType::Mesh:
        return false;
    }
    s.scale = scale;
    return true;
}

} // namespace engine::physics
