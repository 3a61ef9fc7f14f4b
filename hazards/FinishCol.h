#pragma once
// The finish line: stores the run's score for the finish screen, plain and
// tripled, and ends the run with Finish, or with Final from the last level on.
#include "engine.h"

namespace game {

class PlayerController;

class FinishCol : public engine::Component {
public:
    static constexpr int kLastLevel = 19;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<PlayerController> player;
};

}  // namespace game
