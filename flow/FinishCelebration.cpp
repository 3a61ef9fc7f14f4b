/*
 * Plays the bursts once, on the first trigger entry by a collider belonging to a PlayerController.
 */
#include "FinishCelebration.h"

#include "core/PlayerController.h"

namespace game {

void FinishCelebration::onTriggerEnter(engine::Collider& other) {
    if (celebrated_ || !other.gameObject().getComponentInParent<PlayerController>()) return;
    celebrated_ = true;
    for (const auto& burst : bursts)
        if (burst) burst->play();
}

}  // namespace game
