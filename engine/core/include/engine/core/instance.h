// EngineInstance<T>: the type of a long-lived component's static `Instance`. It holds nothing
// itself: each use finds the T published on the current engine (Engine::SetSingleton,
// Engine::Current), so `Game::Instance->Play()` reaches the one Game of the engine that is running,
// and two engines in one process each see their own. Reads like a handle: ->, *, Get(), a test
// for null. With checked handles (debug builds), -> and * abort naming T when there is none.
#pragma once

#include "engine/core/engine.h"

namespace engine {

template <typename T> class EngineInstance {
public:
    /// The current engine's T, or null (no engine, or none published).
    T* Get() const {
        const Engine* engine = Engine::Current();
        return engine ? engine->Singleton<T>() : nullptr;
    }
    T* operator->() const { return Deref(); }
    T& operator*() const { return *Deref(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    operator Ref<T>() const { return Ref<T>(Get()); }

private:
    T* Deref() const {
        T* p = Get();
#if ENGINE_CHECKED_HANDLES
        if (!p)
            DeadHandle(typeid(T), Engine::Current() ? "none is published on the current engine"
                                                    : "no engine is current");
#endif
        return p;
    }
};

} // namespace engine
