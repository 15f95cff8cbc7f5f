// Contacts: touching collider pairs are gathered from Bullet's manifolds in its tick callback,
// reduced to one record per pair (the deepest point), compared with the previous step's pairs to
// find begins, stays and ends, and delivered to the components of both sides.
#include "engine/core/object.h"
#include "engine/physics/contact.h"
#include "physics_internal.h"

#include <algorithm>

namespace engine::physics {

namespace {

/// Velocity (at the start of the step) of the body behind a proxy, at world point p.
btVector3 PointVelocity(const Proxy& proxy, const btVector3& p) {
    // A proxy without a body is static geometry or a trigger that follows nothing, so it counts as
    // at rest.
    if (!proxy.body)
        return btVector3(0, 0, 0);
    const BodyState& b = WorldImpl::StateOf(*proxy.body);
    // Linear velocity plus spin times lever arm: spinning at 2 rad/s about Z, a point 1 m along X
    // from the centre of mass gains 2 m/s along Y. Start-of-step values are used because the
    // solver has already changed the current ones by the time contacts are gathered.
    return b.startLinear + b.startAngular.cross(p - b.rb->getCenterOfMassPosition());
}

PairRecord MakePair(const PointRecord& p) {
    // The values are positional and must follow the order of PairRecord's fields. One trigger side
    // is enough to make the pair a trigger pair.
    return {p.key,        p.a->Slot(), p.b->Slot(), p.a->IsTrigger() || p.b->IsTrigger(),
            p.separation, p.point,     p.normal,    p.relVelocity};
}

} // namespace

void WorldImpl::Gather() {
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // Bullet creates predictive manifolds ahead of time for fast bodies, so their points need
        // not be touching yet.
        if (count == 0 || world->IsPredictive(m))
            continue;
        const Proxy* p0 = ProxyOf(m->getBody0());
        const Proxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1)
            continue;
        const bool trigger = p0->trigger || p1->trigger;
        // Without a dynamic body, a pair counts only if one side is a trigger and some body is
        // involved: a trigger following a kinematic body reports a static wall, while a static
        // trigger does not.
        if (!p0->IsDynamicBody() && !p1->IsDynamicBody() && !(trigger && (p0->body || p1->body)))
            continue; // kinematic or static on both sides: no contact to report
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Distance is negative when the shapes overlap, so this drops points whose gap is
            // wider than the slop.
            if (pt.getDistance() > kTouchSlop)
                continue;
            Collider* c0 = p0->ColliderAt(pt.m_index0);
            Collider* c1 = p1->ColliderAt(pt.m_index1);
            if (!c0 || !c1 || !MayTouch(*c0, *c1))
                continue;
            const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
            const btVector3 v0 = PointVelocity(*p0, mid);
            const btVector3 v1 = PointVelocity(*p1, mid);
            // Bullet's normal points from body 1 toward body 0.
            const bool swap = c1->Serial() < c0->Serial();
            // The side with the lower serial becomes a, whichever way round Bullet lists the
            // bodies, so a pair keeps its sides from step to step. Either way the normal points
            // from b towards a, and the relative velocity is b's minus a's.
            PointRecord r;
            r.key = PairKey(*c0, *c1);
            r.a = swap ? c1 : c0;
            r.b = swap ? c0 : c1;
            r.separation = pt.getDistance();
            r.point = ToVec(mid);
            r.normal = ToVec(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            r.relVelocity = ToVec(swap ? v0 - v1 : v1 - v0);
            points.push_back(r);
        }
    }
}

void WorldImpl::Dispatch() {
    // Within a key the smallest separation sorts first, so the loop below keeps the deepest point:
    // of -0.01 and -0.03 it takes -0.03.
    std::sort(points.begin(), points.end(), [](const PointRecord& x, const PointRecord& y) {
        return x.key != y.key ? x.key < y.key : x.separation < y.separation;
    });
    nextPairs.clear();
    for (const PointRecord& p : points)
        if (nextPairs.empty() || nextPairs.back().key != p.key)
            nextPairs.push_back(MakePair(p));
    points.clear();

    events.clear();
    size_t i = 0, j = 0;
    // Merges two lists sorted by key. Old keys {1, 3} and new keys {3, 5} give End for 1, Stay for
    // 3 and Begin for 5. PurgePairs erases without reordering, so pairs is still sorted here.
    while (i < pairs.size() || j < nextPairs.size()) {
        if (j == nextPairs.size() || (i < pairs.size() && pairs[i].key < nextPairs[j].key)) {
            // The pair no longer touches, so End carries the data recorded in the last step it
            // did.
            events.push_back({EventKind::End, pairs[i++]});
        } else if (i == pairs.size() || nextPairs[j].key < pairs[i].key) {
            events.push_back({EventKind::Begin, nextPairs[j++]});
        } else {
            if (!nextPairs[j].trigger)
                events.push_back({EventKind::Stay, nextPairs[j]});
            ++i;
            ++j;
        }
    }
    // Swapped before delivery because a callback may detach a collider, and PurgePairs must then
    // act on the new list. The events hold copies and are unaffected.
    pairs.swap(nextPairs);
    for (const PairEvent& e : events)
        Deliver(e);
}

namespace {
bool Live(const WorldImpl* world, const Collider* c) {
    return c && WorldImpl::WorldOf(*c) == world && c->IsActiveAndEnabled() &&
           WorldImpl::StateOf(*c).where != ColliderState::Where::Detached;
}
} // namespace

void WorldImpl::Deliver(const PairEvent& e) {
    Collider* a = ResolveCollider(e.pair.a);
    Collider* b = ResolveCollider(e.pair.b);
    // Applies to End as well: neither side hears of it if one of the colliders is gone or
    // detached.
    if (!Live(this, a) || !Live(this, b))
        return;
    DeliverSide(e, *a, *b, true);
    // The first side's callbacks may have destroyed or disabled either collider, so both are
    // looked up again by slot before the second side is told.
    a = ResolveCollider(e.pair.a);
    b = ResolveCollider(e.pair.b);
    if (Live(this, a) && Live(this, b))
        DeliverSide(e, *b, *a, false);
}

void WorldImpl::DeliverSide(const PairEvent& e, Collider& self, Collider& other, bool selfIsA) {
    // Slots are kept in place of the references, which a callback may leave dangling.
    const SlotId selfId = self.Slot(), otherId = other.Slot();
    receivers.clear();
    auto collect = [&](const SceneObject& o) {
        for (size_t i = 0; i < o.ComponentCount(); ++i)
            if (o.ComponentAt(i)->HasContactHooks())
                receivers.push_back(o.ComponentAt(i)->Slot());
    };
    collect(self.Object());
    // The body's object also hears about its child colliders and triggers. It is skipped when the
    // collider sits on that same object, whose components would otherwise be called twice.
    if (RigidBody* body = StateOf(self).body; body && &body->Object() != &self.Object())
        collect(body->Object());
    if (receivers.empty())
        return;

    for (size_t i = 0; i < receivers.size(); ++i) {
        // Receivers were listed before the first callback, so one may since have been destroyed or
        // disabled; that one is passed over and the rest still get the event.
        Component* component = ResolveComponent(receivers[i]);
        if (!component || !component->IsActiveAndEnabled())
            continue;
        Collider* me = ResolveCollider(selfId);
        Collider* them = ResolveCollider(otherId);
        if (!Live(this, me) || !Live(this, them))
            return; // disabled or destroyed by an earlier callback
        ++callbacks;
        if (e.pair.trigger) {
            if (e.kind == EventKind::Begin)
                component->OnTriggerBegin(*them);
            else if (e.kind == EventKind::End)
                component->OnTriggerEnd(*them);
            continue;
        }
        RigidBody* otherBody = StateOf(*them).body;
        Contact contact;
        contact.otherCollider = them;
        contact.otherObject = otherBody ? &otherBody->Object() : &them->Object();
        contact.otherBody = otherBody;
        contact.thisCollider = me;
        contact.point = e.pair.point;
        // Flipped for side b, so each receiver sees the normal pointing from the other collider
        // towards its own, and the other's velocity relative to its own.
        contact.normal = selfIsA ? e.pair.normal : -e.pair.normal;
        contact.relativeVelocity = selfIsA ? e.pair.relVelocity : -e.pair.relVelocity;
        contact.separation = e.pair.separation;
        switch (e.kind) {
        case EventKind::Begin:
            component->OnContactBegin(contact);
            break;
        case EventKind::Stay:
            component->OnContactStay(contact);
            break;
        case EventKind::End:
            component->OnContactEnd(contact);
            break;
        }
    }
}

} // namespace engine::physics
