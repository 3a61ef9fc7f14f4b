/*
 * Gathers the active wheels below the vehicle anew each frame and derives each spring from the
 * mass that wheel carries at the moment, so changes in load or in the settings take effect while
 * running.
 */
#include "EasySuspension.h"

#include <cmath>

#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"

namespace game {

namespace {

// Looks at descendants only, not at the starting object itself; an inactive child is skipped with
// its whole subtree.
void collectWheels(engine::Transform& t, std::vector<engine::WheelCollider*>& out) {
    for (engine::Transform* child : t.children()) {
        engine::GameObject& o = child->gameObject();
        if (!o.activeInHierarchy()) continue;
        for (const auto& c : o.components())
            if (auto* w = dynamic_cast<engine::WheelCollider*>(c.get()); w && !w->isBeingDestroyed()) out.push_back(w);
        collectWheels(*child, out);
    }
}

}  // namespace

void EasySuspension::update() {
    wheels_.clear();
    collectWheels(transform(), wheels_);
    if (wheels_.empty()) return;
    const auto* body = getComponent<engine::Rigidbody>();
    const float comHeight = body ? body->centerOfMass().y : 0.0f;
    const float gravity = glm::length(engine::physics(*this).gravity());
    for (engine::WheelCollider* wheel : wheels_) tune(*wheel, comHeight, gravity);
}

void EasySuspension::tune(engine::WheelCollider& wheel, float centreOfMassHeight, float gravity) const {
    const float m = wheel.sprungMass();
    if (!(m > 0)) return;  // a wheel that carries nothing has no spring to tune
    engine::JointSpring spring = wheel.suspensionSpring;
    // Stiffness is mass times frequency squared: 100 at frequency 10 gives 10000, and a ratio of
    // 0.8 then gives a damper of 1600.
    spring.spring = m * naturalFrequency * naturalFrequency;
    spring.damper = 2 * dampingRatio * std::sqrt(spring.spring * m);
    wheel.suspensionSpring = spring;

    const float h = transform().inverseTransformPoint(wheel.transform().position()).y;
    wheel.forceAppPointDistance = wheel.radius + (centreOfMassHeight - h) - forceShift;

    // The distance at which the spring's force at its target balances the weight; the conditions
    // also keep the divisor above zero. With mass 100, gravity 9.81, target 0.5 and spring 10000
    // it is 0.1962.
    if (spring.targetPosition > 0 && setSuspensionDistance && spring.spring > 0)
        wheel.suspensionDistance = m * gravity / (spring.targetPosition * spring.spring);
}

}  // namespace game
