// Ray casts, sphere overlaps and capsule sweeps against the physics world.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "physics/BulletProxies.h"
#include "physics/CharacterController.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Decides from the broadphase proxy alone whether an object is worth testing, before any shape is
// looked at. An object without a participant is skipped.
bool queryMay(const Participant* p, LayerMask layers, QueryTriggers triggers) {
    if (!p) return false;
    if (p->role == Role::Trigger && triggers == QueryTriggers::Ignore) return false;
    if (p->role == Role::Body) return p->solid;  // each part's layer is checked on the hit
    return (layers & layerBit(p->layer)) != 0;
}

// One Bullet body can carry parts whose objects are on different layers, so the layer is read from
// the object of the part that was hit.
bool partMay(const Collider* c, LayerMask layers) { return c && (layers & layerBit(c->gameObject().layer())) != 0; }

Rigidbody* bodyOf(const Participant* p) { return p && p->body ? p->body->rigidbody : nullptr; }

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, LayerMask l, QueryTriggers t, const BodyProxy* skip)
        : ClosestRayResultCallback(from, to), layers(l), triggers(t), ignore(skip) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact normals on boxes
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Participant* p = participantOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Triggers attached to the ignored body carry the same body pointer, so they are skipped
        // along with its solid parts.
        if (ignore && p && p->body == ignore) return false;
        return queryMay(p, layers, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Participant* p = participantOf(r.m_collisionObject);
        // For a compound shape Bullet passes the child's index in the triangle field. A hit on a
        // plain shape has no shape info and gives -1.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(p, child);
        // Returning the unchanged fraction leaves the ray at its current length, so a part on an
        // unwanted layer does not hide what lies behind it.
        if (!c || (p->role == Role::Body && !partMay(c, layers))) return m_closestHitFraction;
        // The base class takes each accepted hit as the new closest, so the collider stored last
        // belongs to the point and normal it keeps.
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMask layers;
    QueryTriggers triggers;
    const BodyProxy* ignore;
    Collider* collider = nullptr;
};

}  // namespace

// Expects a unit direction, since the distance is the hit fraction times the length: 0.25 of a 40
// unit ray is 10. It does not sync, so the callers see to that.
std::optional<RaycastHit> PhysicsWorld::castRay(glm::vec3 origin, glm::vec3 dir, float length, LayerMask layers,
                                                QueryTriggers triggers, const BodyProxy* ignore) {
    RayCallback cb(toBt(origin), toBt(origin + dir * length), layers, triggers, ignore);
    bullet_->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit() || !cb.collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = cb.collider;
    hit.rigidbody = bodyOf(participantOf(cb.m_collisionObject));
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * length;
    return hit;
}

// Casts against the world as it was last placed. Unlike raycast it does not sync first, so
// transforms moved since then are not seen.
std::optional<RaycastHit> PhysicsWorld::raycastIgnoring(const Rigidbody* ignoreBody, glm::vec3 origin, glm::vec3 direction,
                                                        float maxDistance, LayerMask layers, QueryTriggers triggers) {
    const float dirLength = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected too, along with a zero direction.
    if (!(dirLength > 1e-12f) || !(maxDistance > 0)) return std::nullopt;
    const glm::vec3 dir = direction / dirLength;
    const BodyProxy* ignore = ignoreBody ? ignoreBody->proxy_ : nullptr;
    // An unlimited ray ends where the world's bounds end.
    btVector3 lo, hi;
    bullet_->broadphase.getBroadphaseAabb(lo, hi);
    // Takes the larger distance to the two bounds on each axis, which reaches the farthest corner.
    // Bounds of -10 to 10 seen from (5, 0, 0) give (15, 10, 10), about 20.6 long, so even an
    // infinite maxDistance becomes a finite ray of about 21.6.
    const glm::vec3 far = glm::max(glm::abs(toGlm(lo) - origin), glm::abs(toGlm(hi) - origin));
    const float length = std::min(maxDistance, glm::length(far) + 1.0f);
    auto hit = castRay(origin, dir, length, layers, triggers, ignore);
    // Bullet's hit fraction loses precision on long rays: cast again over the last stretch.
    constexpr float kRefine = 1.0f;
    if (hit && hit->distance > 16.0f * kRefine) {
        const float start = hit->distance - kRefine;
        // A hit at 100 is cast again from 99 to 101; if that finds it 1.002 along, the distance
        // becomes 100.002. When the short cast finds nothing, the first hit stands.
        if (auto close = castRay(origin + dir * start, dir, 2.0f * kRefine, layers, triggers, ignore)) {
            close->distance += start;
            hit = close;
        }
    }
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask layers,
                                                QueryTriggers triggers) {
    // Brings moved transforms into Bullet first. Stale trigger bounds are refreshed only when this
    // query can report triggers; otherwise they stay queued for a later one.
    sync(triggers == QueryTriggers::Collide);
    return raycastIgnoring(nullptr, origin, direction, maxDistance, layers, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(glm::vec3 center, float radius, LayerMask layers, QueryTriggers triggers) {
    std::vector<Collider*> found;
    overlapSphere(center, radius, found, layers, triggers);
    return found;
}

// Runs a contact test with a temporary sphere that is never added to the world, and turns the
// contact points into a list of colliders.
void PhysicsWorld::overlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& found, LayerMask layers,
                                 QueryTriggers triggers) {
    // Cleared before the radius check, so a zero, negative or NaN radius gives an empty list and
    // not the last call's results.
    found.clear();
    if (!(radius > 0)) return;
    sync(triggers == QueryTriggers::Collide);
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        LayerMask layers;
        QueryTriggers triggers;
        std::vector<Collider*>* out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return queryMay(participantOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), layers, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also reports points that are close but still apart; a positive distance is
            // such a gap, while exactly touching counts as an overlap.
            if (cp.getDistance() > 0) return 0;
            // The probe can come as either side of the pair, and the child index has to be taken
            // from the side that is not the probe.
            const bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            const Participant* p = participantOf(other);
            Collider* c = colliderOf(p, firstIsProbe ? index1 : index0);
            if (!c || (p->role == Role::Body && !partMay(c, layers))) return 0;
            // One collider can yield several contact points but is listed once.
            if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.layers = layers;
    cb.triggers = triggers;
    cb.out = &found;
    bullet_->world.contactTest(&probe, cb);
}

// Sweeps the controller's capsule, with from and to as its centre. The hit holds a fraction of the
// move, not a distance: 0.25 on a 2 unit move means contact after 0.5. It does not sync the world.
std::optional<PhysicsWorld::SweepHit> PhysicsWorld::sweepCapsule(const CharacterController& self, glm::vec3 from, glm::vec3 to) {
    if (glm::length(to - from) < 1e-7f) return std::nullopt;
    const glm::vec3 scale = glm::abs(self.transform().lossyScale());
    const float r = std::max(self.radius() * std::max(scale.x, scale.z), 1e-3f);
    // Bullet's capsule height leaves out the round ends: height 2 with radius 0.5 gives a cylinder
    // of 1. A height below the diameter ends up as a sphere.
    const float cylinder = std::max(self.height() * scale.y - 2.0f * r, 0.0f);
    btCapsuleShape capsule(r, cylinder);
    const btQuaternion rot = toBt(self.transform().rotation());

    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        Callback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
        const ColliderProxy* self = nullptr;
        const LayerMask* matrix = nullptr;
        int layer = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Participant* p = participantOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            // The controller's own object sits where the sweep starts and would block it at once,
            // so it is left out.
            if (!p || p->role == Role::Trigger || (p->collider && p->collider == self)) return false;
            if (p->role == Role::Body && !p->solid) return false;
            // A body is judged by the layer of its own object here, not part by part as in the ray
            // and overlap queries.
            return (matrix[layer & 31] & layerBit(p->layer)) != 0;
        }
    } cb(toBt(from), toBt(to));
    cb.self = self.proxy_;
    // This is the same matrix the pair filter reads, so setLayerCollision governs sweeps as well.
    cb.matrix = layerMatrix_.data();
    cb.layer = self.gameObject().layer();
    bullet_->world.convexSweepTest(&capsule, btTransform(rot, toBt(from)), btTransform(rot, toBt(to)), cb);
    if (!cb.hasHit()) return std::nullopt;
    return SweepHit{cb.m_closestHitFraction, glm::normalize(toGlm(cb.m_hitNormalWorld))};
}

}  // namespace engine
