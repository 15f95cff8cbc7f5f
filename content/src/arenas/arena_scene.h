// Builds an arena scene: "Island" (layer "Default", static collider), "Water" (layer "Water",
// animated sea, kill volume), "Scenery", "Directional Light", the camera rig "CameraRig" with
// "Main Camera" as its child, "Waypoints" with "Waypoint0".."Waypoint7", the "Scene" object that
// carries the match components, and the ambient particles.
#pragma once

#include "arenas/arena_design.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
} // namespace engine

namespace content::arenas {

/// Builds the arena's objects into the scene being built, `origin` offsetting everything (the
/// tour lays several arenas side by side).
void BuildArena(engine::Engine& engine, const ArenaDesign& design,
                const engine::Vec3& origin = engine::Vec3(0.0f), bool withCamera = true);

/// Registers the scene "Level<id>" and the preview template of one arena.
void RegisterArena(engine::Engine& engine, const ArenaDesign& design);

/// Adds the match components to an arena's "Scene" object (the match's own code fills this).
void AddMatchComponents(engine::SceneObject& sceneObject, const ArenaInfo& info);

/// Adds the static colliders of the island and the water's kill volume.
void AddIslandCollider(engine::SceneObject& island, const ArenaInfo& info);
void AddWaterCollider(engine::SceneObject& water, const ArenaInfo& info);

} // namespace content::arenas
