// The four styles of every fighter: normal (as designed), clothed (shirt, sneakers and a cap),
// ninja (dark suit, belt and a red headband with tails) and zombie (pale green skin, patches,
// stitches and one blank eye).
#pragma once

#include "fighters/fighter_design.h"
#include "fighters/fighter_mesh.h"

#include <cstddef>

namespace content::fighters {

/// Vertex ranges of the body plan's parts in the builder, so styles can recolour them.
struct PartRanges {
    size_t bodyBegin = 0, bodyEnd = 0;
    size_t feetBegin = 0, feetEnd = 0;
    size_t armsBegin = 0, armsEnd = 0;
    size_t handsBegin = 0, handsEnd = 0;
    size_t headBegin = 0, headEnd = 0;
    size_t eyesBegin = 0, eyesEnd = 0;
};

void ApplyStyle(MeshBuilder& mb, const AnimalDesign& design, Style style, const FighterFrame& frame,
                const PartRanges& parts);

} // namespace content::fighters
