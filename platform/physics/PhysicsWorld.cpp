#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <new>
#include <numbers>

#include "compat/Threads.h"
#include "physics/BulletProxies.h"
#include "physics/CharacterController.h"
#include "physics/Collider.h"
#include "physics/ContactEvents.h"
#include "physics/Joint.h"
#include "physics/ProxyPool.h"
#include "physics/TriggerOverlaps.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

Bullet::Bullet() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders update their bounds when they are placed; Bullet keeps the moving ones current.
    world.setForceUpdateAllAabbs(false);
}

Bullet::~Bullet() = default;

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Participant* a = participantOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Participant* b = participantOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    if ((layerMatrix[a->layer & 31] & layerBit(b->layer)) == 0) return false;
    if (a->body && a->body == b->body) return false;  // two parts of one body
    if ((a->role == Role::Body && !a->solid) || (b->role == Role::Body && !b->solid)) return false;
    if (a->role == Role::Trigger || b->role == Role::Trigger) return false;  // the overlap phase decides those
    return a->dynamic() || b->dynamic();
}

}  // namespace physics_detail

namespace {

btTransform colliderPose(const Collider& c) { return pose(c.transform().transformPoint(c.center()), c.transform().rotation()); }

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, glm::vec3 scale, float& volume) {
    const glm::vec3 a = glm::max(glm::abs(scale), glm::vec3(1e-4f));
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const glm::vec3 h = glm::max(glm::abs(s.size) * a * 0.5f, glm::vec3(1e-3f));
            auto box = std::make_unique<btBoxShape>(toBt(h));
            box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
            volume = 8.0f * h.x * h.y * h.z;
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::max(std::abs(s.radius) * std::max({a.x, a.y, a.z}), 1e-3f);
            volume = 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            const float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
            const float r = std::max(std::abs(s.radius) * across, 1e-3f);
            const float cylinder = std::max(std::abs(s.height) * a[axis] - 2.0f * r, 0.0f);
            volume = std::numbers::pi_v<float> * r * r * (cylinder + 4.0f / 3.0f * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

// A kinematic body's velocity from its move over the step, as Bullet finds it for
// those in its world; a move without a turn needs no axis-angle difference.
void keepKinematicVelocity(btRigidBody& body, float dt) {
    const btTransform& from = body.getInterpolationWorldTransform();
    const btTransform& to = body.getWorldTransform();
    if (!(from.getBasis() == to.getBasis())) {
        body.saveKinematicState(dt);
        return;
    }
    const btVector3 linear = (to.getOrigin() - from.getOrigin()) / dt;
    const btVector3 none(0, 0, 0);
    body.setLinearVelocity(linear);
    body.setAngularVelocity(none);
    body.setInterpolationLinearVelocity(linear);
    body.setInterpolationAngularVelocity(none);
    body.setInterpolationWorldTransform(to);
}

bool nearlyEqual(const btTransform& x, const btTransform& y) {
    return (x.getOrigin() - y.getOrigin()).length2() < 1e-10f && std::abs(std::abs(x.getRotation().dot(y.getRotation())) - 1.0f) < 1e-6f;
}

// A root's scale is its local scale; only children need the costlier world value.
glm::vec3 scaleOf(const Transform& t) { return t.parent() ? t.lossyScale() : t.localScale(); }

// Attaches a collider to a body (or to none).
void setBody(ColliderProxy& p, BodyProxy* body) {
    p.body = body;
    p.ownBody = body && body->owner == p.owner;
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

namespace {

// A Bullet world takes milliseconds to set up (its pools) and to tear down,
// which a scene change would pay on the frame thread. One spare is made on a
// worker while the scene runs, and a world that is done is freed there. A
// spare is a world never used, so a scene behaves the same on either.
class BulletSpares {
public:
    std::unique_ptr<Bullet> take() {
        std::unique_ptr<Bullet> b = spare_.valid() ? spare_.get() : std::make_unique<Bullet>();
        spare_ = std::async(kBackground, [] { return std::make_unique<Bullet>(); });
        return b;
    }
    void retire(std::unique_ptr<Bullet> old) {
        retired_ = std::async(kBackground, [old = std::move(old)]() mutable { old.reset(); });
    }

private:
    std::future<std::unique_ptr<Bullet>> spare_;
    std::future<void> retired_;
};

BulletSpares& bulletSpares() {
    static BulletSpares spares;
    return spares;
}

}  // namespace

struct PhysicsWorld::Pools {
    ProxyPool<ColliderProxy> colliders;
    ProxyPool<BodyProxy> bodies;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene), pools_(std::make_unique<Pools>()), bullet_(bulletSpares().take()) {
    layerMatrix_.fill(kAllLayers);
    bullet_->filter.layerMatrix = layerMatrix_.data();
    bullet_->world.setGravity(toBt(gravity_));
    events_ = std::make_unique<ContactEvents>(*this);
    overlaps_ = std::make_unique<TriggerOverlaps>();
    staleBounds_.reserve(256);
    spareEntries_.reserve(kSpareEntries);
}

PhysicsWorld::~PhysicsWorld() {
    btDiscreteDynamicsWorld& w = bullet_->world;
    for (JointProxy* j : joints_) {
        releaseJoint(*j);
        j->joint->proxy_ = nullptr;
        j->joint->world_ = nullptr;
        delete j;
    }
    for (BodyProxy* b : bodies_)
        if (b->inWorld) w.removeRigidBody(b->body.get());
    for (ColliderProxy* p : colliders_)
        if (p->inWorld) w.removeCollisionObject(p->object.get());
    for (ColliderProxy* p : colliders_) {
        p->collider->proxy_ = nullptr;
        p->collider->world_ = nullptr;
        pools_->colliders.release(p);
    }
    for (BodyProxy* b : bodies_) {
        b->rigidbody->proxy_ = nullptr;
        b->rigidbody->world_ = nullptr;
        pools_->bodies.release(b);
    }
    for (WheelCollider* wheel : wheels_) wheel->world_ = nullptr;
    bulletSpares().retire(std::move(bullet_));
}

PhysicsWorld& physics(const Component& c) { return c.scene().service<PhysicsWorld>(); }

void PhysicsWorld::setGravity(glm::vec3 g) {
    gravity_ = g;
    bullet_->world.setGravity(toBt(g));
    for (BodyProxy* b : bodies_) b->dirty = true;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    auto set = [&](int x, int y) {
        LayerMask& row = layerMatrix_[static_cast<size_t>(x & 31)];
        row = collide ? (row | layerBit(y)) : (row & ~layerBit(y));
    };
    set(a, b);
    set(b, a);
    // Cached pairs were made under the old matrix: put everything in again.
    for (ColliderProxy* p : colliders_) p->dirty = true;
    for (BodyProxy* body : bodies_) body->dirty = true;
}

// ---- registration ---------------------------------------------------------

void PhysicsWorld::add(Collider& c) {
    if (c.proxy_) return;
    static uint32_t serials = 0;
    // A proxy of a collider that left is reused: a pooled object coming back allocates nothing here.
    ColliderProxy* p = pools_->colliders.make();
    p->collider = &c;
    p->owner = &c.gameObject();
    p->serial = ++serials;
    p->participant.collider = p;
    c.proxy_ = p;
    c.world_ = this;
    colliders_.push_back(p);
}

void PhysicsWorld::remove(Collider& c, bool runHooks) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    const auto& ended = events_->takePairsOf(c);
    Rigidbody* body = p->body ? p->body->rigidbody : nullptr;
    removeFromSimulation(*p);
    std::erase(colliders_, p);
    pools_->colliders.release(p);
    c.proxy_ = nullptr;
    c.world_ = nullptr;
    if (runHooks && !unloading_ && !ended.empty()) events_->deliverExits(c, body, ended);
    events_->releasePairs();
}

void PhysicsWorld::changed(Collider& c) {
    if (c.proxy_) c.proxy_->dirty = true;
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.proxy_) return;
    BodyProxy* b = pools_->bodies.make();
    b->rigidbody = &rb;
    b->owner = &rb.gameObject();
    b->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b->compound.get(), btVector3(0, 0, 0));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setSleepingThresholds(0.05f, 0.05f);
    b->participant.role = Role::Body;
    b->participant.body = b;
    b->body->setUserPointer(&b->participant);
    rb.proxy_ = b;
    rb.world_ = this;
    applyMassProps(*b);
    b->body->setLinearVelocity(toBt(rb.pendingVelocity_) * b->body->getLinearFactor());
    b->body->setAngularVelocity(toBt(rb.pendingAngularVelocity_) * b->body->getAngularFactor());
    bodies_.push_back(b);
    if (auto it = bodyByObject_.find(&rb.gameObject()); it != bodyByObject_.end()) {
        it->second = b;
    } else if (!spareEntries_.empty()) {
        auto entry = std::move(spareEntries_.back());
        spareEntries_.pop_back();
        entry.key() = &rb.gameObject();
        entry.mapped() = b;
        bodyByObject_.insert(std::move(entry));
    } else {
        bodyByObject_.emplace(&rb.gameObject(), b);
    }
    ++bodyEpoch_;
    bodiesSorted_ = false;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    rb.pendingVelocity_ = toGlm(b->body->getLinearVelocity());
    rb.pendingAngularVelocity_ = toGlm(b->body->getAngularVelocity());
    for (JointProxy* j : joints_)
        if (j->a == b || j->b == b) releaseJoint(*j);
    if (b->inWorld) bullet_->world.removeRigidBody(b->body.get());
    for (ColliderProxy* p : colliders_) {
        if (p->body != b) continue;
        overlaps_->remove(*p);
        setBody(*p, nullptr);
        p->bodyChild = false;
        p->participant.body = nullptr;
        p->dirty = true;
    }
    std::erase(bodies_, b);
    // The entry's node is kept for the next body to come, which then needs no new one.
    if (auto it = bodyByObject_.find(&rb.gameObject()); it != bodyByObject_.end() && it->second == b)
        spareEntries_.push_back(bodyByObject_.extract(it));
    std::vector<ColliderProxy*> children = std::move(b->children);
    children.clear();
    pools_->bodies.release(b)->children = std::move(children);  // keeping the room of its list of parts
    rb.proxy_ = nullptr;
    rb.world_ = nullptr;
    ++bodyEpoch_;
}

void PhysicsWorld::changed(Rigidbody& rb) {
    if (!rb.proxy_) return;
    applyMassProps(*rb.proxy_);
    rb.proxy_->dirty = true;
}

void PhysicsWorld::add(WheelCollider& w) {
    if (w.world_) return;
    w.world_ = this;
    wheels_.push_back(&w);
}

void PhysicsWorld::remove(WheelCollider& w) {
    std::erase(wheels_, &w);
    w.world_ = nullptr;
}

BodyProxy* PhysicsWorld::bodyProxyOf(const Rigidbody& b) const { return b.proxy_; }

Rigidbody* PhysicsWorld::resolveBody(const Collider& c) const {
    if (dynamic_cast<const CharacterController*>(&c)) return nullptr;  // a controller moves itself
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        auto it = bodyByObject_.find(&t->gameObject());
        if (it != bodyByObject_.end()) return it->second->rigidbody;
    }
    return nullptr;
}

// ---- building the simulation ----------------------------------------------

void PhysicsWorld::unlinkFromBody(ColliderProxy& p) {
    if (BodyProxy* b = p.body; b && p.bodyChild) {
        if (b->inWorld) {
            bullet_->world.removeRigidBody(b->body.get());
            b->inWorld = false;
        }
        if (b->direct) {
            b->body->setCollisionShape(b->compound.get());  // the part's shape is about to go
            b->direct = false;
            b->sole = nullptr;
        }
        b->compound->removeChildShape(p.shape.get());
        std::erase(b->children, &p);
        b->dirty = true;
    }
    p.bodyChild = false;
    setBody(p, nullptr);
    p.participant.body = nullptr;
}

void PhysicsWorld::removeFromSimulation(ColliderProxy& p) {
    overlaps_->remove(p);
    if (p.boundsStale) {
        std::erase(staleBounds_, &p);
        p.boundsStale = false;
    }
    if (p.bodyChild) unlinkFromBody(p);
    if (p.inWorld) {
        bullet_->world.removeCollisionObject(p.object.get());
        p.inWorld = false;
    }
}

void PhysicsWorld::rebuildCollider(ColliderProxy& p, BodyProxy* target) {
    removeFromSimulation(p);
    Collider& c = *p.collider;
    const Transform& t = c.transform();
    p.scale = scaleOf(t);
    p.layer = static_cast<uint8_t>(c.gameObject().layer() & 31);
    p.shape = makeShape(c.shape(), p.scale, p.volume);
    setBody(p, target);
    const bool character = dynamic_cast<CharacterController*>(&c) != nullptr;
    if (target && !c.isTrigger() && !character) {
        p.bodyChild = true;
        target->children.push_back(&p);
        if (target->inWorld) {
            bullet_->world.removeRigidBody(target->body.get());
            target->inWorld = false;
        }
        target->dirty = true;
    } else {
        if (!p.object) p.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *p.object;
        o.setCollisionShape(p.shape.get());
        p.participant.role = character ? Role::Character : c.isTrigger() ? Role::Trigger : Role::Static;
        p.participant.body = target;
        p.participant.layer = p.layer;
        o.setUserPointer(&p.participant);
        int flags = 0;
        if (character)
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        else if (c.isTrigger())
            flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                    (target ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
        else
            flags = btCollisionObject::CF_STATIC_OBJECT;
        o.setCollisionFlags(flags);
        // A character stays awake; the rest sleep, so Bullet leaves their bounds alone: static
        // ones do not move, and those of triggers are made when a query needs them.
        o.forceActivationState(character ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        o.setWorldTransform(colliderPose(c));
        bullet_->world.addCollisionObject(&o, 1, -1);
        p.inWorld = true;
    }
    overlaps_->add(p);
    p.dirty = false;
}

void PhysicsWorld::applyMassProps(BodyProxy& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic();
    const bool kindChanged = kinematic != b.participant.kinematic;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        const float mass = std::max(rb.mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (!b.children.empty())
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a half-unit sphere
        body.setMassProps(mass, inertia);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.updateInertiaTensor();
    if (kindChanged) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (rb.useGravity() && !kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const int c = rb.constraints();
    using namespace RigidbodyConstraints;
    body.setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    // Drag as a per-second decay rate; Bullet wants the fraction lost per second.
    body.setDamping(1.0f - std::exp(-rb.drag()), 1.0f - std::exp(-rb.angularDrag()));
    b.participant.kinematic = kinematic;
}

void PhysicsWorld::rebuildBody(BodyProxy& b) {
    btDiscreteDynamicsWorld& w = bullet_->world;
    if (b.inWorld) {
        w.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    const Transform& t = b.rigidbody->transform();
    const btTransform toBody = objectPose(t).inverse();
    btVector3 com(0, 0, 0);
    float volume = 0;
    for (ColliderProxy* c : b.children) {
        c->childLocal = toBody * colliderPose(*c->collider);
        com += c->childLocal.getOrigin() * c->volume;
        volume += c->volume;
    }
    if (volume > 0) com /= volume;
    b.com = toGlm(com);
    auto compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    for (ColliderProxy* c : b.children) {
        btTransform local = c->childLocal;
        local.setOrigin(local.getOrigin() - com);
        compound->addChildShape(local, c->shape.get());
    }
    // A single part around the centre of mass needs no compound around it.
    b.direct = b.children.size() == 1 && nearlyEqual(compound->getChildTransform(0), btTransform::getIdentity());
    b.sole = b.direct ? b.children[0] : nullptr;
    b.body->setCollisionShape(b.direct ? b.children[0]->shape.get() : compound.get());
    b.compound = std::move(compound);
    b.participant.solid = !b.children.empty();
    ++b.builds;
    b.participant.layer = b.rigidbody->gameObject().layer() & 31;
    applyMassProps(b);
    // A kinematic body with nothing solid on it touches nothing in Bullet: its triggers pair
    // in the overlap phase. Kept out of the world, it costs Bullet nothing. (A joint needs
    // its bodies in the world.)
    b.parked = b.children.empty() && b.participant.kinematic && joints_.empty();
    if (!b.parked) {
        w.addRigidBody(b.body.get(), 1, -1);
        b.inWorld = true;
    }
    b.dirty = false;
    placeBody(b, true);
}

void PhysicsWorld::placeBody(BodyProxy& b, bool teleport) {
    const Transform& t = b.owner->transform();
    btTransform frame = objectPose(t);
    frame.setOrigin(frame * toBt(b.com));
    btRigidBody& body = *b.body;
    if (b.participant.kinematic && !teleport) {
        body.setWorldTransform(frame);  // Bullet derives the body's velocity from the move
    } else {
        body.setCenterOfMassTransform(frame);
        body.setInterpolationWorldTransform(frame);
        if (!b.participant.kinematic) body.activate(true);
    }
    // Bullet refreshes the bounds of awake bodies when it steps; queries need them now.
    if (b.inWorld && (queryingSync_ || !body.isActive())) bullet_->world.updateSingleAabb(&body);
    b.seenChange = t.changeCount();
}

void PhysicsWorld::placeCollider(ColliderProxy& p) {
    p.object->setWorldTransform(colliderPose(*p.collider));
    overlaps_->moved(p);
    if (!p.inWorld) return;
    if (p.participant.role == Role::Trigger && !triggerBoundsNow_) {
        // Only queries read a trigger's bounds in Bullet: they are made when one comes.
        if (!p.boundsStale) {
            p.boundsStale = true;
            staleBounds_.push_back(&p);
        }
    } else if (queryingSync_ || !p.object->isActive()) {
        bullet_->world.updateSingleAabb(p.object.get());
    }
}

void PhysicsWorld::sync(bool withTriggers) {
    queryingSync_ = true;
    triggerBoundsNow_ = withTriggers;
    syncParts();
    if (withTriggers) {
        for (ColliderProxy* p : staleBounds_) {
            bullet_->world.updateSingleAabb(p->object.get());
            p->boundsStale = false;
        }
        staleBounds_.clear();
    }
    queryingSync_ = false;
    triggerBoundsNow_ = false;
}

void PhysicsWorld::syncParts() {
    // Layers change rarely: look at each object's only when some object's changed.
    const uint64_t layerChanges = GameObject::layerChanges();
    const bool layersMayDiffer = layerChanges != seenLayerChanges_;
    seenLayerChanges_ = layerChanges;
    // So do parents and scales: a moved collider looks for its body again only after
    // some transform was re-parented, and at its scale only after some scale was set.
    const uint64_t hierarchyChanges = Transform::hierarchyChanges(), scaleChanges = Transform::scaleChanges();
    const bool reparented = hierarchyChanges != seenHierarchyChanges_, rescaled = scaleChanges != seenScaleChanges_;
    seenHierarchyChanges_ = hierarchyChanges;
    seenScaleChanges_ = scaleChanges;
    for (ColliderProxy* p : colliders_) {
        const Collider& c = *p->collider;
        const Transform& t = p->owner->transform();
        const bool moved = t.changeCount() != p->seenChange;
        // A collider on its body's own object stays with it however it moves; others look up their body again.
        const bool ownBody = p->ownBody;
        if ((moved && !ownBody && reparented) || p->seenEpoch != bodyEpoch_) {
            Rigidbody* rb = resolveBody(c);
            BodyProxy* target = rb ? rb->proxy_ : nullptr;
            if (target != p->body || (!p->bodyChild && !p->inWorld)) p->dirty = true;
            p->resolved = target;
            p->seenEpoch = bodyEpoch_;
        }
        if (moved && rescaled && !p->dirty && glm::any(glm::greaterThan(glm::abs(scaleOf(t) - p->scale), glm::vec3(1e-5f))))
            p->dirty = true;
        if (layersMayDiffer && (p->owner->layer() & 31) != p->layer) p->dirty = true;
        if (p->dirty) {
            rebuildCollider(*p, p->resolved);
        } else if (moved) {
            if (p->bodyChild) {
                // A part that moved against its body changes the body's shape. (On the body's
                // own object its pose in the body depends on the scale alone, checked above.)
                if (!ownBody) {
                    const btTransform local = objectPose(p->body->owner->transform()).inverse() * colliderPose(c);
                    if (!nearlyEqual(local, p->childLocal)) p->body->dirty = true;
                }
            } else {
                placeCollider(*p);
            }
        }
        p->seenChange = t.changeCount();
    }
    // One pass over the bodies: a change of layer or of depth in the hierarchy, then the
    // rebuild or the move. (Neither check depends on the colliders' pass above.)
    for (BodyProxy* b : bodies_) {
        if (layersMayDiffer && (b->owner->layer() & 31) != b->participant.layer) b->dirty = true;
        if (reparented || b->dirty) {
            if (const int depth = depthOf(b->owner->transform()); depth != b->depth) {
                b->depth = depth;
                bodiesSorted_ = false;
            }
        }
        if (b->dirty)
            rebuildBody(*b);
        else if (b->owner->transform().changeCount() != b->seenChange)
            placeBody(*b, !b->participant.kinematic);
    }
    if (!bodiesSorted_) {
        // Stable, and without the buffer a stable sort takes: the list is nearly sorted (a new body comes last).
        for (size_t i = 1; i < bodies_.size(); ++i)
            for (size_t j = i; j > 0 && bodies_[j]->depth < bodies_[j - 1]->depth; --j) std::swap(bodies_[j], bodies_[j - 1]);
        bodiesSorted_ = true;
    }
}

void PhysicsWorld::writeBack() {
    // Parents first, so a child body's own pose is the last word on it.
    for (BodyProxy* b : bodies_) {
        if (!b->inWorld || b->participant.kinematic || !b->body->isActive()) continue;
        btTransform w = b->body->getWorldTransform();
        w.setOrigin(w * toBt(-b->com));
        Transform& t = b->owner->transform();
        t.setPositionAndRotation(toGlm(w.getOrigin()), toGlm(w.getRotation()));
        b->seenChange = t.changeCount();
    }
}

void PhysicsWorld::step(float dt) {
    syncParts();
    syncJoints();
    // The trigger pairs as Bullet would find its contacts: from the poses before the step moves anything.
    overlaps_->find(layerMatrix_.data());
    for (WheelCollider* w : wheels_) w->simulate(*this, dt);
    for (BodyProxy* b : bodies_) {
        b->velocityBefore = b->body->getLinearVelocity();
        b->angularBefore = b->body->getAngularVelocity();
        if (b->parked) keepKinematicVelocity(*b->body, dt);
    }
    bullet_->world.stepSimulation(dt, 0);
    writeBack();
    events_->afterStep();
}

}  // namespace engine
