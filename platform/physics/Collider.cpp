/*
 * Connects collider components to the physics world. Enabling registers a collider, disabling or
 * destroying it takes it out, and the setters store a value and then report it through
 * shapeChanged. Each subclass describes its current geometry through shape(), built afresh from
 * its fields on every call.
 */
#include "physics/Collider.h"

#include <algorithm>

#include "physics/Collision.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    if (world_) world_->remove(*this, false);
}

void Collider::onEnable() { physics(*this).add(*this); }

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}

void Collider::setTrigger(bool trigger) {
    // Setting the same value again is not reported to the world as a change.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(glm::vec3 c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    // While there is no world the new value is simply stored, and shape() returns it from then on.
    if (world_) world_->changed(*this);
}

// Walks from the collider's own object up to the root, so the nearest body wins. A body whose
// proxy_ is null is passed over and the search goes on to the parents.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb->proxy_) return rb;
        }
    }
    return nullptr;
}

void BoxCollider::setSize(glm::vec3 s) {
    size_ = s;
    shapeChanged();
}
ColliderShape BoxCollider::shape() const { return ColliderShape::box(center_, size_); }
void BoxCollider::fields(FieldList<BoxCollider>& f) {
    colliderFields(f);
    f("size", &BoxCollider::size_);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
ColliderShape SphereCollider::shape() const { return ColliderShape::sphere(center_, radius_); }
void SphereCollider::fields(FieldList<SphereCollider>& f) {
    colliderFields(f);
    f("radius", &SphereCollider::radius_);
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    // Out-of-range axes go to the nearest valid one: 5 becomes 2 and -1 becomes 0.
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}
// Clamped again because fields() exposes direction_ itself, and a value written that way does not
// pass through setDirection.
ColliderShape CapsuleCollider::shape() const { return ColliderShape::capsule(center_, radius_, height_, std::clamp(direction_, 0, 2)); }
void CapsuleCollider::fields(FieldList<CapsuleCollider>& f) {
    colliderFields(f);
    f("radius", &CapsuleCollider::radius_)("height", &CapsuleCollider::height_)("direction", &CapsuleCollider::direction_);
}

// These helpers follow the collider pointer directly, so they need a result whose collider is set;
// a default-constructed one has null there.
GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }
bool Collision::compareTag(std::string_view tag) const { return collider->compareTag(tag); }
GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
Transform& RaycastHit::transform() const { return collider->transform(); }

}  // namespace engine
