// Scene objects: a name, an instance id, a layer, activation, a transform relative to the parent,
// children (owned) and components (owned). World transforms are computed from the parent chain on
// demand. Objects are created and destroyed through the Engine.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Engine;
class Scene;

class SceneObject {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // --- identity ------------------------------------------------------------------------------
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    /// Resource path of the template this object was created from ("" otherwise).
    const std::string& TemplateName() const { return m_templateName; }
    /// Unique on its engine, never reused.
    int64_t InstanceId() const { return m_instanceId; }
    SlotId Slot() const { return m_slot; }
    /// The slot table of this object's engine (what handles to it resolve in).
    SlotTable* Slots() const { return m_slots; }
    Engine& GetEngine() const { return *m_engine; }
    /// The scene that holds this object's root.
    Scene* GetScene() const;
    int Layer() const { return m_layer; }
    void SetLayer(int layer);
    /// Sets the layer of this object and all its descendants.
    void SetLayerRecursively(int layer);
    bool IsDestroyed() const { return m_destroyed; }
    /// True once Destroy was asked for this object or an ancestor (it still exists this frame).
    bool IsDestroyPending() const;

    // --- activation ----------------------------------------------------------------------------
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    // --- transform -----------------------------------------------------------------------------
    Vec3 LocalPosition() const { return m_localPosition; }
    Quat LocalRotation() const { return m_localRotation; }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return EulerFromQuat(m_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    Vec3 Position() const;
    Quat Rotation() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    /// World scale, ignoring rotation-induced shear.
    Vec3 LossyScale() const;
    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }
    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    /// Rotates so that forward points at `target` (no change when it is at this position).
    void LookAt(const Vec3& target, const Vec3& up = kUp);
    /// Moves the position by `delta` in world space.
    void Translate(const Vec3& delta) { SetPosition(Position() + delta); }
    /// Changes (grows) on every change of this object's or an ancestor's transform, and on
    /// re-parenting: caches compare it with the value they saw.
    uint64_t TransformVersion() const;

    // --- hierarchy -----------------------------------------------------------------------------
    SceneObject* Parent() const { return m_parent; }
    /// Moves this object under `parent` (null: to the root of its scene). With worldStays the world
    /// transform is kept, otherwise the local one. Refuses (returns false) a parent in its own subtree.
    bool SetParent(SceneObject* parent, bool worldStays = true);
    size_t ChildCount() const { return m_children.size(); }
    /// Child by index, null when out of range.
    SceneObject* Child(size_t index) const;
    /// Depth-first search of the descendants (not this object) for the first one with this name.
    SceneObject* FindDescendant(std::string_view name) const;
    /// Direct child with this name, or a path "a/b/c" of direct children.
    SceneObject* FindChild(std::string_view path) const;
    int SiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    /// The top of this object's hierarchy.
    SceneObject& Root();
    bool IsDescendantOf(const SceneObject& other) const;

    // --- components ----------------------------------------------------------------------------
    template <typename T, typename... Args> T& AddComponent(Args&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    /// First T on this object or a descendant, depth-first; inactive objects only if asked.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// First T on this object or an ancestor.
    template <typename T> T* GetComponentInParent() const;
    size_t ComponentCount() const { return m_components.size(); }
    Component* ComponentAt(size_t i) const {
        return i < m_components.size() ? m_components[i].get() : nullptr;
    }

    /// Calls the handler registered for `name` on every component of this object; logs an error
    /// when no component has one.
    void SendMessage(std::string_view name, const std::any& arg = {});

private:
    friend class Engine;
    friend class Scene;
    SceneObject(Engine& engine, std::string name);
    Component& AttachComponent(std::unique_ptr<Component> component, uint32_t tickMask);
    void MarkTransformChanged();
    void RefreshActiveInHierarchy(bool parentActive);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    /// Forgets the remembered type lookups; called whenever the component list changes.
    void ForgetLookups() { m_lookups.clear(); }

    /// One remembered GetComponent<T>() answer: T's key and the T* found (null when none).
    struct Lookup {
        const void* type;
        void* found;
    };

    Engine* m_engine;
    SlotTable* m_slots;
    Scene* m_scene = nullptr; // set on roots only
    SceneObject* m_parent = nullptr;
    std::string m_name;
    std::string m_templateName;
    int64_t m_instanceId = 0;
    SlotId m_slot{};
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyed = false;
    bool m_destroyPending = false;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation = IdentityQuat();
    Vec3 m_localScale{1.0f};
    uint64_t m_transformVersion = 1;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    // GetComponent<T>() runs every frame for a handful of types: its dynamic_casts are remembered
    // here until a component is added or destroyed.
    mutable std::vector<Lookup> m_lookups;
};

/// A distinct address per type, for the lookup memo.
template <typename T> const void* TypeKey() {
    static const char key = 0;
    return &key;
}

/// Which tick hooks T overrides, found at compile time from the type of &T::Hook; kTickContacts
/// when it overrides any contact or trigger callback.
template <typename T> constexpr uint32_t TickMaskOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrameTick), void (Component::*)()>)
        mask |= kTickFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsTick), void (Component::*)()>)
        mask |= kTickPhysics;
    if constexpr (!std::is_same_v<decltype(&T::OnLateTick), void (Component::*)()>)
        mask |= kTickLate;
    using ContactHook = void (Component::*)(const Contact&);
    using TriggerHook = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::OnContactBegin), ContactHook> ||
                  !std::is_same_v<decltype(&T::OnContactStay), ContactHook> ||
                  !std::is_same_v<decltype(&T::OnContactEnd), ContactHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerBegin), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerEnd), TriggerHook>)
        mask |= kTickContacts;
    return mask;
}

template <typename T, typename... Args> T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component), TickMaskOf<T>());
    return ref;
}

template <typename T> T* SceneObject::GetComponent() const {
    const void* key = TypeKey<T>();
    for (const Lookup& l : m_lookups)
        if (l.type == key)
            return static_cast<T*>(l.found);
    T* found = nullptr;
    for (const auto& c : m_components)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                break;
            }
    m_lookups.push_back({key, const_cast<void*>(static_cast<const void*>(found))});
    return found;
}

template <typename T> std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
    return out;
}

template <typename T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !m_activeInHierarchy)
        return;
    for (const auto& c : m_components) {
        if (c->IsDestroyed())
            continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly)
                return;
        }
    }
    for (const auto& child : m_children) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <typename T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (auto* t = o->GetComponent<T>())
            return t;
    return nullptr;
}

/// A non-owning handle to a scene object or a component that resolves to null once its target
/// has been destroyed. A destroyed target compares equal to nullptr. It carries its engine's slot
/// table, so it resolves the same whichever engine runs. With checked handles (debug builds),
/// -> and * on a dead handle abort with a message naming T.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            m_table = target->Slots();
            m_id = target->Slot();
        }
    }
    Ref(T& target) : m_table(target.Slots()), m_id(target.Slot()) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        void* p = m_table ? m_table->Resolve(m_id) : nullptr;
        if (!p)
            return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(p));
        else
            return static_cast<T*>(static_cast<SceneObject*>(p));
    }
    T* operator->() const { return Deref(); }
    T& operator*() const { return *Deref(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    SlotId Id() const { return m_id; }

private:
    T* Deref() const {
        T* p = Get();
#if ENGINE_CHECKED_HANDLES
        if (!p)
            DeadHandle(typeid(T), m_table ? "its target was destroyed" : "it was never set");
#endif
        return p;
    }

    SlotTable* m_table = nullptr;
    SlotId m_id{};
};

using ObjectRef = Ref<SceneObject>;

} // namespace engine
