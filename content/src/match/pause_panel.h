// The match's pause button (top right corner) and its panel: heading, RESUME and LEAVE, wired to
// game::PauseMenu.
#pragma once

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace game {
class SceneController;
}

namespace content::match {

/// Adds the pause button and the (hidden) panel to the match canvas.
void AddPausePanel(engine::Engine& engine, engine::SceneObject& canvas, game::SceneController& referee);

} // namespace content::match
