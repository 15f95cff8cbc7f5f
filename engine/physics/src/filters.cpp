// Which colliders may touch: the layer matrix, ignored pairs and the kinds of the two sides, applied
// by Bullet's broadphase filter and by its compound child-pair callbacks; plus the contact callback
// that smooths contacts on triangle-mesh seams.
#include "physics_internal.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace engine::physics {

int gCarrierTag = 0;

bool WorldImpl::MayTouch(const Collider& a, const Collider& b) const {
    if (&a == &b)
        return false;
    const ColliderState& sa = StateOf(a);
    const ColliderState& sb = StateOf(b);
    if (!LayersCollide(sa.layer, sb.layer))
        return false;
    if (a.m_ignoreCount && b.m_ignoreCount && ignored.count(PairKey(a, b)))
        return false;
    return true;
}

bool WorldImpl::ProxiesMayTouch(const Proxy& a, const Proxy& b) const {
    if (!a.body && !b.body)
        return false; // two pieces of static geometry never meet
    if (a.body == b.body)
        return false; // a body and the triggers that follow it
    auto each = [](const Proxy& p, auto&& visit) {
        if (p.kind == Proxy::Kind::Standalone) {
            visit(p.collider);
            return;
        }
        for (Collider* c : *p.children)
            visit(c);
    };
    bool any = false;
    each(a, [&](Collider* ca) {
        if (!ca || any)
            return;
        each(b, [&](Collider* cb) {
            if (!any && cb && MayTouch(*ca, *cb))
                any = true;
        });
    });
    return any;
}

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b)
        return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) &&
               (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask);
    return world->ProxiesMayTouch(*a, *b);
}

namespace {

// Compound children are filtered one pair at a time: a body's colliders may sit on different
// layers or be ignored separately. Shapes of our colliders carry their Collider as user pointer.
bool ChildPairAllowed(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    const void* u0 = shape0->getUserPointer();
    const void* u1 = shape1->getUserPointer();
    if (u0 == &gCarrierTag || u1 == &gCarrierTag)
        return false;
    if (!u0 || !u1)
        return true;
    const auto* c0 = static_cast<const Collider*>(u0);
    const auto* c1 = static_cast<const Collider*>(u1);
    const WorldImpl* world = WorldImpl::WorldOf(*c0);
    return !world || world->MayTouch(*c0, *c1);
}

/// Drops the friction of a contact whose ground, seen from the other body, leans more than the
/// mesh's slip angle. `up` is the contact normal pointing from the triangle to the other body.
void ApplySlip(btManifoldPoint& cp, const btCollisionObjectWrapper* triangle, const btVector3& up) {
    const Proxy* proxy = ProxyOf(triangle->getCollisionObject());
    if (!proxy || !proxy->collider || proxy->collider->Shape() != ShapeType::Mesh)
        return;
    const auto& mesh = static_cast<const MeshCollider&>(*proxy->collider);
    if (up.y() < mesh.SlipCosine())
        cp.m_combinedFriction = 0;
}

bool SmoothMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int /*partId0*/,
                       int /*index0*/, const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    // Bullet's normal points from the second side toward the first. For a convex shape against a
    // triangle mesh the triangle is usually the second side.
    if (wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        // Seam smoothing is for boxes and capsules. A ball's contact normal always passes through
        // its centre, so it cannot catch on a flat seam; and at a crease's corner the smoothing
        // would turn its normal straight up, holding a ball over a cliff's edge as on level ground.
        if (wrap0->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
            btAdjustInternalEdgeContacts(cp, wrap1, wrap0, partId1, index1);
        ApplySlip(cp, wrap1, cp.m_normalWorldOnB);
    } else if (wrap0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        ApplySlip(cp, wrap0, -cp.m_normalWorldOnB);
    }
    return true;
}

} // namespace

void InstallGlobalCallbacks() {
    gCompoundChildShapePairCallback = ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
    gContactAddedCallback = SmoothMeshContact;
}

} // namespace engine::physics
