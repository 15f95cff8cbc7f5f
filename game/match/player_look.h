// Dressing a freshly created player object: the template's placeholder body is hidden, the object
// is named, and the fighter model chosen in the store is put under it without a collider of its own.
#pragma once

#include <string>

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace game {

// Returns the chosen model's template path ("" when no fighter catalogue is loaded).
std::string DressPlayerObject(engine::Engine& eng, engine::SceneObject& playerObject,
                              const std::string& name);

} // namespace game
