// The banners of the end screens: a small striped banner on either side of a screen's title,
// each showing one of the arenas' banners at random.
#pragma once

#include "engine/ui/image.h"

#include <vector>

namespace engine {
class SceneObject;
}

namespace content::match {

/// One banner per arena, in arena order: three bands of the arena's palette, drawn in code.
std::vector<engine::ui::Picture> ArenaBanners();

/// Adds the two banners at the left and right edges of `title` (a UI object with a rectangle).
void AddEndBanners(engine::SceneObject& title);

} // namespace content::match
