// The engine context: owns the scenes, the templates, time, input, the random source, the
// preference store, the layer table, the routine scheduler and the systems, and runs frames.
//
// Frame order (Engine::Frame):
//   1. input events (systems' OnInput)
//   2. creation hooks and enables of objects that became active, then first ticks of components
//      that have not ticked yet
//   3. physics steps at a fixed 0.02 s (each: components' physics ticks, systems' physics step with
//      the contact callbacks, routines waiting for the physics step)
//   4. frame ticks, then systems' OnFrameUpdate
//   5. routines waiting for a frame, for seconds or for another routine; named delayed calls
//   6. late ticks, then systems' OnLateUpdate
//   7. render and UI (systems' OnRender)
//   8. routines waiting for the end of the frame
//   9. deferred destroys, then queued scene loads and unloads
#pragma once

#include "engine/core/input.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/scenes.h"
#include "engine/core/scheduler.h"
#include "engine/core/system.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class RoutineScheduler;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- the current engine --------------------------------------------------------------------
    /// The engine this thread works for, or null. Each engine makes itself current around
    /// everything it runs (frames, scene loads, instantiation, hooks it calls directly, shutdown)
    /// and restores the previous one after, so code run from there (the game's singletons' Instance)
    /// finds its own engine even when several engines take turns on one thread. An engine made while
    /// none is current becomes current; a destroyed engine stops being current. Code that reaches an
    /// engine's singletons from outside (tests, tools driving two engines) uses EngineScope.
    static Engine* Current();

    // --- frames --------------------------------------------------------------------------------
    /// Runs one frame of `dt` unscaled seconds (negative or non-finite values count as 0).
    void Frame(float dt);
    /// Runs `count` frames of `dt` seconds each.
    void Frames(int count, float dt);
    /// Physics steps taken per frame at most, so a long frame cannot spiral.
    static constexpr int kMaxPhysicsStepsPerFrame = 8;

    /// Notifies every component that the application was paused or resumed.
    void NotifyAppPause(bool paused);
    /// Asks the application to quit: every component gets OnAppQuit once; QuitRequested() turns true.
    void Quit();
    bool QuitRequested() const { return m_quitRequested; }
    /// Runs OnDebugGui on every active-and-enabled component (the UI system calls it while drawing).
    void RunDebugGui();

    // --- objects -------------------------------------------------------------------------------
    /// Creates an active object under `parent`, or at the root of the scene being built, or of the
    /// active scene.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Creates a copy of a registered template; null (and a logged error) for an unknown path.
    /// The copy's root is placed at `position` and `rotation` in world space.
    SceneObject* Instantiate(std::string_view templatePath, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    /// Creates a copy that keeps the transform its template gives it, under `parent` if given.
    SceneObject* Instantiate(std::string_view templatePath, SceneObject* parent = nullptr);
    /// Destroys the object and its subtree at the end of this frame (or after `delay` seconds).
    void Destroy(SceneObject& object, double delay = 0.0);
    void Destroy(Component& component);
    /// Destroys at once. Never call it on the object whose component is running right now.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    /// Moves the object's root into the persistent scene, which replace loads keep.
    void MarkPersistent(SceneObject& object);

    /// First object with this name in the loaded scenes (active ones only unless asked).
    SceneObject* FindObject(std::string_view name, bool includeInactive = false) const;
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// Visits every object of every loaded scene, depth-first, roots in scene order.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;

    // --- services ------------------------------------------------------------------------------
    Time& GetTime() { return m_time; }
    const Time& GetTime() const { return m_time; }
    Input& GetInput() { return m_input; }
    Random& GetRandom() { return m_random; }
    Prefs& GetPrefs() { return m_prefs; }
    Layers& GetLayers() { return m_layers; }
    SceneManager& Scenes() { return *m_scenes; }
    const SceneManager& Scenes() const { return *m_scenes; }
    Templates& GetTemplates() { return m_templates; }
    RoutineScheduler& Routines() { return *m_routines; }
    /// The slot table of this engine's objects and components (what their handles resolve in).
    SlotTable& Slots() { return m_slots; }
    const SlotTable& Slots() const { return m_slots; }
    /// True when no window or audio device is used: nothing is drawn or heard (set by the app).
    bool Headless() const { return m_headless; }
    void SetHeadless(bool headless) { m_headless = headless; }

    // --- systems -------------------------------------------------------------------------------
    /// Adds a system; systems run in the order they were added. Safe from inside a system hook.
    template <typename T, typename... Args> T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        m_systems.push_back({std::type_index(typeid(T)), std::move(system)});
        return ref;
    }
    /// The system of exactly type T (a cheap type comparison), else the first one derived from T.
    template <typename T> T* GetSystem() const {
        for (const auto& entry : m_systems)
            if (entry.type == std::type_index(typeid(T)))
                return static_cast<T*>(entry.system.get());
        for (const auto& entry : m_systems)
            if (auto* t = dynamic_cast<T*>(entry.system.get()))
                return t;
        return nullptr;
    }

    /// Shuts down: systems' OnShutdown, then every scene is destroyed (with OnDestroy hooks).
    void Shutdown();

    // --- per-engine state ----------------------------------------------------------------------
    /// The long-lived component of type T published on this engine (see SetSingleton), or null.
    template <typename T> T* Singleton() const {
        const void* key = TypeKey<T>();
        for (const SingletonEntry& e : m_singletons)
            if (e.type == key)
                return static_cast<T*>(e.instance.Get());
        return nullptr;
    }
    /// Publishes `instance` as this engine's T (null withdraws it).
    template <typename T> void SetSingleton(T* instance) {
        static_assert(std::is_base_of_v<Component, T>, "SetSingleton<T>: T must be a component");
        const void* key = TypeKey<T>();
        for (SingletonEntry& e : m_singletons)
            if (e.type == key) {
                e.instance = instance;
                return;
            }
        m_singletons.push_back({key, instance});
    }
    /// This engine's own T (default-constructed on first use, destroyed with the engine): state
    /// that would otherwise be a process-wide static (registries, counters) lives here instead.
    template <typename T> T& Local() {
        const void* key = TypeKey<T>();
        for (const LocalEntry& e : m_locals)
            if (e.type == key)
                return *static_cast<T*>(e.value.get());
        m_locals.push_back({key, LocalPtr(new T(), [](void* p) { delete static_cast<T*>(p); })});
        return *static_cast<T*>(m_locals.back().value.get());
    }

private:
    friend class SceneObject;
    friend class Component;
    friend class SceneManager;

    // Lifecycle plumbing used by SceneObject / Component / SceneManager.
    void RegisterComponent(Component& c);
    void OnActivationChanged(SceneObject& root, bool nowActive);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void RefreshReady(Component& c);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void BeginConstruction() { ++m_constructionDepth; }
    void EndConstruction();
    void RunDeferredDestroys();
    void RunFirstTicks();
    template <typename Call> void RunTicks(int list, Call call);
    /// Index loop: a system hook may add systems (they join this very pass).
    template <typename Fn> void ForEachSystem(const Fn& fn) {
        for (size_t i = 0; i < m_systems.size(); ++i)
            fn(*m_systems[i].system);
    }
    void ForEachCreatedComponent(const std::function<void(Component&)>& visit);
    SceneObject* InstantiateInternal(std::string_view path, SceneObject* parent, const Vec3* position,
                                     const Quat* rotation);
    void RemoveFromTickLists(Component& c);
    void CompactTickList(int list);
    std::unique_ptr<SceneObject> DetachObject(SceneObject& object);
    uint32_t NextComponentSerial() { return m_nextComponentSerial++; }
    Component* ResolveComponent(SlotId id) const { return static_cast<Component*>(m_slots.Resolve(id)); }
    SceneObject* ResolveObject(SlotId id) const { return static_cast<SceneObject*>(m_slots.Resolve(id)); }

    SlotTable m_slots; // first: it outlives every object and component of this engine
    struct SingletonEntry {
        const void* type;
        Ref<Component> instance;
    };
    std::vector<SingletonEntry> m_singletons;
    using LocalPtr = std::unique_ptr<void, void (*)(void*)>;
    struct LocalEntry {
        const void* type;
        LocalPtr value;
    };
    std::vector<LocalEntry> m_locals; // before the scenes: alive while their objects are destroyed
    Time m_time;
    Input m_input;
    Random m_random;
    Prefs m_prefs;
    Layers m_layers;
    Templates m_templates;
    std::unique_ptr<RoutineScheduler> m_routines;
    std::unique_ptr<SceneManager> m_scenes;
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };
    std::vector<SystemEntry> m_systems;

    std::vector<Component*> m_tickLists[3]; // frame, physics, late; null entries are removed later
    bool m_tickListDirty[3] = {false, false, false};
    std::vector<SlotId> m_startQueue;  // components waiting for their first tick
    std::vector<SlotId> m_createQueue; // components whose creation hook waits for construction
    struct DelayedDestroy {
        SlotId object;
        double due;
    };
    std::vector<SlotId> m_destroyQueue; // objects to destroy this frame
    std::vector<SlotId> m_destroyComponentQueue;
    std::vector<DelayedDestroy> m_delayedDestroys;
    int m_constructionDepth = 0;
    Scene* m_buildScene = nullptr; // scene being built, receives new root objects
    int64_t m_nextInstanceId = 1;
    uint32_t m_nextComponentSerial = 1;
    bool m_quitRequested = false;
    bool m_shutdown = false;
    bool m_headless = false; // set by the launcher and the headless match runner
};

/// Makes `engine` current for this scope and restores the previous one after (see
/// Engine::Current). Cheap: a pointer swap.
class EngineScope {
public:
    explicit EngineScope(Engine& engine);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    Engine* m_previous;
};

template <typename T> T* Engine::FindObjectOfType(bool includeInactive) const {
    for (size_t s = 0; s < m_scenes->LoadedCount(); ++s) {
        Scene* scene = m_scenes->LoadedAt(s);
        for (size_t r = 0; r < scene->RootCount(); ++r)
            if (T* t = scene->Root(r)->GetComponentInChildren<T>(includeInactive))
                return t;
    }
    return nullptr;
}

template <typename T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (size_t s = 0; s < m_scenes->LoadedCount(); ++s) {
        Scene* scene = m_scenes->LoadedAt(s);
        for (size_t r = 0; r < scene->RootCount(); ++r) {
            auto found = scene->Root(r)->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
    }
    return out;
}

} // namespace engine
