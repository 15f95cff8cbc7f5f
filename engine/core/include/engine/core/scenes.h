// Scenes: a registry of scene builders by name (their registration order is the build-index
// list), the loaded scenes with their root objects, and loading in replace or additive mode,
// plainly or asynchronously with a progress value spread over frames. Loads and unloads take
// effect at the end of a frame, after the deferred destroys, so no tick ever sees a half-replaced
// world. Objects marked persistent live in a scene of their own that replace loads keep.
#pragma once

#include "engine/core/event.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

enum class LoadMode { Replace, Additive };

class Scene {
public:
    const std::string& Name() const { return m_name; }
    int BuildIndex() const { return m_buildIndex; }
    bool IsLoaded() const { return m_loaded; }
    bool IsPersistent() const { return m_persistent; }
    size_t RootCount() const { return m_roots.size(); }
    SceneObject* Root(size_t i) const { return i < m_roots.size() ? m_roots[i].get() : nullptr; }
    /// Depth-first search of the whole scene for an object with this name.
    SceneObject* Find(std::string_view name) const;

private:
    friend class Engine;
    friend class SceneManager;
    friend class SceneObject;
    std::string m_name;
    int m_buildIndex = -1;
    bool m_loaded = false;
    bool m_persistent = false;
    uint64_t m_serial = 0;
    std::vector<std::unique_ptr<SceneObject>> m_roots;
};

/// Progress of an asynchronous load or unload. Stays valid after the operation ended.
class AsyncOperation {
public:
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }

private:
    friend class SceneManager;
    float m_progress = 0.0f;
    bool m_done = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Engine&, Scene&)>;
    /// Frames an asynchronous load spreads its progress over before the scene is built.
    static constexpr int kAsyncLoadFrames = 3;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    /// Registers a scene; its build index is the number of scenes registered before it.
    void Register(std::string name, Builder builder);
    bool IsRegistered(std::string_view name) const;
    /// Build index of a registered scene, -1 otherwise.
    int BuildIndexOf(std::string_view name) const;
    size_t RegisteredCount() const { return m_registry.size(); }
    const std::string& RegisteredName(size_t buildIndex) const;

    /// Loads at the end of this frame. An unregistered name logs an error and does nothing.
    void Load(std::string_view name, LoadMode mode = LoadMode::Replace);
    /// Loads over the next frames; the operation reports progress and ends done even when the name
    /// is not registered (that logs an error and loads nothing).
    std::shared_ptr<const AsyncOperation> LoadAsync(std::string_view name, LoadMode mode = LoadMode::Replace);
    /// Unloads a loaded scene at the end of this frame; done at once when no such scene is loaded.
    std::shared_ptr<const AsyncOperation> UnloadAsync(std::string_view name);

    Scene* ActiveScene() const { return m_active; }
    /// Makes a loaded scene the active one (new objects go there). False for an unloaded scene.
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    size_t LoadedCount() const { return m_loaded.size(); }
    Scene* LoadedAt(size_t i) const { return i < m_loaded.size() ? m_loaded[i].get() : nullptr; }
    /// The scene of persistent objects (always loaded, never active, never unloaded).
    Scene& PersistentScene() { return *m_persistent; }
    /// True while any load or unload is queued or in progress.
    bool Busy() const { return !m_pending.empty(); }

    Event<Scene&, LoadMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;

    /// Runs queued loads and unloads; the engine calls it at the end of every frame.
    void ProcessPending();
    /// Builds a scene at once, bypassing the queue (for tests and tools).
    Scene* LoadNow(std::string_view name, LoadMode mode = LoadMode::Replace);
    /// Destroys every scene, the persistent one too (engine shutdown).
    void UnloadEverything();

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    struct Pending {
        bool unload = false;
        std::string name;
        LoadMode mode = LoadMode::Replace;
        int framesLeft = 0;
        std::shared_ptr<AsyncOperation> op;
    };
    const Entry* FindEntry(std::string_view name) const;
    void UnloadScene(Scene& scene);
    Engine& m_engine;
    std::vector<Entry> m_registry;
    std::vector<std::unique_ptr<Scene>> m_loaded; // persistent scene first
    Scene* m_persistent = nullptr;
    Scene* m_active = nullptr;
    std::vector<Pending> m_pending;
    uint64_t m_serial = 0;
};

} // namespace engine
