// The engine context: object creation and destruction, the component lifecycle, and the frame loop
// in the order documented in engine.h.
#include "engine/core/engine.h"

#include "engine/core/log.h"
#include "engine/core/scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Runs the object world: it builds objects from templates, calls component hooks in a fixed order
// and drives each frame. Components enter their tick lists at registration, but m_ready holds
// their ticks back until they are enabled and have had their first tick. Hooks may create or
// destroy objects, so loops around them keep slot ids and resolve them again, or go by index.
// Destroy queues work for the end of the frame, while DestroyImmediate acts at once.
// BeginConstruction and EndConstruction must balance, because creation hooks wait in a shared
// queue until the outermost construction ends.
constexpr int kFrameList = 0;
constexpr int kPhysicsList = 1;
constexpr int kLateList = 2;
constexpr uint32_t kListBits[3] = {kTickFrame, kTickPhysics, kTickLate};

thread_local Engine* t_current = nullptr;

template <typename Fn> void VisitSubtree(SceneObject& o, const Fn& fn) {
    fn(o);
    for (size_t i = 0; i < o.ChildCount(); ++i)
        VisitSubtree(*o.Child(i), fn);
}
} // namespace

Engine::Engine()
    : m_routines(std::make_unique<RoutineScheduler>(m_time, m_slots)),
      m_scenes(std::make_unique<SceneManager>(*this)) {
    if (!t_current)
        t_current = this;
}

Engine::~Engine() {
    {
        // The scope keeps this engine current while shutdown hooks run and systems are destroyed.
        // It ends before the check below because leaving it restores the previous engine, which
        // may be this one.
        EngineScope scope(*this);
        Shutdown();
        m_systems.clear();
    }
    if (t_current == this)
        t_current = nullptr;
}

Engine* Engine::Current() {
    return t_current;
}

EngineScope::EngineScope(Engine& engine) : m_previous(t_current) {
    t_current = &engine;
}

EngineScope::~EngineScope() {
    t_current = m_previous;
}

void Engine::Shutdown() {
    if (m_shutdown)
        return;
    EngineScope scope(*this);
    m_shutdown = true;
    ForEachSystem([this](EngineSystem& s) { s.OnShutdown(*this); });
    m_scenes->UnloadEverything();
}

// --- objects --------------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *object;
    ref.m_instanceId = m_nextInstanceId++;
    if (parent) {
        ref.m_parent = parent;
        ref.m_layer = parent->m_layer;
        ref.m_activeInHierarchy = parent->m_activeInHierarchy;
        parent->m_children.push_back(std::move(object));
    } else {
        Scene* scene = m_buildScene ? m_buildScene : m_scenes->ActiveScene();
        ref.m_scene = scene;
        scene->m_roots.push_back(std::move(object));
    }
    return ref;
}

SceneObject* Engine::InstantiateInternal(std::string_view path, SceneObject* parent, const Vec3* position,
                                         const Quat* rotation) {
    EngineScope scope(*this);
    const Templates::Builder* builder = m_templates.Find(path);
    if (!builder) {
        LogError(Str("Template not found: ", path));
        return nullptr;
    }
    // From here until EndConstruction, components added by the builder only queue their creation
    // hooks, so position and rotation are in place before OnCreate runs. Inside an outer
    // construction the hooks wait for that one to end, and the returned object has not had them
    // yet.
    BeginConstruction();
    SceneObject& root = CreateObject(CloneName(path), parent);
    root.m_templateName = std::string(path);
    (*builder)(root);
    if (position)
        root.SetPosition(*position);
    if (rotation)
        root.SetRotation(*rotation);
    const SlotId slot = root.Slot();
    EndConstruction();
    return ResolveObject(slot); // a creation hook may have destroyed it at once
}

SceneObject* Engine::Instantiate(std::string_view templatePath, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
    return InstantiateInternal(templatePath, parent, &position, &rotation);
}

SceneObject* Engine::Instantiate(std::string_view templatePath, SceneObject* parent) {
    return InstantiateInternal(templatePath, parent, nullptr, nullptr);
}

void Engine::MarkPersistent(SceneObject& object) {
    SceneObject& root = object.Root();
    Scene& persistent = m_scenes->PersistentScene();
    if (root.m_scene == &persistent)
        return;
    std::unique_ptr<SceneObject> owned = DetachObject(root);
    root.m_scene = &persistent;
    persistent.m_roots.push_back(std::move(owned));
}

// Hands ownership to the caller; dropping the result destroys the object and its children. The
// object must be in its parent's child list or its scene's root list.
std::unique_ptr<SceneObject> Engine::DetachObject(SceneObject& object) {
    auto& list = object.m_parent ? object.m_parent->m_children : object.GetScene()->m_roots;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

// Returns the first match in the order of the loaded scenes, each walked depth first. The walk has
// no early exit, so it visits every object even after a hit.
SceneObject* Engine::FindObject(std::string_view name, bool includeInactive) const {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (!found && o.Name() == name && (includeInactive || o.ActiveInHierarchy()))
            found = &o;
    });
    return found;
}

void Engine::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    for (size_t s = 0; s < m_scenes->LoadedCount(); ++s) {
        Scene* scene = m_scenes->LoadedAt(s);
        for (size_t r = 0; r < scene->RootCount(); ++r)
            VisitSubtree(*scene->Root(r), visit);
    }
}

// --- destruction ----------------------------------------------------------------------------------

void Engine::Destroy(SceneObject& object, double delay) {
    if (object.m_destroyed)
        return;
    // The delay counts in scaled time: at a time scale of 0.5, a delay of 2 takes about 4 unscaled
    // seconds, and at 0 it does not run down.
    if (delay > 0.0) {
        m_delayedDestroys.push_back({object.Slot(), m_time.Now() + delay});
        return;
    }
    if (!object.m_destroyPending) {
        object.m_destroyPending = true;
        m_destroyQueue.push_back(object.Slot());
    }
}

void Engine::Destroy(Component& component) {
    if (!component.m_destroyed)
        m_destroyComponentQueue.push_back(component.Slot());
}

void Engine::DestroyImmediate(SceneObject& object) {
    EngineScope scope(*this);
    DestroyNow(object);
}
void Engine::DestroyImmediate(Component& component) {
    EngineScope scope(*this);
    DestroyComponentNow(component);
}

// Leaves a null gap instead of erasing, since RunTicks may be walking the list at this moment;
// CompactTickList closes the gaps afterwards.
void Engine::RemoveFromTickLists(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (c.m_tickIndex[l] >= 0) {
            m_tickLists[l][c.m_tickIndex[l]] = nullptr;
            c.m_tickIndex[l] = -1;
            m_tickListDirty[l] = true;
        }
    }
}

namespace {
// Ends a dying component's routines and delayed calls.
void RetireComponent(Component& c, RoutineScheduler& routines) {
    routines.StopAll(c);
    routines.CancelInvoke(c, {});
}
} // namespace

// Runs OnDisable, then OnDestroy, and frees the component. The destroyed flag goes up between the
// two, so a repeated request from OnDestroy returns at the top. OnDestroy is skipped for a
// component whose OnCreate has not run.
void Engine::DestroyComponentNow(Component& c) {
    if (c.m_destroyed)
        return;
    DeactivateComponent(c);
    c.m_destroyed = true;
    c.m_object->ForgetLookups();
    c.m_ready = false;
    RetireComponent(c, *m_routines);
    RemoveFromTickLists(c);
    if (c.m_created)
        c.OnDestroy();
    auto& list = c.m_object->m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end())
        list.erase(it);
}

void Engine::DestroyNow(SceneObject& object) {
    if (object.m_destroyed)
        return;
    // Disable first (OnDisable), then destroy (OnDestroy), parents before children.
    std::vector<SlotId> subtree;
    // Ids instead of pointers, because a hook in the passes below may free objects of this
    // subtree.
    VisitSubtree(object, [&](SceneObject& o) { subtree.push_back(o.Slot()); });
    for (SlotId id : subtree)
        if (SceneObject* o = ResolveObject(id))
            for (size_t i = 0; i < o->m_components.size(); ++i)
                DeactivateComponent(*o->m_components[i]);
    for (SlotId id : subtree) {
        SceneObject* o = ResolveObject(id);
        if (!o)
            continue;
        o->m_destroyed = true;
        o->m_activeInHierarchy = false;
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            if (c.m_destroyed)
                continue;
            // Marked but left in the list, since the component is freed together with its object.
            // This loop therefore erases nothing itself, and a DestroyImmediate call for the same
            // component does nothing.
            c.m_destroyed = true;
            o->ForgetLookups();
            c.m_ready = false;
            RetireComponent(c, *m_routines);
            RemoveFromTickLists(c);
            if (c.m_created)
                c.OnDestroy();
        }
    }
    // A hook may already have freed the object; then its id no longer resolves and nothing is left
    // to detach. Otherwise dropping the owner frees the whole subtree.
    if (ResolveObject(subtree.front()) == &object)
        DetachObject(object).reset();
}

void Engine::RunDeferredDestroys() {
    const double now = m_time.Now();
    for (auto& d : m_delayedDestroys)
        if (now + 1e-6 >= d.due)
            if (SceneObject* o = ResolveObject(d.object)) {
                Destroy(*o);
                d.object = {};
            }
    std::erase_if(m_delayedDestroys, [](const DelayedDestroy& d) { return d.object.generation == 0; });

    // OnDestroy hooks may queue more, so both queues are swapped out and drained until they stay
    // empty. Components go first in each round.
    while (!m_destroyQueue.empty() || !m_destroyComponentQueue.empty()) {
        std::vector<SlotId> components;
        components.swap(m_destroyComponentQueue);
        for (SlotId id : components)
            if (Component* c = ResolveComponent(id))
                DestroyComponentNow(*c);
        std::vector<SlotId> objects;
        objects.swap(m_destroyQueue);
        for (SlotId id : objects)
            if (SceneObject* o = ResolveObject(id))
                DestroyNow(*o);
    }
}

// --- component lifecycle --------------------------------------------------------------------------

void Engine::RegisterComponent(Component& c) {
    // Listed even while inactive; m_ready keeps RunTicks from calling it. The stored index lets
    // RemoveFromTickLists find the entry without a search.
    for (int l = 0; l < 3; ++l) {
        if (c.m_tickMask & kListBits[l]) {
            c.m_tickIndex[l] = static_cast<int32_t>(m_tickLists[l].size());
            m_tickLists[l].push_back(&c);
        }
    }
    if (!c.m_object->ActiveInHierarchy())
        return;
    if (m_constructionDepth > 0)
        m_createQueue.push_back(c.Slot());
    else
        ActivateComponent(c);
}

void Engine::EndConstruction() {
    if (--m_constructionDepth > 0)
        return;
    // The depth is already 0 here, so an Instantiate inside a hook drains this same queue from the
    // start and clears it, which ends this loop too. Entries met twice get no second hook, because
    // of the flags in ActivateComponent.
    for (size_t i = 0; i < m_createQueue.size(); ++i) { // hooks may queue more
        Component* c = ResolveComponent(m_createQueue[i]);
        if (c && !c->m_destroyed && c->m_object->ActiveInHierarchy())
            ActivateComponent(*c);
    }
    m_createQueue.clear();
}

// Runs only the hooks still due, so repeated calls are fine. OnCreate comes once, even for a
// disabled component; OnEnable follows only when both the flag and the hierarchy allow it. Each
// flag is set before its hook, so a nested call does not run that hook again.
void Engine::ActivateComponent(Component& c) {
    const SlotId slot = c.Slot();
    if (!c.m_created) {
        c.m_created = true;
        c.OnCreate();
        // The hook may have freed the component, so the slot is checked before any member is read.
        if (ResolveComponent(slot) != &c || c.m_destroyed)
            return;
    }
    if (c.m_enabled && !c.m_enabledNotified && c.m_object->ActiveInHierarchy()) {
        c.m_enabledNotified = true;
        c.OnEnable();
        if (ResolveComponent(slot) != &c || c.m_destroyed)
            return;
        if (!c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            m_startQueue.push_back(slot);
        }
        RefreshReady(c);
    }
}

void Engine::DeactivateComponent(Component& c) {
    if (!c.m_enabledNotified)
        return;
    c.m_enabledNotified = false;
    RefreshReady(c);
    c.OnDisable();
}

void Engine::RefreshReady(Component& c) {
    c.m_ready = c.m_started && c.m_enabledNotified && !c.m_destroyed;
}

// Expects the active flags of the subtree to be updated already. Affected objects are gathered
// first, since hooks may change the hierarchy.
void Engine::OnActivationChanged(SceneObject& root, bool nowActive) {
    std::vector<SlotId> changed;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        if (o.m_activeInHierarchy != nowActive)
            return; // unchanged (inactive itself): so is its subtree
        changed.push_back(o.Slot());
        for (auto& child : o.m_children)
            collect(*child);
    };
    collect(root);
    for (SlotId id : changed) {
        SceneObject* o = ResolveObject(id);
        if (!o)
            continue;
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            if (c.m_destroyed)
                continue;
            if (nowActive) {
                if (m_constructionDepth > 0)
                    m_createQueue.push_back(c.Slot());
                else
                    ActivateComponent(c);
            } else {
                DeactivateComponent(c);
                m_routines->StopAll(c); // an inactive object runs no routines
            }
        }
    }
}

void Engine::RunFirstTicks() {
    std::vector<SlotId> queue;
    // Swapped out, so components enabled by a first tick wait for the next frame.
    queue.swap(m_startQueue);
    for (SlotId id : queue) {
        Component* c = ResolveComponent(id);
        if (!c)
            continue;
        // Cleared even when the entry is skipped: a component disabled before its first tick can
        // then be queued again when it is re-enabled.
        c->m_startQueued = false;
        if (c->m_started || !c->m_enabledNotified || c->m_destroyed)
            continue;
        c->m_started = true;
        c->OnFirstTick();
        // RefreshReady comes after the hook, so regular ticks do not precede the first tick. The
        // hook may have freed the component, hence the check.
        if (ResolveComponent(id) == c)
            RefreshReady(*c);
    }
}

template <typename Call> void Engine::RunTicks(int list, Call call) {
    auto& v = m_tickLists[list];
    const size_t count = v.size(); // components added during the loop tick next time
    for (size_t i = 0; i < count; ++i) {
        Component* c = v[i];
        if (c && c->m_ready)
            call(c);
    }
    if (m_tickListDirty[list])
        CompactTickList(list);
}

void Engine::CompactTickList(int list) {
    // Keeps the order and rewrites the stored indexes: [A, null, B] becomes [A, B], and B's index
    // changes from 2 to 1.
    auto& v = m_tickLists[list];
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i])
            continue;
        v[i]->m_tickIndex[list] = static_cast<int32_t>(out);
        v[out++] = v[i];
    }
    v.resize(out);
    m_tickListDirty[list] = false;
}

void Engine::ForEachCreatedComponent(const std::function<void(Component&)>& visit) {
    // Takes ids first, so the callback may destroy components or objects. Disabled and inactive
    // ones are included if OnCreate has run.
    std::vector<SlotId> all;
    ForEachObject([&](SceneObject& o) {
        for (auto& c : o.m_components)
            if (c->m_created && !c->m_destroyed)
                all.push_back(c->Slot());
    });
    for (SlotId id : all)
        if (Component* c = ResolveComponent(id))
            visit(*c);
}

void Engine::NotifyAppPause(bool paused) {
    EngineScope scope(*this);
    ForEachCreatedComponent([&](Component& c) { c.OnAppPause(paused); });
}

void Engine::Quit() {
    if (m_quitRequested)
        return;
    EngineScope scope(*this);
    m_quitRequested = true;
    ForEachCreatedComponent([](Component& c) { c.OnAppQuit(); });
}

void Engine::RunDebugGui() {
    EngineScope scope(*this);
    ForEachCreatedComponent([](Component& c) {
        if (c.m_enabledNotified)
            c.OnDebugGui();
    });
}

// --- the frame ------------------------------------------------------------------------------------

void Engine::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i)
        Frame(dt);
}

void Engine::Frame(float dt) {
    EngineScope scope(*this);
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    // Advanced at the start, while m_frameCount follows at the end, so during the first frame the
    // index is 1 and the count 0.
    ++m_time.m_frameIndex;
    m_time.m_unscaledDelta = dt;
    m_time.m_deltaTime = dt * m_time.m_timeScale;
    m_time.m_time += m_time.m_deltaTime;
    m_time.m_unscaledTime += dt;

    // 1. input
    m_input.BeginFrame();
    ForEachSystem([this](EngineSystem& s) { s.OnInput(*this); });

    // 2. pending creation hooks, then first ticks
    if (m_constructionDepth == 0 && !m_createQueue.empty()) {
        // EndConstruction lowers the depth before it drains the queue, so it is raised here to
        // come out at 0.
        ++m_constructionDepth;
        EndConstruction();
    }
    RunFirstTicks();

    // 3. fixed physics steps
    m_time.m_physicsAccumulator += m_time.m_deltaTime;
    int steps = 0;
    // With an empty accumulator and 0.05 scaled seconds, two steps run, if the cap allows, and
    // about 0.01 carries over to the next frame. The slack of 1e-7 absorbs rounding, so a sum just
    // short of a step still counts.
    while (m_time.m_physicsAccumulator + 1e-7 >= Time::kFixedStep && steps < kMaxPhysicsStepsPerFrame) {
        m_time.m_physicsAccumulator -= Time::kFixedStep;
        ++steps;
        m_time.m_inPhysics = true;
        RunTicks(kPhysicsList, [](Component* c) { c->OnPhysicsTick(); });
        ForEachSystem([this](EngineSystem& s) { s.OnPhysicsStep(*this, Time::kFixedStep); });
        m_time.m_inPhysics = false;
        ++m_time.m_physicsSteps;
        m_routines->ResumePhysicsWaits();
    }
    if (steps == kMaxPhysicsStepsPerFrame) // drop the backlog instead of spiralling
        m_time.m_physicsAccumulator = std::min(m_time.m_physicsAccumulator, double(Time::kFixedStep));

    // 4. frame ticks
    RunTicks(kFrameList, [](Component* c) { c->OnFrameTick(); });
    ForEachSystem([this](EngineSystem& s) { s.OnFrameUpdate(*this, m_time.m_deltaTime); });

    // 5. routines waiting for a frame, seconds or another routine; delayed calls
    m_routines->ResumeFrameWaits();
    m_routines->RunDueCalls();

    // 6. late ticks
    RunTicks(kLateList, [](Component* c) { c->OnLateTick(); });
    ForEachSystem([this](EngineSystem& s) { s.OnLateUpdate(*this, m_time.m_deltaTime); });

    // 7. render and UI
    ForEachSystem([this](EngineSystem& s) { s.OnRender(*this); });
    ForEachSystem([this](EngineSystem& s) { s.OnPresent(*this); });

    // 8. end of frame
    m_routines->ResumeEndOfFrameWaits();

    // 9. deferred destroys, then scene loads and unloads
    RunDeferredDestroys();
    m_scenes->ProcessPending();
    // Scene changes may run hooks that queue further destroys, so the queues are drained again
    // before the frame ends.
    RunDeferredDestroys();
    ++m_time.m_frameCount;
}

} // namespace engine
