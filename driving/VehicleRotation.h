#pragma once
// Leans a vehicle's body left and right with quick sideways swipes while the
// run is Playing and settles it back when the finger rests or lifts. It only
// turns the body in place; the route stays as it is.
#include "engine.h"

namespace game {

class PlayerController;

class VehicleRotation : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    float _rotationSpeed = 0.5f;

    void start() override;
    void update() override;

    static void fields(engine::FieldList<VehicleRotation>& f);

private:
    void followSwipe();
};

}  // namespace game
