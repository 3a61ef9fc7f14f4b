/*
 * Keeps at most one Bullet constraint per enabled joint in step with the bodies it ties together.
 * Enabling a joint only registers a proxy; syncJoints, run in each step after syncParts, builds
 * the constraint once the bodies it needs are in the world and drops it when one leaves, is
 * swapped or is rebuilt. The attachment frames stay in the proxy when a constraint goes, so a
 * joint made again keeps its first rest pose.
 */
#include "physics/Joint.h"

#include <cmath>

#include "physics/BulletProxies.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// The rotation that turns `from` onto `to` (both unit length).
glm::quat turnOnto(glm::vec3 from, glm::vec3 to) {
    const float d = glm::dot(from, to);
    if (d > 0.99999f) return glm::quat(1, 0, 0, 0);
    // Opposite vectors have no usable cross product, so a half turn about any perpendicular
    // serves. The second try covers a vector that lies along y.
    if (d < -0.99999f) {
        glm::vec3 side = glm::cross(from, glm::vec3(0, 1, 0));
        if (glm::dot(side, side) < 1e-6f) side = glm::cross(from, glm::vec3(1, 0, 0));
        return glm::angleAxis(glm::pi<float>(), glm::normalize(side));
    }
    const glm::vec3 c = glm::cross(from, to);
    // Gives the half-angle rotation without trigonometry: turning x onto y has d = 0 and c = (0,
    // 0, 1), and (1, 0, 0, 1) normalized is a quarter turn about z.
    return glm::normalize(glm::quat(1 + d, c.x, c.y, c.z));
}

// Bullet's hinge turns about its frame's z axis; its cone twists about x.
glm::vec3 bulletAxis(Joint::Kind kind) { return kind == Joint::Kind::Hinge ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0); }

// A disabled body counts as none, which makes syncJoints let go.
Rigidbody* ownBody(const Joint& j) {
    Rigidbody* rb = j.getComponent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

}  // namespace

Joint::~Joint() {
    // The world clears this pointer if it is destroyed first.
    if (world_) world_->remove(*this);
}

void Joint::onEnable() { physics(*this).add(*this); }

void Joint::onDisable() {
    if (world_) world_->remove(*this);
}

bool Joint::connected() const { return proxy_ && proxy_->constraint; }

void PhysicsWorld::add(Joint& j) {
    if (j.proxy_) return;
    auto* p = new JointProxy;
    p->joint = &j;
    j.proxy_ = p;
    j.world_ = this;
    joints_.push_back(p);
    for (BodyProxy* b : bodies_)
        if (b->parked) b->dirty = true;  // into the world, where a joint can hold it
}

void PhysicsWorld::remove(Joint& j) {
    JointProxy* p = j.proxy_;
    if (!p) return;
    releaseJoint(*p);
    std::erase(joints_, p);
    delete p;
    j.proxy_ = nullptr;
    j.world_ = nullptr;
}

void PhysicsWorld::releaseJoint(JointProxy& j) {
    if (!j.constraint) return;
    // Bullet holds a plain pointer, so the constraint must leave the world before it is freed.
    bullet_->world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

void PhysicsWorld::syncJoints() {
    for (JointProxy* j : joints_) {
        const Joint& joint = *j->joint;
        Rigidbody* ra = ownBody(joint);
        Rigidbody* rb = joint.connectedBody.get();
        BodyProxy* a = ra ? ra->proxy_ : nullptr;
        BodyProxy* b = rb ? rb->proxy_ : nullptr;
        // Once given a body, a joint never falls back to holding its part to the world.
        if (rb && j->toWorld) {
            // The old second frame was a world pose; clearing framed has it taken again relative
            // to the new body.
            releaseJoint(*j);
            j->toWorld = false;
            j->framed = false;
        }
        const bool ready = a && a->inWorld && (j->toWorld || (b && b->inWorld)) && a != b;
        // A rebuild can move the centre of mass, which the constraint's frames are measured from,
        // so a changed build count also forces a new constraint.
        if (j->constraint && (!ready || a != j->a || b != j->b || a->builds != j->buildA || (b && b->builds != j->buildB)))
            releaseJoint(*j);
        if (j->constraint || !ready) continue;

        if (!j->framed) {
            const Transform& ta = ra->transform();
            const glm::quat basis = ta.rotation() * turnOnto(bulletAxis(joint.kind()), glm::normalize(joint.axis));
            const btTransform world = pose(ta.transformPoint(joint.anchor), basis);
            j->inA = objectPose(ta).inverse() * world;
            j->inB = b ? objectPose(rb->transform()).inverse() * world : world;
            j->framed = true;
        }
        // Bullet wants the frames relative to each body's centre of mass.
        const btTransform frameA = btTransform(btQuaternion::getIdentity(), toBt(-a->com)) * j->inA;
        // With the centre of mass at (0, 0.5, 0), an anchor at (0, 1, 0) in the body becomes (0,
        // 0.5, 0). Without a second body, inB is already in world space.
        const btTransform frameB = b ? btTransform(btQuaternion::getIdentity(), toBt(-b->com)) * j->inB : j->inB;
        btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
        if (joint.kind() == Joint::Kind::Hinge) {
            const auto& h = static_cast<const HingeJoint&>(joint);
            auto c = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA, frameB);
            c->setLimit(glm::radians(h.limitMin), glm::radians(h.limitMax));
            j->constraint = std::move(c);
        } else {
            const auto& cj = static_cast<const CharacterJoint&>(joint);
            auto c = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, frameA, frameB);
            const float swing = glm::radians(std::abs(cj.swingLimit));
            // Equal swing spans make the cone round, and a limit of -40 acts as 40.
            c->setLimit(swing, swing, glm::radians(std::abs(cj.twistLimit)));
            j->constraint = std::move(c);
        }
        bullet_->world.addConstraint(j->constraint.get(), true);  // joined parts do not collide with each other
        j->a = a;
        j->b = b;
        j->buildA = a->builds;
        j->buildB = b ? b->builds : 0;
    }
}

}  // namespace engine
