// The banners of the end screens: a small pennant in an arena's colours on either side of a
// screen's title, each showing one of the arenas' pennants at random.
#pragma once

#include "engine/ui/image.h"

#include <vector>

namespace engine {
class SceneObject;
}

namespace content::match {

/// One pennant per arena, in arena order: three bands of the arena's palette, drawn in code.
std::vector<engine::ui::Picture> ArenaBanners();

/// Adds the two banners just outside the left and right edges of `title` (a UI object with a
/// rectangle), so the title's rectangle must leave room for them on the screen.
void AddEndBanners(engine::SceneObject& title);

} // namespace content::match
