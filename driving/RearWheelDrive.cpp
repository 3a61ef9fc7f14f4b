/*
 * Gathers the wheel colliders below this object in start() and hangs a mesh copy on them, then in
 * update() feeds the input axes to the colliders and lays the meshes over their current pose.
 */
#include "RearWheelDrive.h"

#include "physics/WheelCollider.h"

namespace game {

void RearWheelDrive::start() {
    wheels.clear();
    for (engine::WheelCollider* w : gameObject().getComponentsInChildren<engine::WheelCollider>()) wheels.emplace_back(w);
    if (!wheelShape) return;
    for (const auto& wheel : wheels) {
        engine::Transform& at = wheel->transform();
        engine::GameObject* copy = engine::instantiate(scene(), *wheelShape, std::nullopt, std::nullopt, &at);
        if (!copy) continue;
        // Only the sign of the copy's x scale changes, so a scale of 1.2 becomes -1.2 and the size
        // stays.
        if (at.localPosition().x < 0) {
            glm::vec3 s = copy->transform().localScale();
            s.x = -s.x;
            copy->transform().setLocalScale(s);
        }
    }
}

void RearWheelDrive::update() {
    const float angle = maxAngle * input().getAxis("Horizontal");
    const float torque = maxTorque * input().getAxis("Vertical");
    for (const auto& ref : wheels) {
        engine::WheelCollider* wheel = ref.get();
        if (!wheel) continue;
        // A wheel at exactly z = 0 neither steers nor drives.
        const float z = wheel->transform().localPosition().z;
        if (z > 0) wheel->steerAngle = angle;
        if (z < 0) wheel->motorTorque = torque;
        // Child 0 is the one moved, so the mesh must be the collider's first child.
        if (!wheelShape || wheel->transform().childCount() == 0) continue;
        glm::vec3 position;
        glm::quat rotation;
        wheel->getWorldPose(position, rotation);
        wheel->transform().child(0)->setPositionAndRotation(position, rotation);
    }
}

}  // namespace game
