#pragma once
// A keyboard test car without wheels: W and S push it along its forward
// axis, A and D turn it, sideways sliding is taken away every physics step
// and an extra downward force keeps it on the ground.
#include "engine.h"

namespace engine {
class Rigidbody;
}

namespace game {

class CarDrive : public engine::Component {
public:
    float speed = 0;
    float turnSpeed = 0;
    float gravityMultiplier = 0;
    engine::Ref<engine::Rigidbody> rb;

    void start() override;
    void fixedUpdate() override;

    static void fields(engine::FieldList<CarDrive>& f) {
        f("speed", &CarDrive::speed)("turnSpeed", &CarDrive::turnSpeed)("gravityMultiplier", &CarDrive::gravityMultiplier);
    }
};

}  // namespace game
