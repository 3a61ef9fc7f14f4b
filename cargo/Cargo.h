#pragma once
// A loose cargo piece: once it touches the ground it counts off the run's
// cargo and goes.
#include "engine.h"
#include "physics/Collision.h"

namespace game {

class PlayerController;

class Cargo : public engine::Component {
public:
    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Ref<PlayerController> player;
};

}  // namespace game
