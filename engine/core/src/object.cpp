// SceneObject: transforms through the parent chain, re-parenting, activation, search and messages.
#include "engine/core/object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Builds a tree in which each parent owns its children and a scene owns the roots. Only local
// position, rotation and scale are stored; world values are computed through the parent chain on
// each call, and world setters convert to local ones first. The active state, by contrast, is
// cached per object and pushed down the subtree whenever an object is switched or moved. The slot
// taken here is given back by the destructor.
SceneObject::SceneObject(Engine& engine, std::string name)
    : m_engine(&engine), m_slots(&engine.Slots()), m_name(std::move(name)) {
    m_slot = m_slots->Acquire(this);
}

SceneObject::~SceneObject() {
    m_slots->Release(m_slot);
}

// Only a root carries the scene pointer, so the chain is climbed to its top first.
Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->m_parent)
        o = o->m_parent;
    return o->m_scene;
}

bool SceneObject::IsDestroyPending() const {
    // Starts at the object itself, so a pending ancestor marks its whole subtree without touching
    // the flags below.
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (o->m_destroyPending || o->m_destroyed)
            return true;
    return false;
}

void SceneObject::SetLayer(int layer) {
    if (layer >= 0 && layer < Layers::kCount)
        m_layer = layer;
    else
        LogError(Str("SceneObject ", m_name, ": layer ", layer, " out of range"));
}

void SceneObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& child : m_children)
        child->SetLayerRecursively(layer);
}

// --- activation -----------------------------------------------------------------------------------

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active || m_destroyed)
        return;
    m_activeSelf = active;
    // A root has no parent to hold it back, so it counts as having an active one.
    const bool parentActive = !m_parent || m_parent->m_activeInHierarchy;
    const bool was = m_activeInHierarchy;
    // The whole subtree is updated before the engine is told, so its handlers see settled flags.
    // Under an inactive parent the effective state stays false and no notice is sent.
    RefreshActiveInHierarchy(parentActive);
    if (was != m_activeInHierarchy) {
        EngineScope scope(*m_engine);
        m_engine->OnActivationChanged(*this, m_activeInHierarchy);
    }
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    m_activeInHierarchy = parentActive && m_activeSelf;
    for (auto& child : m_children)
        child->RefreshActiveInHierarchy(m_activeInHierarchy);
}

// --- transform ------------------------------------------------------------------------------------

void SceneObject::MarkTransformChanged() {
    ++m_transformVersion;
}

// Sums the change counters up to the root, so moving an ancestor changes the result for everything
// below it without visiting those objects. With counters 2 here and 3 on the parent the result is
// 5; one move of the parent makes it 6.
uint64_t SceneObject::TransformVersion() const {
    uint64_t v = 0;
    for (const SceneObject* o = this; o; o = o->m_parent)
        v += o->m_transformVersion;
    return v;
}

void SceneObject::SetLocalPosition(const Vec3& p) {
    if (!IsFinite(p)) {
        LogError(Str("SceneObject ", m_name, ": non-finite position ignored"));
        return;
    }
    m_localPosition = p;
    MarkTransformChanged();
}

void SceneObject::SetLocalRotation(const Quat& q) {
    // A quaternion of almost no length describes no rotation and cannot be normalized
    // meaningfully, so the old rotation stays.
    if (!IsFinite(q) || glm::length(q) < 1e-6f) {
        LogError(Str("SceneObject ", m_name, ": invalid rotation ignored"));
        return;
    }
    m_localRotation = glm::normalize(q);
    MarkTransformChanged();
}

void SceneObject::SetLocalScale(const Vec3& s) {
    if (!IsFinite(s)) {
        LogError(Str("SceneObject ", m_name, ": non-finite scale ignored"));
        return;
    }
    m_localScale = s;
    MarkTransformChanged();
}

Mat4 SceneObject::LocalToWorld() const {
    // Read from right to left: a point is scaled, then rotated, then moved. Another order would
    // scale or rotate the offset too.
    Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                 glm::scale(Mat4(1.0f), m_localScale);
    return m_parent ? m_parent->LocalToWorld() * local : local;
}

Quat SceneObject::Rotation() const {
    return m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation;
}

Vec3 SceneObject::Position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

Vec3 SceneObject::LossyScale() const {
    // Multiplied axis by axis without regard to rotation, so it is only approximate when a rotated
    // object sits under an unevenly scaled parent.
    return m_parent ? m_parent->LossyScale() * m_localScale : m_localScale;
}

Vec3 SceneObject::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}

Vec3 SceneObject::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1.0f));
}

void SceneObject::SetPosition(const Vec3& p) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

void SceneObject::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(m_parent ? glm::inverse(m_parent->Rotation()) * q : q);
}

void SceneObject::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void SceneObject::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - Position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (Length(dir) > 1e-6f)
        SetRotation(QuatLookRotation(dir, up));
}

// --- hierarchy ------------------------------------------------------------------------------------

SceneObject* SceneObject::Child(size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

// Searches depth first: a match inside the first child's subtree wins over a later direct child of
// the same name.
SceneObject* SceneObject::FindDescendant(std::string_view name) const {
    for (const auto& child : m_children) {
        if (child->m_name == name)
            return child.get();
        if (SceneObject* found = child->FindDescendant(name))
            return found;
    }
    return nullptr;
}

// Follows one name per level: "a/b" finds the child a, then b among its children. The first child
// with a matching name is taken and there is no going back, so a second a that holds the b is not
// tried.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : current->m_children)
            if (child->m_name == part) {
                next = child.get();
                break;
            }
        if (!next)
            return nullptr;
        current = next;
        // Without a slash this was the last part, and the emptied path ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // Still being at the start means the path was empty, which counts as not found.
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->m_parent)
        o = o->m_parent;
    return *o;
}

bool SceneObject::IsDescendantOf(const SceneObject& other) const {
    for (const SceneObject* o = m_parent; o; o = o->m_parent)
        if (o == &other)
            return true;
    return false;
}

int SceneObject::SiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : GetScene()->m_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void SceneObject::SetAsLastSibling() {
    auto& list = m_parent ? m_parent->m_children : GetScene()->m_roots;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    // Moves the object to the end and keeps the others in order: b in a, b, c, d gives a, c, d, b.
    if (it != list.end())
        std::rotate(it, it + 1, list.end());
}

void SceneObject::SetAsFirstSibling() {
    auto& list = m_parent ? m_parent->m_children : GetScene()->m_roots;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    // The mirror case: c in a, b, c, d gives c, a, b, d.
    if (it != list.end())
        std::rotate(list.begin(), it, it + 1);
}

bool SceneObject::SetParent(SceneObject* parent, bool worldStays) {
    if (parent == m_parent)
        return true;
    // Parenting into its own subtree would close a loop, and every walk up the parent chain would
    // then run forever.
    if (parent && (parent == this || parent->IsDescendantOf(*this))) {
        LogError(Str("SceneObject ", m_name, ": cannot be parented into its own subtree"));
        return false;
    }
    // World values and the scene are read through the old parent chain, so they must be taken
    // before the object is detached.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    Scene* scene = GetScene();
    // Ownership is held here between the two lists, so the object survives the move.
    std::unique_ptr<SceneObject> self = m_engine->DetachObject(*this);
    if (parent) {
        m_parent = parent;
        // Cleared because GetScene reads the pointer from the root alone.
        m_scene = nullptr;
        parent->m_children.push_back(std::move(self));
    } else {
        m_parent = nullptr;
        m_scene = scene;
        scene->m_roots.push_back(std::move(self));
    }
    if (worldStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Dividing by the new parent's scale keeps the world size: 6 under a parent of 2 becomes
        // 3. An axis where the parent's scale is zero gets 0 instead of a division by zero.
        const Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
        SetLocalScale(Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                           parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f));
    }
    // Needed even when the local values are untouched, since the new parent alone changes the
    // world transform.
    MarkTransformChanged();
    const bool was = m_activeInHierarchy;
    RefreshActiveInHierarchy(!m_parent || m_parent->m_activeInHierarchy);
    if (was != m_activeInHierarchy) {
        EngineScope scope(*m_engine);
        m_engine->OnActivationChanged(*this, m_activeInHierarchy);
    }
    return true;
}

// --- components and messages ----------------------------------------------------------------------

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component, uint32_t tickMask) {
    // Taken before the pointer is moved into the list; the component itself stays where it is, so
    // the reference remains good.
    Component& c = *component;
    c.m_object = this;
    c.m_tickMask = tickMask;
    c.m_slots = m_slots;
    c.m_slot = m_slots->Acquire(static_cast<Component*>(&c));
    c.m_serial = m_engine->NextComponentSerial();
    m_components.push_back(std::move(component));
    ForgetLookups();
    EngineScope scope(*m_engine);
    // Comes last, when the component has its owner, slot and serial and is in the list.
    m_engine->RegisterComponent(c);
    return c;
}

void SceneObject::SendMessage(std::string_view name, const std::any& arg) {
    EngineScope scope(*m_engine);
    bool received = false;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < m_components.size(); ++i) {
        // The raw pointer stays good if a handler's addition makes the list reallocate.
        Component* c = m_components[i].get();
        if (!c->IsDestroyed())
            received |= c->ReceiveMessage(name, arg);
    }
    if (!received)
        LogError(Str("SendMessage ", name, " has no receiver on ", m_name));
}

} // namespace engine
