#include "VehicleRotation.h"

#include <algorithm>
#include <cmath>

#include "core/PlayerController.h"

namespace game {

using State = PlayerController::PlayerState;

namespace {
constexpr float kSwipeThreshold = 25;  // pixels a frame
constexpr float kMaxSwipe = 30;
constexpr float kSettleRate = 0.5f;  // of the way back, per second
const glm::quat kStraight{1, 0, 0, 0};
}  // namespace

void VehicleRotation::fields(engine::FieldList<VehicleRotation>& f) {
    f("player", &VehicleRotation::player)("_rotationSpeed", &VehicleRotation::_rotationSpeed);
}

void VehicleRotation::start() { player = scene().findObjectOfType<PlayerController>(); }

void VehicleRotation::update() {
    if (!player) return;
    if (player->playerstate == State::Playing && input().touchCount() > 0) followSwipe();
    if (player->playerstate == State::PreFinish || player->playerstate == State::Finish)
        transform().setLocalRotation(kStraight);
}

void VehicleRotation::followSwipe() {
    const engine::Touch& touch = input().getTouch(0);
    const float dx = touch.deltaPosition.x;
    const float r = _rotationSpeed;
    if (dx > kSwipeThreshold || dx < -kSwipeThreshold) {
        const glm::vec3 e = transform().localEulerAngles();
        const float c = std::clamp(dx, -kMaxSwipe, kMaxSwipe);
        transform().setLocalRotation(engine::Transform::fromEuler({e.x * r, c * r, e.z * r}));
    }
    if (touch.phase == engine::TouchPhase::Ended) transform().setLocalRotation(kStraight);
    if (dx == 0) {
        // From the local rotation: the body's parent turns along the route,
        // and easing from the world rotation would add that heading again.
        const float t = std::min(time().deltaTime() * kSettleRate, 1.0f);
        transform().setLocalRotation(glm::slerp(transform().localRotation(), kStraight, t));
    }
}

}  // namespace game
