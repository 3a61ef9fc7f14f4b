/*
 * Extends the platform stick: each drag first runs the base handler, then derives the direction
 * and the animation flags from its input. The direction follows the stick in every run state,
 * while walking animations start only in Playing.
 */
#include "DynamicStick.h"

#include "PlayerRotation.h"
#include "anim/Animator.h"
#include "core/PlayerController.h"

namespace game {

using State = PlayerController::PlayerState;

namespace {
constexpr float kAnimateAbove = 0.05f;  // deflection on either axis that counts as walking
}

glm::vec3 stickDirection(glm::vec2 input) {
    const glm::vec3 d{input.x, 0, input.y};
    // Normalizing a zero vector would divide by zero. Any other input loses its strength: (0.3,
    // 0.4) becomes (0.6, 0, 0.8).
    return d == glm::vec3(0) ? d : glm::normalize(d);
}

void DynamicStick::start() {
    player = scene().findObjectOfType<PlayerController>();
    pRotatin = scene().findObjectOfType<PlayerRotation>();
    OnScreenStick::start();
}

// Pointer-down runs this too, through the platform stick.
void DynamicStick::onDrag(const engine::PointerEventData& e) {
    OnScreenStick::onDrag(e);
    const glm::vec2 in = inputVector();
    move = stickDirection(in);
    if (!player || player->playerstate != State::Playing) return;
    // Tested per axis, not by length, so (0.04, 0.04) starts no animation although the direction
    // is already set.
    if (!(in.x > kAnimateAbove || in.y > kAnimateAbove || in.x < -kAnimateAbove || in.y < -kAnimateAbove)) return;
    if (!pRotatin || !pRotatin->anim) return;
    engine::Animator& anim = *pRotatin->anim;
    if (player->isHold) {
        anim.setBool("isIdleTrans", false);
        anim.setBool("isTransport", true);
    } else {
        anim.setBool("isWalk", true);
    }
}

void DynamicStick::onPointerUp(const engine::PointerEventData& e) {
    OnScreenStick::onPointerUp(e);
    move = glm::vec3(0);
    // The run state is not asked here, so a walk begun in Playing also ends after the state has
    // changed.
    if (!player || !pRotatin || !pRotatin->anim) return;
    engine::Animator& anim = *pRotatin->anim;
    if (player->isHold) {
        anim.setBool("isTransport", false);
        anim.setBool("isIdleTrans", true);
    } else {
        anim.setBool("isWalk", false);
    }
}

}  // namespace game
