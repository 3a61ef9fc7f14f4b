/*
 * Simulates a wheel as a ray cast down its suspension instead of a rolling shape. simulate() turns
 * the hit distance into compression and load, limits the tyre forces by that load and pushes the
 * body at the contact. Without ground, or without a dynamic body, the wheel merely spins under
 * motor and brake. The compression and spin it leaves behind are what getWorldPose() and rpm()
 * report until the next step.
 */
#include "physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <nlohmann/json.hpp>

#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "scene/GameObject.h"

namespace engine {

WheelCollider::~WheelCollider() {
    if (world_) world_->remove(*this);
}

void WheelCollider::onEnable() { physics(*this).add(*this); }

void WheelCollider::onDisable() {
    if (world_) world_->remove(*this);
}

// Starts at the wheel's own object and climbs, so the nearest body wins; a disabled one is passed
// over in favour of one further up.
Rigidbody* WheelCollider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

float WheelCollider::sprungMass() const {
    // An override of 0 counts as set; a negative one means none. Next comes the share from the
    // last simulated step, and failing that an estimate: 1200 kg over 4 wheels gives 300.
    if (sprungMassOverride_ >= 0) return sprungMassOverride_;
    if (sprungShare_ > 0) return sprungShare_;
    // Not simulated yet: share the body's mass among the wheels under it.
    Rigidbody* rb = attachedRigidbody();
    if (!rb) return 0;
    const auto wheels = rb->gameObject().getComponentsInChildren<WheelCollider>();
    return rb->mass() / static_cast<float>(std::max<size_t>(wheels.size(), 1));
}

float WheelCollider::rpm() const { return angularVelocity_ * 60.0f / (2.0f * std::numbers::pi_v<float>); }

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    const glm::vec3 top = t.transformPoint(center);
    // With a travel of 0.3 and a compression of 0.1, the hub sits 0.2 below the top; fully
    // compressed, it sits at the top.
    position = top - t.up() * (suspensionDistance - compression_);
    // Steering is applied outside the roll. The other way round, the steering axis would turn with
    // the wheel.
    rotation = t.rotation() * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(glm::radians(spinDegrees_), glm::vec3(1, 0, 0));
}

void WheelCollider::simulate(PhysicsWorld& world, float dt) {
    if (!isActiveAndEnabled() || dt <= 0) return;
    Rigidbody* rb = attachedRigidbody();
    // Inertia of a solid disc: 20 kg at radius 0.35 gives 1.225. The floor keeps the divisions
    // below valid for a wheel without mass or radius.
    const float inertia = std::max(0.5f * mass * radius * radius, 1e-4f);
    auto spinFree = [&] {
        // The brake is capped at the torque that stops the spin in this step, so it cannot reverse
        // it. At 2 rad/s, inertia 1.225 and dt 0.02 the cap is 122.5, which brings the speed
        // exactly to 0.
        const float drive = motorTorque - std::copysign(std::min(brakeTorque, std::abs(angularVelocity_) * inertia / dt), angularVelocity_);
        angularVelocity_ += drive / inertia * dt;
    };
    if (!rb || rb->isKinematic()) {
        grounded_ = false;
        compression_ = 0;
        spinFree();
        spinDegrees_ = std::fmod(spinDegrees_ + glm::degrees(angularVelocity_ * dt), 360.0f);
        return;
    }
    // Share the body's mass among its enabled wheels.
    int wheelsOnBody = 0;
    for (const WheelCollider* w : world.wheels_)
        if (w->isActiveAndEnabled() && w->attachedRigidbody() == rb) ++wheelsOnBody;
    // Counted anew each step, so disabling a wheel passes its load to the others. It must be
    // stored before sprungMass(), which reads it.
    sprungShare_ = rb->mass() / static_cast<float>(std::max(wheelsOnBody, 1));
    const float sprung = sprungMass();

    const Transform& t = transform();
    const glm::vec3 up = t.up();
    const glm::vec3 top = t.transformPoint(center);
    // The length reaches the bottom of the tyre at full extension. The wheel's own body is left
    // out, or the ray could hit its chassis.
    const auto hit = world.raycastIgnoring(rb, top, -up, suspensionDistance + radius, kDefaultRaycastLayers, QueryTriggers::Ignore);
    if (!hit) {
        grounded_ = false;
        compression_ = 0;
        spinFree();
        spinDegrees_ = std::fmod(spinDegrees_ + glm::degrees(angularVelocity_ * dt), 360.0f);
        return;
    }
    grounded_ = true;
    // With travel 0.3, radius 0.35 and a hit at 0.5, compression is 0.15. A hit nearer than the
    // radius is held at the full travel.
    compression_ = std::clamp(suspensionDistance + radius - hit->distance, 0.0f, suspensionDistance);

    // Measuring against the ground's own motion lets a wheel stand on a moving body without
    // seeming to slide.
    const glm::vec3 groundVelocity = hit->rigidbody ? hit->rigidbody->pointVelocity(hit->point) : glm::vec3(0.0f);
    const glm::vec3 v = rb->pointVelocity(hit->point) - groundVelocity;
    const float compressionSpeed = -glm::dot(v, up);
    const float g = glm::length(world.gravity());
    const JointSpring& s = suspensionSpring;
    const float target = std::clamp(s.targetPosition, 0.0f, 1.0f) * suspensionDistance;
    // The weight share is the base, so at the target compression and at rest the load is just
    // sprung * g, and the spring acts on the deviation. The damper adds load while the suspension
    // closes. The load cannot go below zero, as the ground pushes but does not pull.
    const float load = std::max(0.0f, sprung * g + s.spring * (compression_ - target) + s.damper * compressionSpeed);

    // Tyre: the rolling direction turned by the steering, flattened onto the ground.
    const glm::quat steer = t.rotation() * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0));
    const glm::vec3 n = hit->normal;
    glm::vec3 forward = steer * glm::vec3(0, 0, 1);
    forward = glm::normalize(forward - n * glm::dot(forward, n));
    const glm::vec3 side = glm::normalize(glm::cross(n, forward));
    const float vForward = glm::dot(v, forward);
    const float vSide = glm::dot(v, side);
    const float grip = load;  // friction coefficient 1
    // Stop the sideways slide at the contact, sharing the work with the other
    // grounded wheels and taking half of it each step, so it settles without
    // rocking the body.
    const float share = 0.5f / static_cast<float>(std::max(wheelsOnBody, 1));
    // A change of velocity times mass over dt is a force. Sliding at 1 m/s with 800 kg effective
    // mass, 4 wheels and dt 0.02 gives 800 * 0.125 / 0.02 = 5000 N, before stiffness and the grip
    // limit.
    float fSide = -vSide * rb->effectiveMassAt(hit->point, side) * share / dt * sidewaysStiffness;
    fSide = std::clamp(fSide, -grip * sidewaysStiffness, grip * sidewaysStiffness);
    float fForward = motorTorque / std::max(radius, 1e-3f);
    if (brakeTorque > 0) {
        // The brake force is capped by the same rule, so at low speed it fades out instead of
        // driving the body backwards.
        const float stop = std::abs(vForward) * rb->effectiveMassAt(hit->point, forward) * share / dt;
        fForward -= std::copysign(std::min(brakeTorque / std::max(radius, 1e-3f), stop), vForward);
    }
    fForward = std::clamp(fForward, -grip * forwardStiffness, grip * forwardStiffness);

    const glm::vec3 bottom = top - up * (suspensionDistance - compression_ + radius);
    // Raising the point towards the height of the centre of mass shortens the lever of the tyre
    // forces, so the body rolls and pitches less.
    const glm::vec3 at = bottom + up * forceAppPointDistance;
    rb->addForceAtPosition(up * load, at);
    rb->addForceAtPosition(forward * fForward + side * fSide, at);

    // On the ground the spin follows the road speed; once the wheel lifts off, spinFree carries on
    // from this value.
    angularVelocity_ = vForward / std::max(radius, 1e-3f);  // rolling without slip
    spinDegrees_ = std::fmod(spinDegrees_ + glm::degrees(angularVelocity_ * dt), 360.0f);
}

void WheelCollider::fields(FieldList<WheelCollider>& f) {
    f("center", &WheelCollider::center)("radius", &WheelCollider::radius)("mass", &WheelCollider::mass)(
        "suspensionDistance", &WheelCollider::suspensionDistance)("forceAppPointDistance", &WheelCollider::forceAppPointDistance)(
        "steerAngle", &WheelCollider::steerAngle)("motorTorque", &WheelCollider::motorTorque)("brakeTorque", &WheelCollider::brakeTorque)(
        "sidewaysStiffness", &WheelCollider::sidewaysStiffness)("forwardStiffness", &WheelCollider::forwardStiffness)(
        "suspensionSpring", &WheelCollider::suspensionSpring);
}

namespace fieldcodec {

// Keys may be left out, and their members keep the values out came with. An unknown key or a bad
// value throws, after keys read earlier have already been written.
void Codec<JointSpring>::read(const nlohmann::json& j, JointSpring& out, FieldContext& ctx) {
    if (!j.is_object()) throw FieldError("expected {\"spring\": …, \"damper\": …, \"targetPosition\": …}, got " + describe(j));
    for (const auto& [key, value] : j.items()) {
        float* target = key == "spring" ? &out.spring : key == "damper" ? &out.damper : key == "targetPosition" ? &out.targetPosition : nullptr;
        if (!target) throw FieldError("unknown key '" + key + "' (a spring has spring, damper, targetPosition)");
        try {
            Codec<float>::read(value, *target, ctx);
        } catch (const FieldError& e) {
            // Puts the key in front, so the message tells which number of the spring was wrong.
            throw FieldError(key + ": " + e.what());
        }
    }
}

}  // namespace fieldcodec

}  // namespace engine
