/*
 * Reads the run's state each frame to show or hide the stick, and while Playing uses the stick's
 * move vector twice: to displace the controller and as the heading to turn to.
 */
#include "PlayerRotation.h"

#include <algorithm>
#include <cmath>

#include "DynamicStick.h"
#include "anim/Animator.h"
#include "core/PlayerController.h"
#include "physics/CharacterController.h"

namespace game {

using State = PlayerController::PlayerState;

namespace {
constexpr float kTurnRate = 20;  // of the way to the new heading, per second
}

void PlayerRotation::fields(engine::FieldList<PlayerRotation>& f) {
    f("player", &PlayerRotation::player)("joyStick", &PlayerRotation::joyStick)("controller", &PlayerRotation::controller)(
        "speed", &PlayerRotation::speed)("anim", &PlayerRotation::anim)("whatIsPlatform", &PlayerRotation::whatIsPlatform);
}

// Yaw is measured from +z: (1, 0, 0) gives 90 degrees and (0, 0, 1) gives 0; y is ignored.
glm::quat lookAlong(glm::vec3 direction) {
    return engine::Transform::fromEuler({0, glm::degrees(std::atan2(direction.x, direction.z)), 0});
}

void PlayerRotation::start() { player = scene().findObjectOfType<PlayerController>(); }

void PlayerRotation::update() {
    if (!player || !joyStick) return;
    if (player->playerstate == State::Prepare) joyStick->gameObject().setActive(false);
    if (player->playerstate != State::Playing) return;
    joyStick->gameObject().setActive(true);
    const float dt = time().deltaTime();
    const glm::vec3 move = joyStick->move;
    if (controller) controller->move(move * speed * dt);
    // A centred stick has no heading: atan2(0, 0) would turn the character to +z, so the last
    // facing is kept.
    if (move == glm::vec3(0)) return;
    // At 0.02 s a frame t is 0.4; from 0.05 s up it is capped at 1, so slerp never overshoots.
    const float t = std::min(dt * kTurnRate, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), lookAlong(move), t));
}

}  // namespace game
