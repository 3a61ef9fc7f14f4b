#pragma once
// A keyboard test car on four wheel colliders: front-wheel drive and
// steering from the "Horizontal" and "Vertical" axes, Space brakes all four.
#include "engine.h"

namespace engine {
class WheelCollider;
}

namespace game {

class WheelMovement : public engine::Component {
public:
    float horizontalInput = 0;
    float verticalInput = 0;
    float steerAngle = 0;
    bool isBreaking = false;
    engine::Ref<engine::WheelCollider> frontLeftWheelCollider;
    engine::Ref<engine::WheelCollider> frontRightWheelCollider;
    engine::Ref<engine::WheelCollider> rearLeftWheelCollider;
    engine::Ref<engine::WheelCollider> rearRightWheelCollider;
    engine::Ref<engine::Transform> frontLeftWheelTransform;
    engine::Ref<engine::Transform> frontRightWheelTransform;
    engine::Ref<engine::Transform> rearLeftWheelTransform;
    engine::Ref<engine::Transform> rearRightWheelTransform;
    float maxSteeringAngle = 30;
    float motorForce = 50;
    float brakeForce = 0;

    void fixedUpdate() override;

    static void fields(engine::FieldList<WheelMovement>& f);
};

// Puts a wheel mesh where its wheel collider is: rotation first, then position.
void followWheel(const engine::WheelCollider* wheel, engine::Transform* mesh);

}  // namespace game
