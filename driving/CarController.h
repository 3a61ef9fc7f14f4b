#pragma once
// Hold to drive: while a finger is down the drive level rises in fixed steps,
// while none is it falls and the brake lamps light. The route speed is the
// drive level ÷ 200; the "Fill" gauge moves with the same steps. The finger's
// sideways motion turns the front wheels.
#include <optional>

#include "engine.h"
#include "physics/WheelCollider.h"

namespace game {

class PathFollower;
class PlayerController;

class CarController : public engine::Component {
public:
    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kStepWrap = 1.0f;  // the step counter wraps modulo 1 s, not 0.2 s
    static constexpr float kFillStep = 0.008f;
    static constexpr float kDriveUp = 150;
    static constexpr float kDriveDown = 350;
    static constexpr float kDriveMax = 5000;
    static constexpr float kSpeedDivisor = 200;
    static constexpr float kSteerClamp = 15;
    static constexpr float kBrakeVolume = 0.4f;
    static constexpr float kBrakeSoundLock = 1.0f;

    float currentSteerAngle = 0;
    float elapsed = 0;
    engine::Ref<PlayerController> player;
    engine::Ref<PathFollower> pathFollower;
    float breakForce = 0;  // the drive level, despite its name
    engine::Ref<engine::WheelCollider> frontLeftWheelCollider, frontRightWheelCollider;
    engine::Ref<engine::WheelCollider> rearLeftWheelCollider, rearRightWheelCollider;
    engine::Ref<engine::Transform> frontLeftWheelTransform, frontRightWheeTransform;
    engine::Ref<engine::Transform> rearLeftWheelTransform, rearRightWheelTransform;

    void start() override;
    void update() override;
    void fixedUpdate() override;

    static void fields(engine::FieldList<CarController>& f);

private:
    bool stepDue();
    void setBrakeLamps(engine::Color color);
    void updateWheels();
    engine::Sequence breakeSoundagain();

    std::optional<engine::Color> lampColor_;  // what the last step set the lamps to
};

}  // namespace game
