// Triangle meshes on the CPU side: positions, normals and per-vertex colours (so a whole character
// with all its coloured parts is one mesh and one draw call), plus a builder of low-poly
// primitives placed with a transform. Meshes are immutable once built and shared between the
// renderers that show them; the GL renderer uploads each one once.
#pragma once

#include "engine/core/math.h"
#include "engine/render/color.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::render {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    uint32_t color; // RGBA8, red in the lowest byte
};

uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t packed);

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Extents() const { return (max - min) * 0.5f; }
};

class Mesh {
public:
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    const Bounds& LocalBounds() const { return m_bounds; }
    /// Radius of the bounding sphere around the bounds' centre, for culling.
    float Radius() const { return m_radius; }
    /// Unique per mesh for the whole run (GPU buffers are keyed by it).
    uint64_t Id() const { return m_id; }

private:
    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices; // triangles, counter-clockwise seen from outside
    Bounds m_bounds;
    float m_radius = 0.0f;
    uint64_t m_id;
};

using MeshPtr = std::shared_ptr<const Mesh>;

/// Builds a mesh from primitives. Each primitive is given in its own unit space and placed by
/// the current transform (Push/Pop nest like a scene graph). Smooth primitives share vertices,
/// faceted ones get flat normals for the low-poly look.
class MeshBuilder {
public:
    MeshBuilder();

    // --- placement ---------------------------------------------------------------------------
    void Push(const Vec3& position, const Quat& rotation = IdentityQuat(), const Vec3& scale = Vec3(1.0f));
    void Pop();
    /// Mirrors the following primitives across the local x = 0 plane (for left/right pairs).
    void SetMirrorX(bool mirror) { m_mirrorX = mirror; }

    // --- primitives (unit sized, centred at the origin unless said) --------------------------
    /// Ellipsoid with radii `radii`; `rings` x `segments` resolution.
    void Sphere(const Vec3& center, const Vec3& radii, const Color& color, int segments = 14, int rings = 9);
    /// Box with half extents `half`, optionally with bevelled (chamfered) edges of size `bevel`.
    void Box(const Vec3& center, const Vec3& half, const Color& color, float bevel = 0.0f);
    /// Frustum of a cone along +Y from y0 (radius r0) to y1 (radius r1), capped.
    void Cylinder(const Vec3& base, float r0, float r1, float height, const Color& color, int segments = 12,
                  bool faceted = false, bool caps = true);
    /// Capsule between two points.
    void Capsule(const Vec3& a, const Vec3& b, float radius, const Color& color, int segments = 12);
    /// Ring around +Y at `center`: major radius R, minor radius r.
    void Torus(const Vec3& center, float majorRadius, float minorRadius, const Color& color,
               int segments = 20, int sides = 8);
    /// Flat polygon (fan) facing +Y at height y; outline points are (x, z), turning from +x toward +z.
    void Polygon(const std::vector<Vec2>& outline, float y, const Color& color);
    /// Appends raw triangles already in the builder's local space (flat shaded).
    void Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color);
    /// Appends another mesh under the current transform.
    void Append(const Mesh& mesh, const Color* tint = nullptr);

    /// Recolours every vertex appended from index `firstVertex` on with `recolor(position, normal, color)`.
    size_t VertexCount() const { return m_vertices.size(); }
    template <typename F> void Recolor(size_t firstVertex, F recolor) {
        RecolorRange(firstVertex, m_vertices.size(), recolor);
    }
    /// Same for the vertices in [firstVertex, endVertex).
    template <typename F> void RecolorRange(size_t firstVertex, size_t endVertex, F recolor) {
        for (size_t i = firstVertex; i < endVertex && i < m_vertices.size(); ++i)
            m_vertices[i].color = PackColor(
                recolor(m_vertices[i].position, m_vertices[i].normal, UnpackColor(m_vertices[i].color)));
    }

    MeshPtr Build() const;

private:
    uint32_t AddVertex(const Vec3& localPosition, const Vec3& localNormal, uint32_t color);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    Mat4 Current() const { return m_stack.back(); }

    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Mat4> m_stack;
    bool m_mirrorX = false;
};

} // namespace engine::render
