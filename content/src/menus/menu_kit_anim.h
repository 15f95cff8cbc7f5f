// The animator of a button holder: the held button pops in with an overshoot and breathes while it
// is shown ("True") and rests while it is hidden ("False").
#pragma once

namespace engine {
class SceneObject;
}

namespace content::menus {

/// Adds the animator to `holder`, animating its first child.
void AddShowAnimator(engine::SceneObject& holder);

} // namespace content::menus
