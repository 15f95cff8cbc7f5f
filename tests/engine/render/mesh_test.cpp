// Mesh builder: every primitive faces outward (the renderer culls back faces, so an inside-out
// part would vanish), also when mirrored or placed with a negative scale; bounds follow placement.
#include "engine/render/mesh.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Vec3;
using engine::render::MeshBuilder;
using engine::render::Rgb;

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

/// Fraction of triangles whose winding normal points away from the solid's core, the segment
/// a..b (a point for most shapes, the axis for a capsule).
float OutwardFraction(const engine::render::Mesh& mesh, const Vec3& coreA, const Vec3& coreB) {
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    int outward = 0, total = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-9f)
            continue;
        ++total;
        Vec3 centroid = (a + b + c) / 3.0f;
        if (glm::dot(n, centroid - ClosestOnSegment(centroid, coreA, coreB)) > 0.0f)
            ++outward;
    }
    return total ? float(outward) / float(total) : 0.0f;
}

struct Case {
    std::string name;
    std::function<void(MeshBuilder&)> add; // centred on the origin
    Vec3 coreA{0.0f}, coreB{0.0f};         // inside the solid
};

TEST(MeshBuilder, PrimitivesFaceOutwardPlainMirroredAndFlipped) {
    const Case cases[] = {
        {"sphere", [](MeshBuilder& mb) { mb.Sphere(Vec3(0.0f), Vec3(1.0f, 0.6f, 0.8f), Rgb(0xff0000)); }},
        {"box", [](MeshBuilder& mb) { mb.Box(Vec3(0.0f), Vec3(1.0f, 0.5f, 0.7f), Rgb(0xff0000)); }},
        {"bevelled box",
         [](MeshBuilder& mb) { mb.Box(Vec3(0.0f), Vec3(1.0f, 0.5f, 0.7f), Rgb(0xff0000), 0.1f); }},
        {"cylinder",
         [](MeshBuilder& mb) { mb.Cylinder(Vec3(0.0f, -1.0f, 0.0f), 1.0f, 0.5f, 2.0f, Rgb(0xff0000)); }},
        {"cone",
         [](MeshBuilder& mb) {
             mb.Cylinder(Vec3(0.0f, -1.0f, 0.0f), 1.0f, 0.0f, 2.0f, Rgb(0xff0000), 8, true);
         }},
        {"capsule",
         [](MeshBuilder& mb) {
             mb.Capsule(Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), 0.4f, Rgb(0xff0000));
         },
         Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f)},
        // A flat polygon faces up: its core is a point below it.
        {"polygon",
         [](MeshBuilder& mb) {
             mb.Polygon({{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 0.0f, Rgb(0xff0000));
         },
         Vec3(0.0f, -1.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        for (int variant = 0; variant < 3; ++variant) {
            MeshBuilder mb;
            if (variant == 1)
                mb.SetMirrorX(true);
            if (variant == 2)
                mb.Push(Vec3(0.0f), engine::IdentityQuat(), Vec3(-1.0f, 1.0f, 1.0f));
            c.add(mb);
            auto mesh = mb.Build();
            // Mirroring maps the core onto itself for every case here (all symmetric in x).
            EXPECT_GT(OutwardFraction(*mesh, c.coreA, c.coreB), 0.97f) << c.name << " variant " << variant;
        }
    }
}

TEST(MeshBuilder, PlacementMovesBoundsAndNormalsStayUnit) {
    MeshBuilder mb;
    mb.Push(Vec3(10.0f, 0.0f, 0.0f), engine::QuatFromEuler(Vec3(0.0f, 90.0f, 0.0f)), Vec3(2.0f));
    mb.Box(Vec3(0.0f), Vec3(1.0f, 1.0f, 0.5f), Rgb(0x00ff00));
    mb.Pop();
    auto mesh = mb.Build();
    EXPECT_NEAR(mesh->LocalBounds().Center().x, 10.0f, 1e-4f);
    // Yawed 90 degrees, the box's half depth 0.5 (scaled 2) lies along x.
    EXPECT_NEAR(mesh->LocalBounds().Extents().x, 1.0f, 1e-4f);
    EXPECT_NEAR(mesh->LocalBounds().Extents().z, 2.0f, 1e-4f);
    for (const auto& v : mesh->Vertices())
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    EXPECT_NE(mesh->Id(), mb.Build()->Id());
}

TEST(MeshBuilder, RecolorRangeTouchesOnlyItsVertices) {
    MeshBuilder mb;
    mb.Sphere(Vec3(0.0f), Vec3(1.0f), Rgb(0xff0000), 6, 4);
    size_t mid = mb.VertexCount();
    mb.Sphere(Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f), Rgb(0xff0000), 6, 4);
    mb.RecolorRange(mid, mb.VertexCount(),
                    [](const Vec3&, const Vec3&, const engine::render::Color&) { return Rgb(0x0000ff); });
    auto mesh = mb.Build();
    for (size_t i = 0; i < mesh->Vertices().size(); ++i)
        EXPECT_EQ(mesh->Vertices()[i].color,
                  engine::render::PackColor(i < mid ? Rgb(0xff0000) : Rgb(0x0000ff)));
}

} // namespace
