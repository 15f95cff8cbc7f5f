// Where each collider lives in Bullet: as a child of its rigid body's compound shape, or as a
// standalone object (static geometry, meshes, triggers). Colliders are attached at the start of
// the next step after they are enabled (so a template's whole hierarchy is in place first) and
// detached at once when they are disabled or destroyed.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "physics_internal.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace engine::physics {

// --- registration --------------------------------------------------------------------------------

void WorldImpl::Register(Collider& c) {
    c.m_world = this;
    registered.insert(&c);
}

// Does nothing when the collider is not registered here, so the destructor may follow OnDestroy.
// Detach comes first because it takes the collider out of Bullet and out of its body's lists,
// which hold raw pointers to it.
void WorldImpl::Unregister(Collider& c) {
    if (c.m_world != this)
        return;
    Detach(c);
    ForgetIgnores(c);
    registered.erase(&c);
    c.m_world = nullptr;
}

void WorldImpl::Register(RigidBody& body) {
    body.m_world = this;
    registeredBodies.insert(&body);
    // This only records the body and gives it its gravity; AddBody is what puts it into the Bullet
    // world.
    StateOf(body).ApplyGravity(gravity);
}

void WorldImpl::Unregister(RigidBody& body) {
    if (body.m_world != this)
        return;
    // Must come before m_world is cleared: the body's colliders are detached and queued again
    // here, and FindBody later skips this body because inWorld is false.
    RemoveBody(body);
    registeredBodies.erase(&body);
    body.m_world = nullptr;
}

void WorldImpl::QueueAttach(Collider& c) {
    // The queue holds slot ids, not pointers. A collider may be queued twice; Attach returns early
    // for one that is already attached, so the second entry has no effect.
    pending.push_back(c.Slot());
}

void WorldImpl::ForgetIgnores(Collider& c) {
    if (c.m_ignoreCount == 0)
        return;
    // A key packs two serials, one in each 32-bit half. For a collider of serial 7, the key
    // 0x0000000900000007 gives lo = 7 and hi = 9, so other is 9. The other collider's count drops
    // too, because a count of 0 is what lets this function skip the scan.
    for (auto it = ignored.begin(); it != ignored.end();) {
        const uint64_t key = *it;
        const uint32_t lo = uint32_t(key & 0xffffffffu), hi = uint32_t(key >> 32);
        if (lo == c.Serial() || hi == c.Serial()) {
            const uint32_t other = lo == c.Serial() ? hi : lo;
            for (Collider* o : registered)
                if (o->Serial() == other && o->m_ignoreCount > 0)
                    --o->m_ignoreCount;
            it = ignored.erase(it);
        } else {
            ++it;
        }
    }
    c.m_ignoreCount = 0;
}

// --- bodies --------------------------------------------------------------------------------------

void WorldImpl::AddBody(RigidBody& body) {
    BodyState& b = StateOf(body);
    if (b.inWorld)
        return;
    const SceneObject& object = body.Object();
    const btTransform pose(ToBt(object.Rotation()), ToBt(object.Position()));
    b.rb->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between its interpolation and
    // world transforms, so both start at the same pose; otherwise the first step could see a jump
    // as motion.
    b.rb->setInterpolationWorldTransform(pose);
    b.ApplyMass();
    world->addRigidBody(b.rb.get(), kFilterGroup, kFilterMask);
    // Bullet's addRigidBody sets the world's gravity on a dynamic body, so the body's own setting
    // has to be applied after it. ReAddBody keeps the same order.
    b.ApplyGravity(gravity);
    // Set before the loop below, since FindBody passes over bodies that are not in the world.
    b.inWorld = true;
    b.syncedVersion = object.TransformVersion();
    bodies.push_back(&body);
    // Colliders of the subtree that now belong to this body move over at the next step.
    for (Collider* c : body.Object().GetComponentsInChildren<Collider>()) {
        if (c->m_world != this)
            continue;
        ColliderState& s = StateOf(*c);
        // A collider that was static or belonged to a body further up is released only if this
        // body is now its nearest. One under a nearer body stays where it is, and its queue entry
        // is ignored by Attach.
        if (s.where != ColliderState::Where::Detached && s.body != &body && FindBody(*c) == &body)
            Detach(*c);
        QueueAttach(*c);
    }
}

void WorldImpl::RemoveBody(RigidBody& body) {
    BodyState& b = StateOf(body);
    if (!b.inWorld)
        return;
    // Detach edits both children and triggers, so the colliders are copied out first. The null
    // entry that stands for the carrier shape is left out.
    std::vector<Collider*> moving;
    for (Collider* c : b.children)
        if (c)
            moving.push_back(c);
    moving.insert(moving.end(), b.triggers.begin(), b.triggers.end());
    for (Collider* c : moving) {
        Detach(*c);
        QueueAttach(*c); // static now, or part of a body further up
    }
    // inWorld is still true during the loop above, so each child's Detach removes and adds the
    // body again; the final removal has to come after it.
    world->removeRigidBody(b.rb.get());
    b.inWorld = false;
    bodies.erase(std::find(bodies.begin(), bodies.end(), &body));
}

void WorldImpl::ReAddBody(BodyState& b) {
    // Re-adding recomputes the broadphase pairs, whose filtering may have changed.
    if (!b.inWorld)
        return;
    world->removeRigidBody(b.rb.get());
    world->addRigidBody(b.rb.get(), kFilterGroup, kFilterMask);
    b.ApplyGravity(gravity);
}

void WorldImpl::ReAddStandalone(Collider& c) {
    ColliderState& s = StateOf(c);
    if (s.where != ColliderState::Where::Standalone)
        return;
    world->removeCollisionObject(s.object.get());
    world->addCollisionObject(s.object.get(), kFilterGroup, kFilterMask);
}

// Re-adding changes Bullet's own lists but neither bodies nor standalone, so both loops can
// iterate them directly.
void WorldImpl::ReAddAll() {
    for (RigidBody* body : bodies)
        ReAddBody(StateOf(*body));
    for (Collider* c : standalone)
        ReAddStandalone(*c);
}

// --- colliders -----------------------------------------------------------------------------------

RigidBody* WorldImpl::FindBody(const Collider& c) const {
    // A mesh collider never joins a body, even when one sits on the same object; it is attached as
    // a standalone object.
    if (c.Shape() == ShapeType::Mesh)
        return nullptr;
    // Walks from the collider's own object towards the root, so the nearest body wins. A body that
    // is disabled or in another world is skipped, and the collider falls to the next one up.
    for (const SceneObject* o = &c.Object(); o; o = o->Parent())
        for (size_t i = 0; i < o->ComponentCount(); ++i)
            if (auto* body = dynamic_cast<RigidBody*>(o->ComponentAt(i)))
                if (body->m_world == this && StateOf(*body).inWorld)
                    return body;
    return nullptr;
}

btTransform WorldImpl::WorldTransform(const Collider& c) {
    const SceneObject& o = c.Object();
    const Quat rotation = o.Rotation();
    // A Bullet transform carries no scale, so the offset is scaled here. With centre (0, 1, 0),
    // scale 2 and an unrotated object at (5, 0, 0), the origin is (5, 2, 0). A mesh uses the
    // object's own position.
    const Vec3 offset = c.Shape() == ShapeType::Mesh ? Vec3(0.0f) : c.Center() * o.LossyScale();
    const Vec3 origin = o.Position() + rotation * offset;
    return btTransform(ToBt(rotation), ToBt(origin));
}

btTransform WorldImpl::ChildTransform(const Collider& c, const RigidBody& body) const {
    const SceneObject& bodyObject = body.Object();
    const SceneObject& o = c.Object();
    if (&o == &bodyObject)
        return btTransform(btQuaternion::getIdentity(), ToBt(c.Center() * o.LossyScale()));
    // Expresses the collider's world pose in the body's frame. With the body at (10, 0, 0) turned
    // 90 degrees about Y and a collider centred at (10, 0, -2), the child offset is (2, 0, 0).
    const Quat inverse = glm::inverse(bodyObject.Rotation());
    const Quat rotation = o.Rotation();
    const Vec3 centre = o.Position() + rotation * (c.Center() * o.LossyScale());
    return btTransform(ToBt(inverse * rotation), ToBt(inverse * (centre - bodyObject.Position())));
}

void WorldImpl::Attach(Collider& c) {
    ColliderState& s = StateOf(c);
    // Drops duplicate queue entries and colliders that were disabled after being queued.
    if (s.where != ColliderState::Where::Detached || !c.IsActiveAndEnabled())
        return;
    if (!BuildShape(c, s, ShapeScale(c)))
        return;
    s.layer = c.Object().Layer();
    RigidBody* body = FindBody(c);
    // A trigger stays out of the compound even under a body, because the no-response flag applies
    // to a whole collision object, not to one child shape.
    if (body && !c.IsTrigger())
        AttachChild(c, *body);
    else
        AttachStandalone(c, body);
    s.syncedVersion = c.Object().TransformVersion();
    ++attachedCount;
}

void WorldImpl::AttachChild(Collider& c, RigidBody& body) {
    ColliderState& s = StateOf(c);
    BodyState& b = StateOf(body);
    // With no solid child, the compound holds just the carrier at index 0. It is removed so that
    // children and the compound's child list keep matching indices.
    if (!b.HasSolidChildren()) {
        b.compound->removeChildShapeByIndex(0);
        b.children.clear();
    }
    b.compound->addChildShape(ChildTransform(c, body), s.shape.get());
    s.childIndex = int(b.children.size());
    b.children.push_back(&c);
    b.compound->recalculateLocalAabb();
    s.where = ColliderState::Where::Child;
    s.body = &body;
    b.ApplyMass();
    ReAddBody(b);
}

void WorldImpl::AttachStandalone(Collider& c, RigidBody* follow) {
    ColliderState& s = StateOf(c);
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.IsTrigger())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.Shape() == ShapeType::Mesh)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    s.object->setCollisionFlags(flags);
    s.object->setWorldTransform(WorldTransform(c));
    s.proxy.kind = Proxy::Kind::Standalone;
    s.proxy.collider = &c;
    s.proxy.trigger = c.IsTrigger();
    // Only a trigger remembers the body it follows; for solid static geometry the proxy's body is
    // null, which PointVelocity reads as not moving.
    s.proxy.body = c.IsTrigger() ? follow : nullptr;
    s.proxy.children = nullptr;
    // Bullet keeps this raw pointer into the collider's state, so the state must outlive the
    // collision object.
    s.object->setUserPointer(&s.proxy);
    world->addCollisionObject(s.object.get(), kFilterGroup, kFilterMask);
    s.where = ColliderState::Where::Standalone;
    s.body = s.proxy.body;
    if (s.body)
        StateOf(*s.body).triggers.push_back(&c);
    standalone.push_back(&c);
}

void WorldImpl::Detach(Collider& c) {
    ColliderState& s = StateOf(c);
    switch (s.where) {
    case ColliderState::Where::Detached:
        return;
    case ColliderState::Where::Child: {
        BodyState& b = StateOf(*s.body);
        const size_t index = size_t(s.childIndex);
        b.compound->removeChildShapeByIndex(int(index)); // moves the last child into `index`
        // Mirrors Bullet's swap removal. Removing A from [A, B, C] gives [C, B], and C's
        // childIndex becomes 0. When the last child is removed, nothing has moved and no index
        // needs updating.
        b.children[index] = b.children.back();
        b.children.pop_back();
        if (index < b.children.size())
            StateOf(*b.children[index]).childIndex = int(index);
        // The carrier shape keeps the compound from being empty, and the null entry keeps children
        // the same length as the compound.
        if (b.children.empty()) {
            b.compound->addChildShape(btTransform::getIdentity(), b.carrier.get());
            b.children.push_back(nullptr);
        }
        b.compound->recalculateLocalAabb();
        b.ApplyMass();
        ReAddBody(b);
        break;
    }
    case ColliderState::Where::Standalone:
        world->removeCollisionObject(s.object.get());
        standalone.erase(std::find(standalone.begin(), standalone.end(), &c));
        if (s.body) {
            auto& triggers = StateOf(*s.body).triggers;
            triggers.erase(std::find(triggers.begin(), triggers.end(), &c));
        }
        break;
    }
    s.where = ColliderState::Where::Detached;
    s.body = nullptr;
    s.childIndex = -1;
    // The shape may be freed only now that neither the compound nor the world refers to it.
    s.ReleaseShape();
    --attachedCount;
    // Forgetting the pairs means no End event follows from this detach, and a touch after
    // reattaching counts as a Begin.
    PurgePairs(c);
}

void WorldImpl::PurgePairs(const Collider& c) {
    const SlotId id = c.Slot();
    std::erase_if(pairs, [&](const PairRecord& p) { return p.a == id || p.b == id; });
}

} // namespace engine::physics
