/*
 * Adds up frame time, turns it into a pose within a repeating cycle, and applies that pose to the
 * hand and dot.
 */
#include "HoldHint.h"

#include <algorithm>
#include <cmath>

namespace game {

// The rest place must be read before the first show, which overwrites the hand's position.
void HoldHint::start() {
    if (hand) handRest_ = hand->anchoredPosition;
    show(poseAt(0));
}

HoldHint::Pose HoldHint::poseAt(float t) const {
    // The floor on the press time keeps the divisions and the fmod below away from zero.
    const float down = std::max(pressSeconds, 1e-3f), hold = std::max(holdSeconds, 0.0f);
    const float cycle = 2 * down + hold + std::max(restSeconds, 0.0f);
    t = std::fmod(std::max(t, 0.0f), cycle);
    if (t < down) return {t / down, 0};
    // With the default times a cycle lasts 2.5 s; at t = 1 the hand is fully pressed and the swell
    // is (1 - 0.3) / 1.4 = 0.5.
    if (t < down + hold) return {1, hold > 0 ? (t - down) / hold : 1};
    if (t < 2 * down + hold) return {1 - (t - down - hold) / down, 1 - (t - down - hold) / down};
    return {0, 0};
}

void HoldHint::update() {
    elapsed_ += time().deltaTime();
    show(poseAt(elapsed_));
}

void HoldHint::show(const Pose& pose) {
    const float dotScale = glm::mix(1.0f, heldDotScale, pose.swell);
    if (dot) dot->transform().setLocalScale({dotScale, dotScale, 1});
    if (!hand) return;
    // The hand may ride on the dot (drawn over it): its own size and place leave the swell out.
    const float parentScale = dot && hand->transform().parent() == &dot->transform() ? dotScale : 1.0f;
    const float s = glm::mix(liftedScale, 1.0f, pose.press) / parentScale;
    hand->transform().setLocalScale({s, s, 1});
    hand->anchoredPosition = (handRest_ - glm::vec2(0, liftedRise * (1 - pose.press))) / parentScale;
}

}  // namespace game
