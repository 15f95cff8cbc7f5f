// The island's floor for the match's physics: the arena's ground collider is a fan of triangles
// that all meet in the middle, so every fighter near the middle touches all of them each physics
// step. The floor replaces it with a box under the middle and a rim of small triangles out to
// the same outline, so the edge stays exactly where it was and a fighter touches only one box or
// a few triangles.
#pragma once

namespace engine {
class SceneObject;
}

namespace content::match {

/// Swaps the fan collider of `island` (a MeshCollider whose first vertex is the centre and the
/// others the outline, counter-clockwise or clockwise) for the box-and-rim floor on a child
/// "IslandFloor" on the island's layer. False, leaving the island as it was, when the island has
/// no such collider.
bool UseBoxAndRimFloor(engine::SceneObject& island);

} // namespace content::match
