// The creation hook shared by the long-lived managers of the start-up scene: the first copy
// publishes itself in the class's static Instance and survives scene loads; a later copy destroys
// its own object.
#pragma once

#include "engine/core/engine.h"

namespace game {

/// Returns true when `self` is (now) the instance; false for a later copy, which is destroyed.
template <typename T> bool ClaimSingleton(T& self, engine::Ref<T>& instance) {
    if (instance && instance.Get() != &self) {
        self.GetEngine().Destroy(self.Object());
        return false;
    }
    self.GetEngine().MarkPersistent(self.Object());
    instance = &self;
    return true;
}

/// Clears the instance when `self` holds it.
template <typename T> void ReleaseSingleton(T& self, engine::Ref<T>& instance) {
    if (instance.Get() == &self)
        instance = nullptr;
}

} // namespace game
