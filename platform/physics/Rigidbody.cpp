/*
 * Keeps the settings of a body in plain members and passes its motion straight to a Bullet body. A
 * setting is stored first, then changed() tells the world to take it up. Velocities, forces and
 * sleep go directly to proxy_->body. While proxy_ is null, velocities are read from and written to
 * the pending members, and forces and torques are dropped. Enabling registers the component with
 * the world; disabling or destroying it takes it out again.
 */
#include "physics/Rigidbody.h"

#include <algorithm>

#include "physics/BulletProxies.h"
#include "physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

Rigidbody::~Rigidbody() {
    // world_ is null until a world takes the body, so one that was never enabled has nothing to
    // leave.
    if (world_) world_->remove(*this);
}

void Rigidbody::onEnable() { physics(*this).add(*this); }

void Rigidbody::onDisable() {
    if (world_) world_->remove(*this);
}

void Rigidbody::changed() {
    if (world_) world_->changed(*this);
}

void Rigidbody::setMass(float mass) {
    // Bullet reads a mass of 0 as a static body, so setMass(0) stores 0.0001 instead.
    mass_ = std::max(mass, 1e-4f);
    changed();
}
void Rigidbody::setKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    changed();
}
void Rigidbody::setUseGravity(bool gravity) {
    if (useGravity_ == gravity) return;
    useGravity_ = gravity;
    changed();
}
void Rigidbody::setConstraints(int flags) {
    constraints_ = flags;
    changed();
}
void Rigidbody::setDrag(float d) {
    drag_ = std::max(d, 0.0f);
    changed();
}
void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
    changed();
}

glm::vec3 Rigidbody::velocity() const { return proxy_ ? toGlm(proxy_->body->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::setVelocity(glm::vec3 v) {
    if (!proxy_) {
        pendingVelocity_ = v;
        return;
    }
    // Bullet's setter does not apply the linear factor itself. With a factor of (1, 0, 1), a
    // velocity of (3, 5, 0) becomes (3, 0, 0).
    proxy_->body->setLinearVelocity(toBt(v) * proxy_->body->getLinearFactor());
    // A sleeping body would not be stepped, so a real velocity wakes it; zero leaves it asleep.
    if (v != glm::vec3(0.0f)) proxy_->body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return proxy_ ? toGlm(proxy_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 w) {
    if (!proxy_) {
        pendingAngularVelocity_ = w;
        return;
    }
    proxy_->body->setAngularVelocity(toBt(w) * proxy_->body->getAngularFactor());
    if (w != glm::vec3(0.0f)) proxy_->body->activate(true);
}

glm::vec3 Rigidbody::pointVelocity(glm::vec3 worldPoint) const {
    if (!proxy_) return pendingVelocity_;
    // In spite of its name, the Bullet call takes an offset from the centre of mass in world axes.
    // Spinning at (0, 2, 0), a point at offset (1, 0, 0) gains (0, 0, -2) on top of the linear
    // velocity.
    return toGlm(proxy_->body->getVelocityInLocalPoint(toBt(worldPoint - worldCenterOfMass())));
}

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
    if (!proxy_ || isKinematic_) return;
    btRigidBody& b = *proxy_->body;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(f); break;
        // Bullet divides by the mass later, so multiplying here cancels it: 3 m/s² on a 2 kg body
        // is applied as 6 N.
        case ForceMode::Acceleration: b.applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b.applyCentralImpulse(f * mass_); break;
    }
    b.activate(true);
}

void Rigidbody::addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode) {
    if (!proxy_ || isKinematic_) return;
    btRigidBody& b = *proxy_->body;
    const btVector3 rel = toBt(worldPoint - worldCenterOfMass());
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: b.applyForce(f, rel); break;
        case ForceMode::Acceleration: b.applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: b.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: b.applyImpulse(f * mass_, rel); break;
    }
    b.activate(true);
}

void Rigidbody::addTorque(glm::vec3 torque, ForceMode mode) {
    if (!proxy_ || isKinematic_) return;
    btRigidBody& b = *proxy_->body;
    const btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: b.applyTorque(t); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
        // Torque that ignores the inertia: the world inertia tensor times the angular acceleration.
        case ForceMode::Acceleration: b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t); break;
        // Added to the velocity directly, so inertia plays no part; the angular factor keeps
        // locked axes still.
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
    }
    b.activate(true);
}

glm::vec3 Rigidbody::centerOfMass() const {
    if (!proxy_) return glm::vec3(0.0f);
    const glm::vec3 scale = transform().lossyScale();
    // com already includes the scale, so it is divided out to get back to local units. Scale -2
    // and com 1 give -0.5; a scale of 0 gives 0, because the floor avoids dividing by zero and the
    // sign is 0.
    return proxy_->com / glm::max(glm::abs(scale), glm::vec3(1e-6f)) * glm::sign(scale);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    return proxy_ ? t.position() + t.rotation() * proxy_->com : t.position();
}

float Rigidbody::effectiveMassAt(glm::vec3 worldPoint, glm::vec3 direction) const {
    if (!proxy_ || isKinematic_) return 0;
    // The denominator is the velocity gained per unit of impulse, with the direction as a unit
    // vector. Through the centre of mass of a 1200 kg body it is 1/1200, so the result is 1200.
    // This call takes the world point itself, not an offset.
    const float denominator = proxy_->body->computeImpulseDenominator(toBt(worldPoint), toBt(glm::normalize(direction)));
    return denominator > 0 ? 1.0f / denominator : 0;
}

bool Rigidbody::isSleeping() const { return proxy_ && !proxy_->body->isActive(); }

void Rigidbody::wakeUp() {
    if (proxy_) proxy_->body->activate(true);
}

void Rigidbody::fields(FieldList<Rigidbody>& f) {
    f("mass", &Rigidbody::mass_)("isKinematic", &Rigidbody::isKinematic_)("useGravity", &Rigidbody::useGravity_)(
        "constraints", &Rigidbody::constraints_)("drag", &Rigidbody::drag_)("angularDrag", &Rigidbody::angularDrag_);
}

}  // namespace engine
