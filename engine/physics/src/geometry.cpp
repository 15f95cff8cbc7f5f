// Triangles of colliders in world space (see geometry.h).
#include "engine/physics/geometry.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

#include <cmath>
#include <numbers>

namespace engine::physics {

namespace {

/// Appends a local-space triangle list transformed by `toWorld`, keeping faces outward even
/// under a mirroring scale.
void AppendTransformed(const std::vector<Vec3>& local, const std::vector<uint32_t>& indices,
                       const Mat4& toWorld, TriangleSoup& out) {
    // The soup may already hold triangles of other colliders, so the list's own indices are
    // shifted by the vertex count found on entry.
    const uint32_t base = uint32_t(out.vertices.size());
    for (const Vec3& v : local)
        out.vertices.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
    // An odd number of negative scale axes gives a negative determinant and would turn the faces
    // inward. For scale (-1, 1, 1) the triangle 0, 1, 2 is therefore written as 0, 2, 1; with two
    // negative axes the determinant is positive and the order stays.
    const bool mirrored = glm::determinant(Mat4(toWorld)) < 0.0f;
    // Testing i + 2 against the size drops an incomplete last triple and copes with an empty list:
    // with 7 indices the loop takes i = 0 and 3, then stops at 6.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        out.indices.push_back(base + indices[i]);
        out.indices.push_back(base + indices[mirrored ? i + 2 : i + 1]);
        out.indices.push_back(base + indices[mirrored ? i + 1 : i + 2]);
    }
}

void BoxTriangles(const Vec3& centre, const Vec3& half, std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
    // Each face: outward normal n and tangents u, v with u x v = n.
    const Vec3 axes[6][3] = {{kRight, kUp, kForward},  {-kRight, kForward, kUp}, {kUp, kForward, kRight},
                             {-kUp, kRight, kForward}, {kForward, kRight, kUp},  {-kForward, kUp, kRight}};
    // Corners are not shared between faces, so a box adds 24 vertices and 12 triangles.
    for (const auto& face : axes) {
        const Vec3 n = face[0] * half, u = face[1] * half, w = face[2] * half;
        const uint32_t base = uint32_t(v.size());
        v.push_back(centre + n - u - w);
        v.push_back(centre + n + u - w);
        v.push_back(centre + n + u + w);
        v.push_back(centre + n - u + w);
        // The four corners run counter-clockwise seen from outside, because u x v = n. Both halves
        // of the quad keep that order.
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            idx.push_back(base + k);
    }
}

/// A capsule of radius r whose caps' centres are `halfLength` from the centre along Y (a sphere
/// for 0), as a latitude-longitude polyhedron, rotated so that Y becomes `axis`.
void CapsuleTriangles(const Vec3& centre, float r, float halfLength, Axis axis, std::vector<Vec3>& v,
                      std::vector<uint32_t>& idx) {
    constexpr int kSegments = 8;
    constexpr int kRingsPerCap = 3;
    std::vector<std::pair<float, float>> rings; // (y, ring radius), bottom pole to top pole
    // The bottom cap's angles are -90, -60, -30 and 0 degrees. For r = 1 and halfLength = 2 its
    // rings lie at y = -3, -2.87, -2.5 and -2, with radii of about 0, 0.5, 0.87 and 1.
    for (int i = 0; i <= kRingsPerCap; ++i) {
        const float phi =
            -std::numbers::pi_v<float> / 2 + float(i) * std::numbers::pi_v<float> / 2 / kRingsPerCap;
        rings.push_back({r * std::sin(phi) - halfLength, r * std::cos(phi)});
    }
    // The top cap starts with an equator ring of its own, and the band between the two equators
    // forms the cylinder. For a sphere both equators coincide and that band has no area.
    for (int i = 0; i <= kRingsPerCap; ++i) {
        const float phi = float(i) * std::numbers::pi_v<float> / 2 / kRingsPerCap;
        rings.push_back({r * std::sin(phi) + halfLength, r * std::cos(phi)});
    }
    auto place = [&](Vec3 p) {
        // Cyclic axis permutations keep the winding.
        if (axis == Axis::X)
            p = Vec3(p.y, p.z, p.x);
        else if (axis == Axis::Z)
            p = Vec3(p.z, p.x, p.y);
        return centre + p;
    };
    const uint32_t base = uint32_t(v.size());
    for (const auto& [y, radius] : rings)
        for (int s = 0; s < kSegments; ++s) {
            const float theta = float(s) * 2.0f * std::numbers::pi_v<float> / kSegments;
            v.push_back(place(Vec3(radius * std::cos(theta), y, radius * std::sin(theta))));
        }
    // Each band between neighbouring rings is closed by quads a, b, c, d, wound outward. At a pole
    // the ring shrinks to a point, so one triangle of each quad there has practically no area.
    for (uint32_t ring = 0; ring + 1 < rings.size(); ++ring)
        for (uint32_t s = 0; s < kSegments; ++s) {
            // The last segment joins back to segment 0, which closes the ring.
            const uint32_t s1 = (s + 1) % kSegments;
            const uint32_t a = base + ring * kSegments + s, b = base + (ring + 1) * kSegments + s;
            const uint32_t c = base + (ring + 1) * kSegments + s1, d = base + ring * kSegments + s1;
            for (uint32_t k : {a, b, c, a, c, d})
                idx.push_back(k);
        }
}

} // namespace

// Primitives are built in the collider's local space and get the object's scale, rotation and
// position from the matrix at the end. Triangles are appended; what `out` already holds is kept.
void AppendWorldTriangles(const Collider& collider, TriangleSoup& out) {
    std::vector<Vec3> local;
    std::vector<uint32_t> indices;
    const Vec3 centre = collider.Center();
    switch (collider.Shape()) {
    case ShapeType::Box:
        BoxTriangles(centre, static_cast<const BoxCollider&>(collider).Size() * 0.5f, local, indices);
        break;
    case ShapeType::Sphere:
        CapsuleTriangles(centre, static_cast<const SphereCollider&>(collider).Radius(), 0.0f, Axis::Y, local,
                         indices);
        break;
    case ShapeType::Capsule: {
        const auto& c = static_cast<const CapsuleCollider&>(collider);
        // Height counts both caps: height 2 and radius 0.5 leave 0.5 from the centre to each cap's
        // centre. A height below the diameter would give a negative value, so it is clamped to 0
        // and the capsule becomes a sphere.
        const float half = std::max(0.0f, c.Height() * 0.5f - c.Radius());
        CapsuleTriangles(centre, c.Radius(), half, c.Direction(), local, indices);
        break;
    }
    case ShapeType::Mesh: {
        const auto& mesh = static_cast<const MeshCollider&>(collider);
        AppendTransformed(mesh.Vertices(), mesh.Indices(), collider.Object().LocalToWorld(), out);
        return;
    }
    }
    AppendTransformed(local, indices, collider.Object().LocalToWorld(), out);
}

// Appends to `out` and returns the number of colliders taken, not of triangles.
size_t CollectStaticGeometry(const Engine& engine, uint32_t layerMask, TriangleSoup& out) {
    size_t taken = 0;
    engine.ForEachObject([&](SceneObject& o) {
        // Bit n of the mask admits layer n: a mask of 5 takes layers 0 and 2.
        if (!o.ActiveInHierarchy() || !((layerMask >> o.Layer()) & 1u))
            return;
        for (Collider* c : o.GetComponents<Collider>()) {
            // A collider attached to a rigid body is left out whether or not that body is
            // kinematic.
            if (!c->IsActiveAndEnabled() || c->IsTrigger() || c->AttachedRigidBody())
                continue;
            AppendWorldTriangles(*c, out);
            ++taken;
        }
    });
    return taken;
}

} // namespace engine::physics
