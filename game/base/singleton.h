// The creation hook shared by the long-lived managers of the start-up scene: the first copy on an
// engine publishes itself as that engine's instance (what the class's static Instance finds) and
// survives scene loads; a later copy destroys its own object.
#pragma once

#include "engine/core/instance.h"

namespace game {

/// Returns true when `self` is (now) its engine's instance; false for a later copy, which is
/// destroyed.
template <typename T> bool ClaimSingleton(T& self) {
    engine::Engine& engine = self.GetEngine();
    const T* current = engine.Singleton<T>();
    if (current && current != &self) {
        engine.Destroy(self.Object());
        return false;
    }
    engine.MarkPersistent(self.Object());
    engine.SetSingleton<T>(&self);
    return true;
}

/// Withdraws the instance when `self` holds it.
template <typename T> void ReleaseSingleton(T& self) {
    engine::Engine& engine = self.GetEngine();
    if (engine.Singleton<T>() == &self)
        engine.SetSingleton<T>(nullptr);
}

} // namespace game
