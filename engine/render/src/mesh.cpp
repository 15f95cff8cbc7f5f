// Mesh storage and the primitive builder (spheres, boxes, cylinders, capsules, tori, polygons).
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::render {

namespace {
// Ids start at 1, and the atomic increment keeps them distinct even when meshes are built on
// several threads.
std::atomic<uint64_t> g_nextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// Shortest rotation taking unit vector `from` onto unit vector `to`.
Quat RotationBetween(const Vec3& from, const Vec3& to) {
    float d = glm::dot(from, to);
    // For nearly opposite vectors both 1 + d and the cross product approach zero, leaving nothing
    // to normalise. A half turn about a perpendicular axis does the job; the helper axis is
    // switched when `from` lies close to X, so that the cross product keeps a usable length.
    if (d < -0.9999f) {
        Vec3 axis =
            std::abs(from.x) < 0.9f ? glm::cross(from, Vec3(1, 0, 0)) : glm::cross(from, Vec3(0, 0, 1));
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vec3 c = glm::cross(from, to);
    // Normalising (1 + d, cross) yields the half-angle quaternion without trigonometry. For a
    // right angle d is 0 and the cross product has length 1, so w becomes 0.707, the cosine of 45
    // degrees.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}
} // namespace

uint32_t PackColor(const Color& c) {
    // Clamping comes first so that a channel above 1 cannot spill into its neighbour. Adding 0.5
    // rounds to nearest: 0.5 becomes 128.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

// Reads the layout PackColor writes, red in the lowest byte. Packing the result again gives the
// same value.
Color UnpackColor(uint32_t p) {
    return Color(float(p & 0xff) / 255.0f, float((p >> 8) & 0xff) / 255.0f, float((p >> 16) & 0xff) / 255.0f,
                 float((p >> 24) & 0xff) / 255.0f);
}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : m_vertices(std::move(vertices)), m_indices(std::move(indices)), m_id(g_nextMeshId++) {
    if (!m_vertices.empty()) {
        // Seeding from the first vertex keeps the origin out of the box when the mesh lies away
        // from it. An empty mesh skips this and keeps the default bounds and radius.
        m_bounds.min = m_bounds.max = m_vertices[0].position;
        for (const Vertex& v : m_vertices) {
            m_bounds.min = glm::min(m_bounds.min, v.position);
            m_bounds.max = glm::max(m_bounds.max, v.position);
        }
        // The radius is measured from the box centre, so the sphere encloses every vertex but need
        // not be the smallest one.
        Vec3 c = m_bounds.Center();
        for (const Vertex& v : m_vertices)
            m_radius = std::max(m_radius, glm::length(v.position - c));
    }
}

MeshBuilder::MeshBuilder() {
    // The identity at the bottom is never popped, so the stack always has a matrix on top.
    m_stack.push_back(Mat4(1.0f));
}

void MeshBuilder::Push(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    // Points are scaled first, then rotated, then moved. Multiplying by the current matrix on the
    // left makes nested pushes relative to their parent.
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.0f), scale);
    m_stack.push_back(Current() * m);
}

void MeshBuilder::Pop() {
    // Surplus pops are ignored rather than emptying the stack.
    if (m_stack.size() > 1)
        m_stack.pop_back();
}

uint32_t MeshBuilder::AddVertex(const Vec3& p, const Vec3& n, uint32_t color) {
    Vec3 lp = p;
    Vec3 ln = n;
    // The mirror acts in local space, before the stack matrix, so it reflects across the X = 0
    // plane of the current frame.
    if (m_mirrorX) {
        lp.x = -lp.x;
        ln.x = -ln.x;
    }
    const Mat4 m = Current();
    Vec3 wp = Vec3(m * Vec4(lp, 1.0f));
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: a scale
    // of (2,1,1) turns the direction (1,1,0) into (0.5,1,0). The length is no longer 1 after that,
    // and a normal that collapses to zero falls back to up.
    Vec3 wn = glm::mat3(glm::inverseTranspose(m)) * ln;
    float len = glm::length(wn);
    wn = len > 1e-8f ? wn / len : Vec3(0.0f, 1.0f, 0.0f);
    m_vertices.push_back({wp, wn, color});
    return uint32_t(m_vertices.size() - 1);
}

// The flip is decided from the mirror flag and matrix in force now, so call this under the same
// state as the AddVertex calls for its corners. A mirror combined with a negative determinant
// cancels out and leaves the order alone.
void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // A mirror or a negative scale flips the winding; keep triangles facing outward.
    bool flip = m_mirrorX != (glm::determinant(glm::mat3(Current())) < 0.0f);
    m_indices.push_back(a);
    m_indices.push_back(flip ? c : b);
    m_indices.push_back(flip ? b : c);
}

void MeshBuilder::Sphere(const Vec3& center, const Vec3& radii, const Color& color, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    const uint32_t col = PackColor(color);
    const uint32_t first = uint32_t(m_vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / float(rings);
        float phi = v * kPi; // 0 at the top
        // The seam column is stored twice, at s = 0 and s = segments, so a row has segments + 1
        // vertices.
        for (int s = 0; s <= segments; ++s) {
            float theta = float(s) / float(segments) * 2.0f * kPi;
            Vec3 unit(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            Vec3 p = center + unit * radii;
            // Dividing by the radii, rather than multiplying, tilts the normal toward the flatter
            // side of the ellipsoid. Each radius must be non-zero.
            Vec3 n = unit / radii; // ellipsoid normal
            AddVertex(p, glm::normalize(n), col);
        }
    }
    const uint32_t stride = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = first + uint32_t(r) * stride + uint32_t(s);
            uint32_t b = a + stride;
            // In the first row a and a + 1 both sit on the pole, and in the last row b and b + 1
            // do, so the triangle that would have no area is left out. With 8 segments and 4
            // rings, 64 - 16 = 48 triangles remain.
            if (r > 0)
                AddTriangle(a, b, a + 1);
            if (r < rings - 1)
                AddTriangle(a + 1, b, b + 1);
        }
}

void MeshBuilder::Box(const Vec3& c, const Vec3& h, const Color& color, float bevel) {
    const uint32_t col = PackColor(color);
    // Stopping at 90% of the smallest half extent keeps the faces from shrinking to nothing: half
    // extents (1, 0.5, 2) with a bevel of 1 use 0.45. The half extents must not be negative, since
    // clamp needs its upper limit at or above zero.
    bevel = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.9f);
    // Six faces, inset by the bevel; the chamfers are added as strips between them.
    struct Face {
        Vec3 n, u, v;
    };
    // In each entry u cross v equals n, which is what makes the corner order i0, i1, i2 wind
    // counter-clockwise seen from outside. Keep that when editing the table.
    const Face faces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    auto extent = [&](const Vec3& axis) { return std::abs(glm::dot(axis, h)); };
    for (const Face& f : faces) {
        float dn = extent(f.n), du = extent(f.u) - bevel, dv = extent(f.v) - bevel;
        Vec3 o = c + f.n * dn;
        uint32_t i0 = AddVertex(o - f.u * du - f.v * dv, f.n, col);
        uint32_t i1 = AddVertex(o + f.u * du - f.v * dv, f.n, col);
        uint32_t i2 = AddVertex(o + f.u * du + f.v * dv, f.n, col);
        uint32_t i3 = AddVertex(o - f.u * du + f.v * dv, f.n, col);
        AddTriangle(i0, i1, i2);
        AddTriangle(i0, i2, i3);
    }
    if (bevel <= 0.0f)
        return;
    // Edge chamfers (12) and corner triangles (8).
    for (int axis = 0; axis < 3; ++axis) {
        for (int sa = -1; sa <= 1; sa += 2)
            for (int sb = -1; sb <= 1; sb += 2) {
                int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                Vec3 dir(0.0f), p1(0.0f), p2(0.0f);
                dir[axis] = 1.0f;
                // The strip stops one bevel short of each end, leaving the gap that the corner
                // triangles close.
                float len = h[axis] - bevel;
                // Points on the two faces meeting at this edge.
                p1[a1] = float(sa) * h[a1];
                p1[a2] = float(sb) * (h[a2] - bevel);
                p2[a1] = float(sa) * (h[a1] - bevel);
                p2[a2] = float(sb) * h[a2];
                Vec3 n(0.0f);
                n[a1] = float(sa);
                n[a2] = float(sb);
                n = glm::normalize(n);
                uint32_t q0 = AddVertex(c + p1 - dir * len, n, col);
                uint32_t q1 = AddVertex(c + p1 + dir * len, n, col);
                uint32_t q2 = AddVertex(c + p2 + dir * len, n, col);
                uint32_t q3 = AddVertex(c + p2 - dir * len, n, col);
                // Orientation: make the quad face outward.
                Vec3 fn = glm::cross(m_vertices[q1].position - m_vertices[q0].position,
                                     m_vertices[q2].position - m_vertices[q0].position);
                Vec3 wn = m_vertices[q0].normal;
                // The winding is tested on transformed positions and normals, so mirrors and
                // negative scales are already accounted for. The indices are pushed directly
                // because AddTriangle would flip them a second time.
                if (glm::dot(fn, wn) >= 0.0f) {
                    m_indices.insert(m_indices.end(), {q0, q1, q2, q0, q2, q3});
                } else {
                    m_indices.insert(m_indices.end(), {q0, q2, q1, q0, q3, q2});
                }
            }
    }
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                Vec3 s{float(sx), float(sy), float(sz)};
                Vec3 n = glm::normalize(s);
                // Each of the three points coincides with the inset corner of one face. For half
                // extents of 1 and a bevel of 0.1, the x point of the positive corner is (1, 0.9,
                // 0.9).
                Vec3 px = c + s * Vec3(h.x, h.y - bevel, h.z - bevel);
                Vec3 py = c + s * Vec3(h.x - bevel, h.y, h.z - bevel);
                Vec3 pz = c + s * Vec3(h.x - bevel, h.y - bevel, h.z);
                uint32_t a = AddVertex(px, n, col), b = AddVertex(py, n, col), d = AddVertex(pz, n, col);
                Vec3 fn = glm::cross(m_vertices[b].position - m_vertices[a].position,
                                     m_vertices[d].position - m_vertices[a].position);
                if (glm::dot(fn, m_vertices[a].normal) >= 0.0f)
                    m_indices.insert(m_indices.end(), {a, b, d});
                else
                    m_indices.insert(m_indices.end(), {a, d, b});
            }
}

void MeshBuilder::Cylinder(const Vec3& base, float r0, float r1, float height, const Color& color,
                           int segments, bool faceted, bool caps) {
    segments = std::max(3, segments);
    const uint32_t col = PackColor(color);
    // The slope tilts side normals toward the narrow end: radii 2 and 1 over a height of 1 give
    // slope 1, a normal 45 degrees upward. The floor on the height avoids dividing by zero.
    const float slope = (r0 - r1) / std::max(1e-5f, height);
    for (int s = 0; s < segments; ++s) {
        float t0 = float(s) / float(segments) * 2.0f * kPi;
        float t1 = float(s + 1) / float(segments) * 2.0f * kPi;
        Vec3 d0(std::sin(t0), 0.0f, std::cos(t0)), d1(std::sin(t1), 0.0f, std::cos(t1));
        Vec3 n0 = glm::normalize(d0 + Vec3(0.0f, slope, 0.0f));
        Vec3 n1 = glm::normalize(d1 + Vec3(0.0f, slope, 0.0f));
        // Segments do not share vertices, so giving both edges the mid-angle normal makes each
        // side shade flat.
        if (faceted) {
            Vec3 dm = glm::normalize(d0 + d1);
            n0 = n1 = glm::normalize(dm + Vec3(0.0f, slope, 0.0f));
        }
        uint32_t a = AddVertex(base + d0 * r0, n0, col);
        uint32_t b = AddVertex(base + d1 * r0, n1, col);
        uint32_t c = AddVertex(base + d1 * r1 + Vec3(0.0f, height, 0.0f), n1, col);
        uint32_t d = AddVertex(base + d0 * r1 + Vec3(0.0f, height, 0.0f), n0, col);
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
        if (caps) {
            // A radius of zero makes a cone tip, where a cap would have no area. Caps add their
            // own vertices because their normals differ from those of the sides.
            if (r1 > 1e-5f) {
                uint32_t top = AddVertex(base + Vec3(0.0f, height, 0.0f), kUp, col);
                uint32_t e = AddVertex(base + d0 * r1 + Vec3(0.0f, height, 0.0f), kUp, col);
                uint32_t f = AddVertex(base + d1 * r1 + Vec3(0.0f, height, 0.0f), kUp, col);
                AddTriangle(top, e, f);
            }
            if (r0 > 1e-5f) {
                uint32_t bottom = AddVertex(base, -kUp, col);
                uint32_t e = AddVertex(base + d0 * r0, -kUp, col);
                uint32_t f = AddVertex(base + d1 * r0, -kUp, col);
                // The order is reversed compared with the top cap so that this one faces down.
                AddTriangle(bottom, f, e);
            }
        }
    }
}

void MeshBuilder::Capsule(const Vec3& a, const Vec3& b, float radius, const Color& color, int segments) {
    Vec3 axis = b - a;
    float len = glm::length(axis);
    // When both ends coincide there is no axis to align, so the identity is used and the result
    // looks like a single sphere.
    Quat rot = len > 1e-6f ? RotationBetween(kUp, axis / len) : IdentityQuat();
    Push(a, rot);
    Cylinder(Vec3(0.0f), radius, radius, len, color, segments, false, false);
    // Whole spheres are used at both ends, their inner halves hidden inside the tube. The shape
    // therefore reaches one radius past `a` and `b`.
    Sphere(Vec3(0.0f), Vec3(radius), color, segments, std::max(4, segments / 2));
    Sphere(Vec3(0.0f, len, 0.0f), Vec3(radius), color, segments, std::max(4, segments / 2));
    Pop();
}

// The ring lies in the XZ plane; R runs to the middle of the tube and r is the tube's own radius,
// so 2 and 0.5 span 1.5 to 2.5 from the centre. The counts are not clamped as in Sphere, so pass
// at least 3 of each for a closed shape.
void MeshBuilder::Torus(const Vec3& center, float R, float r, const Color& color, int segments, int sides) {
    const uint32_t col = PackColor(color);
    const uint32_t first = uint32_t(m_vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float u = float(s) / float(segments) * 2.0f * kPi;
        Vec3 d(std::sin(u), 0.0f, std::cos(u));
        for (int k = 0; k <= sides; ++k) {
            float v = float(k) / float(sides) * 2.0f * kPi;
            Vec3 n = d * std::cos(v) + kUp * std::sin(v);
            AddVertex(center + d * R + n * r, n, col);
        }
    }
    const uint32_t stride = uint32_t(sides + 1);
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            uint32_t a = first + uint32_t(s) * stride + uint32_t(k);
            uint32_t b = a + stride;
            AddTriangle(a, b, b + 1);
            AddTriangle(a, b + 1, a + 1);
        }
}

void MeshBuilder::Polygon(const std::vector<Vec2>& outline, float y, const Color& color) {
    if (outline.size() < 3)
        return;
    const uint32_t col = PackColor(color);
    Vec2 c(0.0f);
    for (const Vec2& p : outline)
        c += p;
    // This is the mean of the points, and the fan is built around it. The outline must be convex,
    // or at least have every edge in plain view from this point, or triangles will overlap.
    c /= float(outline.size());
    uint32_t center = AddVertex(Vec3(c.x, y, c.y), kUp, col);
    uint32_t first = uint32_t(m_vertices.size());
    for (const Vec2& p : outline)
        AddVertex(Vec3(p.x, y, p.y), kUp, col);
    const uint32_t n = uint32_t(outline.size());
    // Points turning from +x toward +z: this winding makes the face point up.
    for (uint32_t i = 0; i < n; ++i)
        AddTriangle(center, first + (i + 1) % n, first + i);
}

void MeshBuilder::Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color) {
    const uint32_t col = PackColor(color);
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // The normal follows the order a, b, c by the right-hand rule. A triangle without area gets
    // the up vector instead of a division by zero.
    n = len > 1e-9f ? n / len : kUp;
    uint32_t i = AddVertex(a, n, col), j = AddVertex(b, n, col), k = AddVertex(c, n, col);
    AddTriangle(i, j, k);
}

void MeshBuilder::Append(const Mesh& mesh, const Color* tint) {
    const uint32_t first = uint32_t(m_vertices.size());
    for (const Vertex& v : mesh.Vertices()) {
        // PackColor clamps the product, so a tint above 1 saturates instead of wrapping. Without a
        // tint the packed value is copied unchanged.
        uint32_t col = tint ? PackColor(UnpackColor(v.color) * *tint) : v.color;
        AddVertex(v.position, v.normal, col);
    }
    const auto& idx = mesh.Indices();
    // Source indices count from zero, so they are shifted by `first`. An incomplete triple at the
    // end is dropped: 7 indices give 2 triangles. AddVertex and AddTriangle apply the current
    // transform and mirror to the copy.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        AddTriangle(first + idx[i], first + idx[i + 1], first + idx[i + 2]);
}

MeshPtr MeshBuilder::Build() const {
    // The mesh gets copies of both lists, so the builder can go on adding without changing it.
    // Each call makes a mesh with a new id, even from the same contents.
    return std::make_shared<const Mesh>(m_vertices, m_indices);
}

} // namespace engine::render
