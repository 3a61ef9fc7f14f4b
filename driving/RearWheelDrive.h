#pragma once
// A keyboard test car that finds its wheels itself: front wheels (local z
// above 0) steer, rear wheels (z below 0) drive, and an optional wheel mesh
// is copied onto every wheel, mirrored on the left.
#include <vector>

#include "engine.h"

namespace engine {
class WheelCollider;
}

namespace game {

class RearWheelDrive : public engine::Component {
public:
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    float maxAngle = 30;
    float maxTorque = 300;
    engine::PrefabRef wheelShape;

    void start() override;
    void update() override;

    static void fields(engine::FieldList<RearWheelDrive>& f) {
        f("maxAngle", &RearWheelDrive::maxAngle)("maxTorque", &RearWheelDrive::maxTorque)("wheelShape", &RearWheelDrive::wheelShape);
    }
};

}  // namespace game
