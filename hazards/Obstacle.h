#pragma once
// Makes a traffic vehicle deadly: the truck touching it ends the run, and
// either the cargo tumbles off or the vehicle is knocked into the air.
#include "engine.h"

namespace game {

class PlayerController;

class Obstacle : public engine::Component {
public:
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void stopAndSolidify();
    engine::Ref<PlayerController> player;
};

}  // namespace game
