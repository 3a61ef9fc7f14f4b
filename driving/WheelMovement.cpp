/*
 * Runs wholly in the fixed step: input goes into the public fields, from there to the colliders as
 * torque, brake and steering, and the colliders' poses then go to the meshes. A missing collider
 * or mesh is skipped by itself, so the other wheels still work. No state carries over from one
 * step to the next in this class, since the fields it computes are written before they are read.
 */
#include "WheelMovement.h"

#include "physics/WheelCollider.h"

namespace game {

namespace {
constexpr float kBrakeTorque = 3000;
}

// The first four entries and brakeForce are overwritten in each fixedUpdate(), so values loaded
// for them do not last; the two maxima, maxSteeringAngle and motorForce, do.
void WheelMovement::fields(engine::FieldList<WheelMovement>& f) {
    using W = WheelMovement;
    f("horizontalInput", &W::horizontalInput)("verticalInput", &W::verticalInput)("steerAngle", &W::steerAngle)(
        "isBreaking", &W::isBreaking)("frontLeftWheelCollider", &W::frontLeftWheelCollider)(
        "frontRightWheelCollider", &W::frontRightWheelCollider)("rearLeftWheelCollider", &W::rearLeftWheelCollider)(
        "rearRightWheelCollider", &W::rearRightWheelCollider)("frontLeftWheelTransform", &W::frontLeftWheelTransform)(
        "frontRightWheelTransform", &W::frontRightWheelTransform)("rearLeftWheelTransform", &W::rearLeftWheelTransform)(
        "rearRightWheelTransform", &W::rearRightWheelTransform)("maxSteeringAngle", &W::maxSteeringAngle)(
        "motorForce", &W::motorForce)("brakeForce", &W::brakeForce);
}

void followWheel(const engine::WheelCollider* wheel, engine::Transform* mesh) {
    if (!wheel || !mesh) return;
    glm::vec3 position;
    glm::quat rotation;
    wheel->getWorldPose(position, rotation);
    mesh->setRotation(rotation);
    mesh->setPosition(position);
}

void WheelMovement::fixedUpdate() {
    horizontalInput = input().getAxis("Horizontal");
    verticalInput = input().getAxis("Vertical");
    isBreaking = input().getKey(engine::Key::Space);

    // The axis carries the sign: a motorForce of 50 at -0.5 gives -25, reversing the drive.
    for (engine::WheelCollider* front : {frontLeftWheelCollider.get(), frontRightWheelCollider.get()})
        if (front) front->motorTorque = motorForce * verticalInput;
    // Written whether or not Space is down, because the colliders keep their last brake torque and
    // need the 0 to be released.
    brakeForce = isBreaking ? kBrakeTorque : 0.0f;
    for (engine::WheelCollider* w : {frontLeftWheelCollider.get(), frontRightWheelCollider.get(), rearLeftWheelCollider.get(),
                                     rearRightWheelCollider.get()})
        if (w) w->brakeTorque = brakeForce;

    // At the default maximum of 30, half an axis gives 15.
    steerAngle = maxSteeringAngle * horizontalInput;
    for (engine::WheelCollider* front : {frontLeftWheelCollider.get(), frontRightWheelCollider.get()})
        if (front) front->steerAngle = steerAngle;

    followWheel(frontLeftWheelCollider.get(), frontLeftWheelTransform.get());
    followWheel(frontRightWheelCollider.get(), frontRightWheelTransform.get());
    followWheel(rearLeftWheelCollider.get(), rearLeftWheelTransform.get());
    followWheel(rearRightWheelCollider.get(), rearRightWheelTransform.get());
}

}  // namespace game
