// Scenery pieces placed around the arenas (never on the play surface): islets, palms, rocks,
// clouds, tombstones, cacti, mushrooms, icebergs, crystals, lava rocks, a volcano. Each adds its
// triangles to a builder at a ground point; `s` scales it.
#pragma once

#include "engine/render/mesh.h"

namespace content::arenas::props {

using engine::Vec3;
using engine::render::Color;
using engine::render::MeshBuilder;

void Islet(MeshBuilder& mb, const Vec3& at, float radius, const Color& top, const Color& side);
void Palm(MeshBuilder& mb, const Vec3& at, float s, float lean);
void Rock(MeshBuilder& mb, const Vec3& at, float s, const Color& color);
void Cloud(MeshBuilder& mb, const Vec3& at, float s);
void Tombstone(MeshBuilder& mb, const Vec3& at, float s, float tilt);
void Pumpkin(MeshBuilder& mb, const Vec3& at, float s);
void DeadTree(MeshBuilder& mb, const Vec3& at, float s);
void Cactus(MeshBuilder& mb, const Vec3& at, float s);
void Mushroom(MeshBuilder& mb, const Vec3& at, float s, const Color& cap);
void Flower(MeshBuilder& mb, const Vec3& at, float s, const Color& petals);
void Iceberg(MeshBuilder& mb, const Vec3& at, float s);
void Crystal(MeshBuilder& mb, const Vec3& at, float s, const Color& color);
void LavaRock(MeshBuilder& mb, const Vec3& at, float s);
void Volcano(MeshBuilder& mb, const Vec3& at, float s);
void Pine(MeshBuilder& mb, const Vec3& at, float s, const Color& needles);

} // namespace content::arenas::props
