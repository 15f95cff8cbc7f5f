// The fire-breathing creature beside the PYROFUZE island, its fireball and breath templates, and
// the timer in the scene that makes it attack now and then.
#pragma once

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace content {
struct ArenaInfo;
}

namespace content::match {

/// Registers the fireball, fire-breath and explosion templates.
void RegisterFireTemplates(engine::Engine& engine);
/// Puts the creature and its attack timer under `root` in the arena being built.
void AddPyrofuzeCreature(engine::Engine& engine, engine::SceneObject& root, const ArenaInfo& arena);

} // namespace content::match
