// Scene registry and the load/unload queue processed at the end of each frame.
#include "engine/core/scenes.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <algorithm>

namespace engine {

namespace {
SceneObject* FindIn(SceneObject& o, std::string_view name) {
    if (o.Name() == name)
        return &o;
    return o.FindDescendant(name);
}
} // namespace

// Searches the roots in order, each root before its descendants, and returns the first match or
// null.
SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& root : m_roots)
        if (SceneObject* found = FindIn(*root, name))
            return found;
    return nullptr;
}

// Creates two scenes up front. The persistent one goes in first and is skipped by name lookup,
// activation and replacing loads; the second is active from the start and goes away with the first
// replacing load.
SceneManager::SceneManager(Engine& engine) : m_engine(engine) {
    auto persistent = std::make_unique<Scene>();
    persistent->m_name = "Persistent";
    persistent->m_persistent = true;
    persistent->m_loaded = true;
    m_persistent = persistent.get();
    m_loaded.push_back(std::move(persistent));
    auto initial = std::make_unique<Scene>(); // holds objects made before any scene is loaded
    initial->m_name = "Untitled";
    initial->m_loaded = true;
    m_active = initial.get();
    m_loaded.push_back(std::move(initial));
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, Builder builder) {
    for (auto& entry : m_registry)
        if (entry.name == name) {
            // Registering a name again swaps the builder but keeps its position, so build indices
            // stay stable: after A, B, A, scene A is still index 0.
            entry.builder = std::move(builder);
            return;
        }
    m_registry.push_back({std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::FindEntry(std::string_view name) const {
    for (const auto& entry : m_registry)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return FindEntry(name) != nullptr;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < m_registry.size(); ++i)
        if (m_registry[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Out-of-range indices give an empty name, including the -1 from BuildIndexOf, which becomes a
// huge size_t. The static string gives the returned reference something lasting to point to.
const std::string& SceneManager::RegisteredName(size_t buildIndex) const {
    static const std::string empty;
    return buildIndex < m_registry.size() ? m_registry[buildIndex].name : empty;
}

// Only queues the request; the scene is built when ProcessPending reaches it. The name is copied,
// so the caller's view needn't outlive this call.
void SceneManager::Load(std::string_view name, LoadMode mode) {
    if (!FindEntry(name)) {
        LogError(Str("Scene '", name, "' is not registered; load ignored"));
        return;
    }
    m_pending.push_back({false, std::string(name), mode, 0, nullptr});
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadAsync(std::string_view name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (!FindEntry(name)) {
        LogError(Str("Scene '", name, "' is not registered; load ignored"));
        // A refused load returns an operation that is already done, so code polling it doesn't
        // wait forever.
        op->m_progress = 1.0f;
        op->m_done = true;
        return op;
    }
    m_pending.push_back({false, std::string(name), mode, kAsyncLoadFrames, op});
    return op;
}

std::shared_ptr<const AsyncOperation> SceneManager::UnloadAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    Scene* scene = GetSceneByName(name);
    if (!scene || scene->m_persistent) {
        LogWarning(Str("Scene '", name, "' is not loaded; unload ignored"));
        op->m_progress = 1.0f;
        op->m_done = true;
        return op;
    }
    m_pending.push_back({true, std::string(name), LoadMode::Additive, 0, op});
    return op;
}

// With several loaded scenes of the same name, the one loaded first is returned.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (const auto& scene : m_loaded)
        if (!scene->m_persistent && scene->m_name == name)
            return scene.get();
    return nullptr;
}

// Returns true for a scene that is already active, but raises the event only on a real change. The
// pointer is switched first, so handlers see the new scene as active.
bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->m_loaded || scene->m_persistent)
        return false;
    if (scene != m_active) {
        Scene* previous = m_active;
        m_active = scene;
        activeSceneChanged.Raise(previous, scene);
    }
    return true;
}

// The scene must be in m_loaded, as the search result is used unchecked. Objects go first, while
// the scene is still listed, then the scene is taken out, and handlers are told last.
void SceneManager::UnloadScene(Scene& scene) {
    // Reads the last root afresh each time, as destroying one object may change the list; the loop
    // ends only once DestroyNow has emptied it.
    while (!scene.m_roots.empty()) {
        SceneObject& root = *scene.m_roots.back();
        m_engine.DestroyNow(root);
    }
    scene.m_loaded = false;
    auto it =
        std::find_if(m_loaded.begin(), m_loaded.end(), [&](const auto& p) { return p.get() == &scene; });
    // Keeps the scene alive past its removal, so sceneUnloaded handlers receive a valid object.
    std::unique_ptr<Scene> owned = std::move(*it);
    m_loaded.erase(it);
    // Falls back to the earliest remaining ordinary scene, or null if there is none. This
    // assignment doesn't raise activeSceneChanged.
    if (m_active == &scene) {
        m_active = nullptr;
        for (const auto& s : m_loaded)
            if (!s->m_persistent) {
                m_active = s.get();
                break;
            }
    }
    sceneUnloaded.Raise(*owned);
}

// Unloads first if replacing, then lists and activates the new scene before its builder runs, so
// the builder can already find it. sceneLoaded is raised last, once construction has ended.
Scene* SceneManager::LoadNow(std::string_view name, LoadMode mode) {
    EngineScope scope(m_engine);
    const Entry* entry = FindEntry(name);
    if (!entry) {
        LogError(Str("Scene '", name, "' is not registered; load ignored"));
        return nullptr;
    }
    Builder builder = entry->builder; // a builder may register scenes
    if (mode == LoadMode::Replace) {
        // Collected beforehand, because UnloadScene erases from m_loaded and would break a loop
        // over it.
        std::vector<Scene*> old;
        for (const auto& s : m_loaded)
            if (!s->m_persistent)
                old.push_back(s.get());
        for (Scene* s : old)
            UnloadScene(*s);
    }
    auto owned = std::make_unique<Scene>();
    Scene& scene = *owned;
    scene.m_name = std::string(name);
    scene.m_buildIndex = BuildIndexOf(name);
    scene.m_loaded = true;
    scene.m_serial = ++m_serial;
    m_loaded.push_back(std::move(owned));
    if (mode == LoadMode::Replace || !m_active)
        SetActiveScene(&scene);

    // Saved and restored so that a load started from inside a builder returns to the outer scene's
    // context.
    Scene* previousBuild = m_engine.m_buildScene;
    m_engine.m_buildScene = &scene;
    m_engine.BeginConstruction();
    builder(m_engine, scene);
    m_engine.EndConstruction(); // objects made by the creation hooks belong to this scene too
    m_engine.m_buildScene = previousBuild;
    sceneLoaded.Raise(scene, mode);
    return &scene;
}

// Takes requests strictly in order, so an asynchronous load still counting down holds back
// everything queued behind it. Requests added by builders or handlers are picked up by the same
// loop.
void SceneManager::ProcessPending() {
    EngineScope scope(m_engine);
    while (!m_pending.empty()) {
        Pending& p = m_pending.front();
        if (p.unload) {
            std::shared_ptr<AsyncOperation> op = p.op;
            const std::string name = p.name;
            m_pending.erase(m_pending.begin());
            // Looked up again by name, since the scene may have gone after the request was queued;
            // the operation completes either way.
            if (Scene* scene = GetSceneByName(name))
                UnloadScene(*scene);
            if (op) {
                op->m_progress = 1.0f;
                op->m_done = true;
            }
            continue;
        }
        if (p.framesLeft > 0) { // an asynchronous load: one step of progress per frame
            --p.framesLeft;
            // If kAsyncLoadFrames were 3, progress would read 0.3, 0.6 and 0.9 over three calls,
            // and the fourth would load the scene and set 1.0.
            p.op->m_progress = 0.9f * float(kAsyncLoadFrames - p.framesLeft) / float(kAsyncLoadFrames);
            return;
        }
        // Moved out and erased before loading, because a builder may queue more scenes and
        // invalidate p.
        Pending job = std::move(p);
        m_pending.erase(m_pending.begin());
        LoadNow(job.name, job.mode);
        if (job.op) {
            job.op->m_progress = 1.0f;
            job.op->m_done = true;
        }
    }
}

// Tears down from the back, so the persistent scene, added first, goes last. Each scene stays
// listed until its objects are destroyed, and sceneUnloaded isn't raised.
void SceneManager::UnloadEverything() {
    m_pending.clear();
    while (!m_loaded.empty()) {
        Scene& scene = *m_loaded.back();
        while (!scene.m_roots.empty())
            m_engine.DestroyNow(*scene.m_roots.back());
        m_loaded.pop_back();
    }
    m_active = nullptr;
    m_persistent = nullptr;
}

} // namespace engine
