// Builds the mesh of one fighter: the body plan, the animal's features, then the style.
#pragma once

#include "engine/render/mesh.h"
#include "fighters/fighter_design.h"

namespace content::fighters {

enum class Style { Normal = 0, Clothed = 1, Ninja = 2, Zombie = 3 };

engine::render::MeshPtr BuildFighterMesh(const AnimalDesign& design, Style style);

} // namespace content::fighters
